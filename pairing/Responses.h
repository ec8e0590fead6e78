// The answers of the pairing service: a base record, the pairing answer of "/companionconnect"
// and the registration answer of "/consoleconnect". Each carries its result as Base64 JSON text
// in `result` and, once decoded, as a record in `Result`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace Haldor::Companion {

class IDecodableResponse {
 public:
  virtual ~IDecodableResponse() = default;
  // Fills `Result` from `result`; a failure is logged and leaves `Result` as it was.
  virtual void Decode() = 0;
};

struct HaldorCompanionResponse {
  bool success = false;
  std::string message;  // free text from the service; the app never reads it
};

// What the phone needs to reach the game.
struct CompanionConnectResult {
  std::string code;         // connection code of the LAN link
  std::string gameLocalIp;  // the game's IPv4 address, as text
  std::int32_t seed = 0;
  std::string encKey;   // Base64 of the 256-bit encryption key
  std::string authKey;  // Base64 of the 256-bit authentication key
  std::string platform;
  std::string titleId;
  std::string version;

  Json::Value ToJson() const;
  // Missing fields keep their defaults; a field of another type throws Json::Error.
  static CompanionConnectResult FromJson(const Json::Value& p_json);
  friend bool operator==(const CompanionConnectResult&, const CompanionConnectResult&) = default;
};

struct ConsoleConnectResult {
  std::string code;
  std::int32_t seed = 0;
  std::string encKey;
  std::string authKey;

  Json::Value ToJson() const;
  static ConsoleConnectResult FromJson(const Json::Value& p_json);
  friend bool operator==(const ConsoleConnectResult&, const ConsoleConnectResult&) = default;
};

class CompanionConnectResponse : public HaldorCompanionResponse, public IDecodableResponse {
 public:
  std::string result;
  std::optional<CompanionConnectResult> Result;  // absent until decoded (or read back from the store)

  void Decode() override;
  // Equal when the eight result fields agree; success, message and result are not compared, and
  // an absent Result compares as a default one (it is stored as one).
  friend bool operator==(const CompanionConnectResponse& p_a, const CompanionConnectResponse& p_b);

  // Fields in the stored order: success, message, result, Result (a default object when absent).
  Json::Value ToJson() const;
  static CompanionConnectResponse FromJson(const Json::Value& p_json);
  // Nothing for an empty (or blank, or "null") text; throws Json::Error for anything that is not
  // the JSON object of a response.
  static std::optional<CompanionConnectResponse> FromJsonText(std::string_view p_text);
};

class ConsoleConnectResponse : public HaldorCompanionResponse, public IDecodableResponse {
 public:
  std::string result;
  std::optional<ConsoleConnectResult> Result;

  void Decode() override;
  // Equal when code, seed, authKey and encKey of the results agree.
  friend bool operator==(const ConsoleConnectResponse& p_a, const ConsoleConnectResponse& p_b);

  Json::Value ToJson() const;
  static ConsoleConnectResponse FromJson(const Json::Value& p_json);
  static std::optional<ConsoleConnectResponse> FromJsonText(std::string_view p_text);
};

}  // namespace Haldor::Companion
