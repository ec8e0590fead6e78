// Decoding of posted pairing forms: per-cent escapes, Base64, name=value pairs.
#include "tools/pairing-service/FormText.h"

#include "platform/crypto/Base64.h"

namespace PairingService {
namespace {

// Returns 0 to 15, or -1 for a character that is not a hex digit, which PercentDecode takes as a
// broken escape.
int HexValue(char p_digit) {
  if (p_digit >= '0' && p_digit <= '9') return p_digit - '0';
  if (p_digit >= 'a' && p_digit <= 'f') return p_digit - 'a' + 10;
  if (p_digit >= 'A' && p_digit <= 'F') return p_digit - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view p_text) {
  std::string out;
  out.reserve(p_text.size());
  for (std::size_t i = 0; i < p_text.size(); ++i) {
    if (p_text[i] != '%') {
      out.push_back(p_text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%2b" passes with i = 0 and size 3, while "%2" is
    // refused.
    if (i + 2 >= p_text.size()) return std::nullopt;
    const int high = HexValue(p_text[i + 1]);
    const int low = HexValue(p_text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// The text "a=1&b=x=y&&c" gives a = "1", b = "x=y" and c = "": empty pairs are skipped, and a name
// without "=" gets an empty value.
std::map<std::string, std::string> ParseFormText(std::string_view p_text) {
  std::map<std::string, std::string> fields;
  while (!p_text.empty()) {
    const std::size_t end = p_text.find('&');
    const std::string_view pair = p_text.substr(0, end);
    const std::size_t equals = pair.find('=');
    if (!pair.empty()) {
      if (equals == std::string_view::npos)
        fields[std::string(pair)] = "";
      else
        fields[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    p_text.remove_prefix(end + 1);
  }
  return fields;
}

std::optional<std::map<std::string, std::string>> DecodePostedForm(std::string_view p_body) {
  // The escapes must go first, because the "+", "/" and "=" of the Base64 text may have been
  // escaped for the post. The decoded field values are not unescaped again.
  const auto unescaped = PercentDecode(p_body);
  if (!unescaped) return std::nullopt;
  const auto bytes = Crypto::Base64Decode(*unescaped);
  if (!bytes) return std::nullopt;
  return ParseFormText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace PairingService
