// Form-data escaping of request bodies.
#include "pairing/FormEscape.h"

namespace Haldor::Companion {
namespace {

// Percent-escapes a form body byte by byte, so a UTF-8 character of two bytes becomes two escapes,
// and text that is already escaped is escaped again.
constexpr std::string_view kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

bool MustEscape(unsigned char p_byte) {
  return p_byte < 0x20 || p_byte > 0x7E || kEscaped.find(static_cast<char>(p_byte)) != std::string_view::npos;
}

}  // namespace

std::string EscapeFormData(std::string_view p_text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(p_text.size() + p_text.size() / 4);
  for (const char c : p_text) {
    // Where char is signed, 0xC3 would be negative and index before kHex; as an unsigned byte it
    // gives "%c3".
    const auto byte = static_cast<unsigned char>(c);
    if (MustEscape(byte)) {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace Haldor::Companion
