// Text conversions to and from Base64 (standard alphabet, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Haldor::Companion {

class Base64 {
 public:
  // The Base64 text of the UTF-8 bytes of p_content.
  static std::string Base64Utf8Convert(std::string_view p_content);
  // The UTF-8 bytes of that Base64 text.
  static std::vector<std::uint8_t> Base64Utf8Encode(std::string_view p_content);
  // The decoded bytes read as UTF-8 text; throws std::invalid_argument when the text is not Base64.
  static std::string Base64Utf8Decode(std::string_view p_base64Encoded);
};

}  // namespace Haldor::Companion
