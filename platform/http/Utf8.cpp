// UTF-8 reading with one U+FFFD per ill-formed sequence.
#include "platform/http/Utf8.h"

#include "platform/engine/Utf8.h"

namespace Http {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string DecodeUtf8(std::string_view p_bytes) {
  std::string out;
  out.reserve(p_bytes.size());
  for (std::size_t at = 0; at < p_bytes.size();) {
    const Engine::Utf8Char read = Engine::ReadUtf8(p_bytes, at);
    if (read.wellFormed) {
      out.append(p_bytes.substr(at, read.length));
    } else {
      out.append(kReplacement);  // the whole ill-formed prefix, as one character
    }
    at += read.length;
  }
  return out;
}

}  // namespace Http
