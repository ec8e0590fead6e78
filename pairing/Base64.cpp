// Base64 text conversions of the pairing client.
#include "pairing/Base64.h"

#include <stdexcept>

#include "platform/crypto/Base64.h"
#include "platform/http/Utf8.h"

namespace Haldor::Companion {

// The bytes are encoded as they stand, with no check that they are UTF-8: "PIN" gives "UElO".
std::string Base64::Base64Utf8Convert(std::string_view p_content) { return Crypto::Base64Encode(p_content); }

std::vector<std::uint8_t> Base64::Base64Utf8Encode(std::string_view p_content) {
  // The result holds the characters of the Base64 text, not the content's own bytes: "PIN" gives
  // four bytes, not three.
  const std::string text = Base64Utf8Convert(p_content);
  return {text.begin(), text.end()};
}

std::string Base64::Base64Utf8Decode(std::string_view p_base64Encoded) {
  const auto bytes = Crypto::Base64Decode(p_base64Encoded);
  // Turns the decoder's empty result into an exception, which callers have to handle.
  if (!bytes) throw std::invalid_argument("The input is not a valid Base-64 string");
  return Http::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace Haldor::Companion
