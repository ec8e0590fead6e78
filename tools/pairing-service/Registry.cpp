// PIN issue, expiry and single-use redemption of the development service.
#include "tools/pairing-service/Registry.h"

#include <array>
#include <cstdio>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Random.h"

namespace PairingService {
namespace {

std::uint32_t RandomNumber() {
  std::array<std::uint8_t, 4> bytes{};
  Crypto::RandomBytes(bytes);
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

std::string RandomKey() {
  std::array<std::uint8_t, 32> key{};
  Crypto::RandomBytes(key);
  return Crypto::Base64Encode(key);
}

// A byte of 0xA7 becomes "a7", so 16 bytes give 32 hexadecimal digits.
std::string RandomCode() {
  std::array<std::uint8_t, 16> bytes{};
  Crypto::RandomBytes(bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string code;
  for (const auto byte : bytes) {
    code.push_back(kHex[byte >> 4]);
    code.push_back(kHex[byte & 0x0F]);
  }
  return code;
}

}  // namespace

// The caller must already hold mutex_, which one thread cannot lock twice. A PIN issued at 100
// with a lifetime of 300 is gone at exactly 400.
void Registry::DropExpired(double p_now) {
  std::erase_if(byPin_, [p_now](const auto& p_entry) { return p_entry.second.expiresAt <= p_now; });
}

std::optional<IssuedPairing> Registry::Register(GameRegistration p_game, double p_now) {
  std::lock_guard lock(mutex_);
  DropExpired(p_now);
  // With 10,000 live PINs the loop below would never find a free one.
  if (byPin_.size() >= 10000) return std::nullopt;
  std::string pin;
  do {
    char digits[8];
    // Padding keeps four digits: a draw of 12345 gives "2345" and 42 gives "0042".
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(RandomNumber() % 10000));
    pin = digits;
  } while (byPin_.contains(pin));
  IssuedPairing issued;
  issued.pin = pin;
  issued.code = RandomCode();
  // Clearing the top bit keeps the seed in 0..2147483647.
  issued.seed = static_cast<std::int32_t>(RandomNumber() & 0x7FFFFFFF);
  issued.encKey = RandomKey();
  issued.authKey = RandomKey();
  issued.game = std::move(p_game);
  issued.expiresAt = p_now + lifetime_;
  byPin_.emplace(pin, issued);
  return issued;
}

std::optional<IssuedPairing> Registry::Redeem(std::string_view p_pin, double p_now) {
  // Lookup and removal share one lock, so of two simultaneous requests with the same PIN just the
  // first gets the pairing.
  std::lock_guard lock(mutex_);
  DropExpired(p_now);
  const auto found = byPin_.find(p_pin);
  if (found == byPin_.end()) return std::nullopt;
  IssuedPairing issued = std::move(found->second);
  byPin_.erase(found);
  return issued;
}

// Counting also removes expired pairings, so the map may shrink.
std::size_t Registry::LiveCount(double p_now) {
  std::lock_guard lock(mutex_);
  DropExpired(p_now);
  return byPin_.size();
}

}  // namespace PairingService
