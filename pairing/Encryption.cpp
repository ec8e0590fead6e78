// Triple-DES of the stored pairing list under the MD5 of the pass phrase setting.
#include "pairing/Encryption.h"

#include <stdexcept>

#include "pairing/Constants.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/TripleDes.h"
#include "platform/engine/Settings.h"
#include "platform/http/Utf8.h"

namespace Haldor::Companion {
namespace {

// Turns text into Base64 ciphertext and back, always keyed by the MD5 digest of a pass phrase.
// Encrypt and Decrypt share one cached digest, while EncryptWith and DecryptWith compute theirs on
// each call. Decryption undoes the two layers in reverse order and throws at the first one that
// fails.
std::string EncryptUnder(std::string_view p_input, const Crypto::Md5Digest& p_key) {
  const auto cipher = Crypto::TripleDesEcbEncrypt(
      p_key, std::span(reinterpret_cast<const std::uint8_t*>(p_input.data()), p_input.size()));
  return Crypto::Base64Encode(cipher);
}

std::string DecryptUnder(std::string_view p_input, const Crypto::Md5Digest& p_key) {
  const auto cipher = Crypto::Base64Decode(p_input);
  if (!cipher) throw std::invalid_argument("the encrypted text is not valid Base64");
  const auto plain = Crypto::TripleDesEcbDecrypt(p_key, *cipher);
  // A wrong key can by chance leave valid padding, for instance a last byte of 0x01, so getting
  // past this check does not prove that the pass phrase was right.
  if (!plain) throw std::invalid_argument("the encrypted text could not be decrypted (length, padding or pass phrase)");
  return Http::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}

// The digest of the pass phrase, taken from the settings when first needed.
const Crypto::Md5Digest& HashKey() {
  // Initialised once, on the first call: the settings must be loaded by then, and a later change
  // of the pass phrase has no effect until the process restarts.
  static const Crypto::Md5Digest key =
      Crypto::Md5(Engine::Settings::GetString(PairingSettings::PASS_PHRASE, Encryption::DEFAULT_PASS_PHRASE));
  return key;
}

}  // namespace

std::string Encryption::Encrypt(std::string_view p_input) { return EncryptUnder(p_input, HashKey()); }

std::string Encryption::Decrypt(std::string_view p_input) { return DecryptUnder(p_input, HashKey()); }

std::string Encryption::EncryptWith(std::string_view p_input, std::string_view p_passPhrase) {
  return EncryptUnder(p_input, Crypto::Md5(p_passPhrase));
}

std::string Encryption::DecryptWith(std::string_view p_input, std::string_view p_passPhrase) {
  return DecryptUnder(p_input, Crypto::Md5(p_passPhrase));
}

}  // namespace Haldor::Companion
