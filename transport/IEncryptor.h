// Seals and opens the messages of one peer. The byte forms take the whole array and a range in
// it, as the receive path hands over the library's packet and the payload's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Haldor::LiteNetNetworking {

using ByteArray = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

class IEncryptor {
 public:
  virtual ~IEncryptor() = default;
  virtual ByteArray Encrypt(ByteSpan p_data, int p_startIndex, int p_size) = 0;
  // Nothing when the message is refused.
  virtual std::optional<ByteArray> Decrypt(ByteSpan p_data, int p_startIndex, int p_size) = 0;

  // The same envelopes into storage the caller keeps, so that a steady stream allocates nothing.
  virtual std::size_t SealedSize(std::size_t p_plainSize) const = 0;
  // p_out holds exactly SealedSize(p_plain.size()) bytes.
  virtual void EncryptTo(ByteSpan p_plain, std::span<std::uint8_t> p_out) = 0;
  // The plaintext into p_plain (resized, capacity kept); false when refused.
  virtual bool DecryptTo(ByteSpan p_data, int p_startIndex, int p_size, ByteArray& p_plain) = 0;

  // A verify-only check of a sealed message's bytes (no decryption), with state of its own: the
  // net library runs it on its own thread, before a message takes a sequence number. Empty when
  // this encryptor has no such check.
  using Verifier = std::function<bool(const std::uint8_t*, std::size_t)>;
  virtual Verifier MakeVerifier() const { return {}; }

  // The class name, for log lines.
  virtual std::string Name() const = 0;
};

}  // namespace Haldor::LiteNetNetworking
