// Encryption of the stored pairing list: Triple-DES (ECB, PKCS#7) under the MD5 digest of a pass
// phrase, as Base64 text. The pass phrase is the setting "pairing.pass_phrase", read once when
// the class is first used; text stored under one pass phrase reads only with the same one.
#pragma once

#include <string>
#include <string_view>

namespace Haldor::Companion {

class Encryption {
 public:
  static constexpr std::string_view DEFAULT_PASS_PHRASE = "Q7#mWz2*rL9^ke4$";

  static std::string Encrypt(std::string_view p_input);
  // Throws std::invalid_argument for text that is not Base64, not whole blocks, or whose padding
  // is wrong (which is also what another pass phrase gives, nearly always).
  static std::string Decrypt(std::string_view p_input);

  // The same under an explicit pass phrase (to read or write another installation's values).
  static std::string EncryptWith(std::string_view p_input, std::string_view p_passPhrase);
  static std::string DecryptWith(std::string_view p_input, std::string_view p_passPhrase);
};

}  // namespace Haldor::Companion
