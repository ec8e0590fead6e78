// JSON reading and writing, equality and decoding of the pairing service's answers.
#include "pairing/Responses.h"

#include "pairing/Base64.h"
#include "platform/engine/Log.h"

namespace Haldor::Companion {
namespace {

// Reads an answer in two stages: FromJsonText turns the service's text into a response whose
// result is still Base64, then Decode unpacks that into the Result record. ToJson writes both
// forms, so a response read back from its own JSON has its Result without another Decode. Errors
// leave FromJsonText as exceptions, whereas Decode logs them, so its callers have to look at
// Result to learn whether it worked.
bool IsBlank(std::string_view p_text) { return p_text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The parsed object, nothing for an empty answer; Error for anything but an object.
std::optional<Json::Value> ParseObject(std::string_view p_text) {
  if (IsBlank(p_text)) return std::nullopt;
  Json::Value json = Json::Value::Parse(p_text);
  // Has to come before the object test, which would otherwise turn a "null" answer into an error.
  if (json.IsNull()) return std::nullopt;
  if (!json.IsObject()) throw Json::Error("expected a JSON object");
  return json;
}

// A template because `result` is declared in each response class and not in
// HaldorCompanionResponse, so a reference to the base could not reach it.
template <class Response>
void ReadBase(Response& p_response, const Json::Value& p_json) {
  if (!p_json.IsObject()) throw Json::Error("expected a JSON object");
  p_response.success = p_json.GetBool("success");
  p_response.message = p_json.GetString("message");
  p_response.result = p_json.GetString("result");
}

template <class Response>
Json::Value WriteBase(const Response& p_response) {
  Json::Value json = Json::Value::Object();
  json.SetBool("success", p_response.success).SetString("message", p_response.message);
  json.SetString("result", p_response.result);
  return json;
}

// Base64 text -> UTF-8 JSON text -> record; throws on every failure.
template <class Result>
Result DecodeResult(const std::string& p_result) {
  const Json::Value json = Json::Value::Parse(Base64::Base64Utf8Decode(p_result));
  // Stricter than ParseObject: a decoded "null" is not an object either, so it throws here and
  // does not count as an empty answer.
  if (!json.IsObject()) throw Json::Error("the decoded result is not a JSON object");
  return Result::FromJson(json);
}

}  // namespace

Json::Value CompanionConnectResult::ToJson() const {
  Json::Value json = Json::Value::Object();
  json.SetString("code", code).SetString("gameLocalIp", gameLocalIp).SetInt32("seed", seed);
  json.SetString("encKey", encKey).SetString("authKey", authKey).SetString("platform", platform);
  json.SetString("titleId", titleId).SetString("version", version);
  return json;
}

CompanionConnectResult CompanionConnectResult::FromJson(const Json::Value& p_json) {
  CompanionConnectResult result;
  result.code = p_json.GetString("code");
  result.gameLocalIp = p_json.GetString("gameLocalIp");
  result.seed = p_json.GetInt32("seed");
  result.encKey = p_json.GetString("encKey");
  result.authKey = p_json.GetString("authKey");
  result.platform = p_json.GetString("platform");
  result.titleId = p_json.GetString("titleId");
  result.version = p_json.GetString("version");
  return result;
}

Json::Value ConsoleConnectResult::ToJson() const {
  Json::Value json = Json::Value::Object();
  json.SetString("code", code).SetInt32("seed", seed).SetString("encKey", encKey).SetString("authKey", authKey);
  return json;
}

ConsoleConnectResult ConsoleConnectResult::FromJson(const Json::Value& p_json) {
  ConsoleConnectResult result;
  result.code = p_json.GetString("code");
  result.seed = p_json.GetInt32("seed");
  result.encKey = p_json.GetString("encKey");
  result.authKey = p_json.GetString("authKey");
  return result;
}

void CompanionConnectResponse::Decode() {
  try {
    // The assignment runs only once the whole record has been decoded, so an exception on the way
    // cannot leave a half-filled Result.
    Result = DecodeResult<CompanionConnectResult>(result);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
}

bool operator==(const CompanionConnectResponse& p_a, const CompanionConnectResponse& p_b) {
  // The records are compared with their defaulted ==, so a field added to CompanionConnectResult
  // takes part without a change here.
  return p_a.Result.value_or(CompanionConnectResult{}) == p_b.Result.value_or(CompanionConnectResult{});
}

Json::Value CompanionConnectResponse::ToJson() const {
  Json::Value json = WriteBase(*this);
  // An absent Result is written as a default object, so after a round trip the optional holds a
  // value with default fields. Its presence alone therefore does not prove that a Decode
  // succeeded.
  json.SetValue("Result", Result.value_or(CompanionConnectResult{}).ToJson());
  return json;
}

CompanionConnectResponse CompanionConnectResponse::FromJson(const Json::Value& p_json) {
  CompanionConnectResponse response;
  ReadBase(response, p_json);
  // The keys "result" and "Result" differ only in case: the first holds the Base64 text read by
  // ReadBase, the second the decoded object. A null here leaves the optional unset, ready for
  // Decode.
  const Json::Value stored = p_json.Get("Result");
  if (!stored.IsNull()) {
    if (!stored.IsObject()) throw Json::Error("field \"Result\" should be an object");
    response.Result = CompanionConnectResult::FromJson(stored);
  }
  return response;
}

std::optional<CompanionConnectResponse> CompanionConnectResponse::FromJsonText(std::string_view p_text) {
  const auto json = ParseObject(p_text);
  if (!json) return std::nullopt;
  return FromJson(*json);
}

void ConsoleConnectResponse::Decode() {
  try {
    Result = DecodeResult<ConsoleConnectResult>(result);
  } catch (const std::exception& e) {
    // The exception ends here, so the caller sees a failed first decode only as a Result that is
    // still unset.
    Engine::Log::Exception(e);
  }
}

bool operator==(const ConsoleConnectResponse& p_a, const ConsoleConnectResponse& p_b) {
  const ConsoleConnectResult a = p_a.Result.value_or(ConsoleConnectResult{});
  const ConsoleConnectResult b = p_b.Result.value_or(ConsoleConnectResult{});
  // These fields are listed by hand: one added to ConsoleConnectResult is ignored by this
  // comparison until it is added here too.
  return a.code == b.code && a.seed == b.seed && a.authKey == b.authKey && a.encKey == b.encKey;
}

Json::Value ConsoleConnectResponse::ToJson() const {
  Json::Value json = WriteBase(*this);
  json.SetValue("Result", Result.value_or(ConsoleConnectResult{}).ToJson());
  return json;
}

ConsoleConnectResponse ConsoleConnectResponse::FromJson(const Json::Value& p_json) {
  ConsoleConnectResponse response;
  ReadBase(response, p_json);
  const Json::Value stored = p_json.Get("Result");
  if (!stored.IsNull()) {
    if (!stored.IsObject()) throw Json::Error("field \"Result\" should be an object");
    // Fields are read straight from the stored object; the Base64 text in `result` is not decoded
    // again or checked against them.
    response.Result = ConsoleConnectResult::FromJson(stored);
  }
  return response;
}

std::optional<ConsoleConnectResponse> ConsoleConnectResponse::FromJsonText(std::string_view p_text) {
  const auto json = ParseObject(p_text);
  // An empty answer gives no response at all, which callers must tell apart from a response whose
  // Result is unset.
  if (!json) return std::nullopt;
  return FromJson(*json);
}

}  // namespace Haldor::Companion
