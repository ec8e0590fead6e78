// Fuzzes what the pairing service sends back. The first byte picks the reader:
//   0, 1: the body of a PIN-exchange or a registration answer, through the request's answer
//         handling (with one of the failure texts the HTTP layer gives);
//   2, 3: the same answers with the rest as the JSON record inside their Base64 `result`, so the
//         decoding of the record runs on arbitrary JSON;
//   4:    the JSON reader: what parses must write back to text that parses to the same text;
//   5:    the Base64 text: what decodes must encode and decode back to the same bytes.
// The callback must be called exactly once for every answer (the registration's empty answer
// reaches no one).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "pairing/Base64.h"
#include "pairing/CompanionErrors.h"
#include "pairing/Responses.h"
#include "pairing/WebRequests.h"
#include "platform/crypto/Base64.h"
#include "platform/json/Json.h"

namespace {

using namespace Haldor::Companion;

std::string FailureText(std::uint8_t p_selector) {
  switch (p_selector % 4) {
    case 0:
      return "";
    case 1:
      return std::string(HaldorCompanionErrors::MAINTENANCE_ERROR);
    case 2:
      return std::string(HaldorCompanionErrors::BAD_PARAMETER_ERROR);
    default:
      return "Couldn't connect to server";
  }
}

std::string Wrapped(std::string_view p_record) {
  return R"({"success":true,"message":"","result":")" + Crypto::Base64Encode(p_record) + "\"}";
}

void PinAnswer(const std::string& p_error, const std::string& p_body) {
  int calls = 0;
  auto request = std::make_shared<WebSendCodeRequest>(
      nullptr, "https://127.0.0.1/companionconnect",
      [&](CompanionErrors p_code, const std::optional<CompanionConnectResponse>& p_response) {
        ++calls;
        if (p_code == CompanionErrors::NoError && p_response && p_response->Result)
          (void)p_response->Result->ToJson().Dump();
      },
      std::string("pin=1234"));
  request->HandleResponseInternal(p_error, p_body);
  Fuzz::Require(calls == 1, "the PIN-exchange callback runs once");
}

void RegistrationAnswer(const std::string& p_error, const std::string& p_body) {
  int calls = 0;
  auto request = std::make_shared<WebCodeRequestRequest>(
      nullptr, "https://127.0.0.1/consoleconnect",
      [&](CompanionErrors, const std::optional<ConsoleConnectResponse>& p_response) {
        ++calls;
        if (p_response) (void)p_response->ToJson().Dump();
      },
      std::string("platform=XB1"));
  request->HandleResponseInternal(p_error, p_body);
  // A successful exchange whose body holds no answer (empty, blank, "null") reaches no one.
  bool noAnswer = false;
  try {
    noAnswer = p_error.empty() && !ConsoleConnectResponse::FromJsonText(p_body);
  } catch (const Json::Error&) {
  }
  Fuzz::Require(calls == (noAnswer ? 0 : 1), "the registration callback runs once for an answer");
}

void JsonText(std::string_view p_text) {
  std::string dumped;
  try {
    dumped = Json::Value::Parse(p_text).Dump();
  } catch (const Json::Error&) {
    return;
  }
  Fuzz::Require(Json::Value::Parse(dumped).Dump() == dumped, "written JSON reads back to itself");
}

void Base64Text(std::string_view p_text) {
  std::string decoded;
  try {
    decoded = Base64::Base64Utf8Decode(p_text);
  } catch (const std::invalid_argument&) {
    return;
  }
  const std::string again = Base64::Base64Utf8Decode(Base64::Base64Utf8Convert(decoded));
  Fuzz::Require(again == decoded, "Base64 text reads back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  Fuzz::Input input(p_data, p_size);
  const std::uint8_t selector = input.Byte();
  const std::string error = FailureText(selector >> 4);
  const std::string rest(input.RestText());
  switch (selector % 6) {
    case 0:
      PinAnswer(error, rest);
      break;
    case 1:
      RegistrationAnswer(error, rest);
      break;
    case 2:
      PinAnswer("", Wrapped(rest));
      break;
    case 3:
      RegistrationAnswer("", Wrapped(rest));
      break;
    case 4:
      JsonText(rest);
      break;
    default:
      Base64Text(rest);
      break;
  }
  return 0;
}
