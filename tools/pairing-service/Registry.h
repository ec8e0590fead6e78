// The games registered with the development service and their PINs: a PIN lives for a set time
// and is redeemed once. Thread-safe (the server answers on several threads).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace PairingService {

struct GameRegistration {
  std::string titleId;
  std::string platform;
  std::string clientVersion;
  std::string localIp;
};

struct IssuedPairing {
  std::string pin;   // 4 digits
  std::string code;  // connection code of the LAN link
  std::int32_t seed = 0;
  std::string encKey;   // Base64 of 32 random bytes
  std::string authKey;  // Base64 of 32 random bytes
  GameRegistration game;
  double expiresAt = 0;  // seconds on the service's clock
};

class Registry {
 public:
  explicit Registry(double p_pinLifetimeSeconds) : lifetime_(p_pinLifetimeSeconds) {}

  // Issues a fresh PIN (unique among the live ones) with a new code, seed and keys; nothing when
  // all 10,000 PINs are taken.
  std::optional<IssuedPairing> Register(GameRegistration p_game, double p_now);
  // The pairing of a live PIN, which is used up by this call; nothing for an unknown, used or
  // expired PIN.
  std::optional<IssuedPairing> Redeem(std::string_view p_pin, double p_now);
  std::size_t LiveCount(double p_now);

 private:
  void DropExpired(double p_now);

  std::mutex mutex_;
  std::map<std::string, IssuedPairing, std::less<>> byPin_;
  double lifetime_;
};

}  // namespace PairingService
