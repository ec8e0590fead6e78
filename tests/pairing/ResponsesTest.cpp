// The answer records: JSON reading with defaults, the stored field order, equality and Decode.
#include <gtest/gtest.h>

#include "pairing/Base64.h"
#include "pairing/Responses.h"
#include "platform/engine/Log.h"
#include "platform/json/Json.h"

using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionConnectResult;
using Haldor::Companion::ConsoleConnectResponse;
using Haldor::Companion::ConsoleConnectResult;

namespace {

// Checks the answer records against literal JSON: reading with defaults and refusals, writing in a
// fixed order, equality, and Decode, which turns the base64 text in result into the structured
// Result. Those two members differ only in the case of their first letter. The sample gives all
// eight fields distinct, non-default values, so a lost or swapped field shows. The last test
// covers the JSON layer that the records are read and written with.
CompanionConnectResult SampleResult() { return {"c0de", "192.168.1.20", 42, "ZW5j", "YXV0aA==", "XB1", "T1", "1.0"}; }

TEST(CompanionConnectResponseJson, MissingFieldsKeepTheirDefaultsAndEmptyTextIsNoResponse) {
  // The unknown field "extra" is skipped without an error, even though it holds an array.
  const auto response = CompanionConnectResponse::FromJsonText(R"({"message":"hi","extra":[1,2]})");
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->success);
  EXPECT_EQ(response->message, "hi");
  EXPECT_EQ(response->result, "");
  EXPECT_FALSE(response->Result);
  // Empty text, blank text and a JSON null give no response at all, neither a defaulted record nor
  // an exception.
  for (const char* none : {"", "  \r\n", "null"}) EXPECT_FALSE(CompanionConnectResponse::FromJsonText(none)) << none;
  const auto result = CompanionConnectResult::FromJson(Json::Value::Parse(R"({"code":"x","seed":-7})"));
  EXPECT_EQ(result.code, "x");
  EXPECT_EQ(result.seed, -7);
  EXPECT_EQ(result.gameLocalIp, "");
  EXPECT_EQ(result.version, "");
}

TEST(CompanionConnectResponseJson, TextThatIsNotAResponseThrows) {
  // In turn: cut-off text, valid JSON that is not an object, fields of the wrong type, seeds that
  // are no 32-bit integer (4294967296 is 2^32 and would wrap to 0; 1.5 has a fraction), and the
  // byte 0xFF, which never occurs in UTF-8.
  for (const char* bad :
       {"{", "[1,2]", "42", "\"text\"", R"({"success":"yes"})", R"({"message":7})", R"({"Result":"flat"})",
        R"({"Result":{"seed":4294967296}})", R"({"Result":{"seed":1.5}})", "{\"message\":\"\xff\"}"}) {
    EXPECT_THROW(CompanionConnectResponse::FromJsonText(bad), Json::Error) << bad;
  }
}

TEST(CompanionConnectResponseJson, WritesCompactJsonInDeclarationOrderWithADefaultResultWhenAbsent) {
  CompanionConnectResponse response;
  response.success = true;
  response.message = "paired";
  response.result = "cmVz";
  response.Result = SampleResult();
  // Comparing the whole text pins order and spacing too; a reordered object would fail here
  // although it means the same as JSON.
  EXPECT_EQ(
      response.ToJson().Dump(),
      R"({"success":true,"message":"paired","result":"cmVz","Result":{"code":"c0de","gameLocalIp":"192.168.1.20",)"
      R"("seed":42,"encKey":"ZW5j","authKey":"YXV0aA==","platform":"XB1","titleId":"T1","version":"1.0"}})");
  // An absent Result is neither left out nor written as null: all eight fields appear, with empty
  // strings and seed 0.
  response.Result.reset();
  EXPECT_EQ(response.ToJson().Dump(),
            R"({"success":true,"message":"paired","result":"cmVz","Result":{"code":"","gameLocalIp":"","seed":0,)"
            R"("encKey":"","authKey":"","platform":"","titleId":"","version":""}})");
  ConsoleConnectResponse console;
  console.Result = ConsoleConnectResult{"k", 3, "e", "a"};
  EXPECT_EQ(console.ToJson().Dump(),
            R"({"success":false,"message":"","result":"","Result":{"code":"k","seed":3,"encKey":"e","authKey":"a"}})");
}

TEST(CompanionConnectResponseEquality, ComparesTheEightResultFieldsOnly) {
  CompanionConnectResponse a;
  a.Result = SampleResult();
  CompanionConnectResponse b = a;
  // Only the outer fields change here, so a successful and a failed answer with the same Result
  // count as equal.
  b.success = true;
  b.message = "other";
  b.result = "other";
  EXPECT_EQ(a, b);
  // One change for each of the eight fields, then a ninth that alters only letter case: "c0de" and
  // "C0DE" must differ.
  const std::vector<std::function<void(CompanionConnectResult&)>> changes = {
      [](auto& p_r) { p_r.code += "x"; },    [](auto& p_r) { p_r.gameLocalIp += "x"; },
      [](auto& p_r) { ++p_r.seed; },         [](auto& p_r) { p_r.encKey += "x"; },
      [](auto& p_r) { p_r.authKey += "x"; }, [](auto& p_r) { p_r.platform += "x"; },
      [](auto& p_r) { p_r.titleId += "x"; }, [](auto& p_r) { p_r.version += "x"; },
      [](auto& p_r) { p_r.code = "C0DE"; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy each round tests every change alone, not on top of the earlier ones.
    CompanionConnectResponse c = a;
    changes[i](*c.Result);
    EXPECT_NE(a, c) << "change " << i;
  }
  CompanionConnectResponse absent;
  CompanionConnectResponse defaulted;
  defaulted.Result = CompanionConnectResult{};
  EXPECT_EQ(absent, defaulted);  // an absent result is stored, and so compared, as a default one
  EXPECT_NE(absent, a);
}

TEST(ConsoleConnectResponseEquality, ComparesCodeSeedAndKeys) {
  ConsoleConnectResponse a;
  a.Result = ConsoleConnectResult{"k", 3, "e", "a"};
  ConsoleConnectResponse b = a;
  b.message = "different";
  EXPECT_EQ(a, b);
  // Each round changes exactly one field; the three texts change in letter case only, so this
  // comparison is case-sensitive as well.
  for (int field = 0; field < 4; ++field) {
    ConsoleConnectResponse c = a;
    if (field == 0) c.Result->code = "K";
    if (field == 1) c.Result->seed = 4;
    if (field == 2) c.Result->encKey = "E";
    if (field == 3) c.Result->authKey = "A";
    EXPECT_NE(a, c) << field;
  }
}

TEST(CompanionConnectResponseDecode, FillsResultFromBase64JsonOrLogsAndKeepsItsFormerValue) {
  Engine::LogCapture log;
  Engine::Log::SetConsoleEnabled(false);
  CompanionConnectResponse response;
  // Only result is filled, so a Result present afterwards can only come from Decode.
  response.result = Haldor::Companion::Base64::Base64Utf8Convert(SampleResult().ToJson().Dump());
  response.Decode();
  ASSERT_TRUE(response.Result);
  EXPECT_EQ(*response.Result, SampleResult());

  // Empty text, text that is not base64, then valid base64 around cut-off JSON, an array, and a
  // seed of the wrong type. The same response is reused, so the sample decoded above is the former
  // value that must survive.
  const std::vector<std::string> damaged = {"", "not base64!",
                                            Haldor::Companion::Base64::Base64Utf8Convert("{\"code\":"),
                                            Haldor::Companion::Base64::Base64Utf8Convert("[1]"),
                                            Haldor::Companion::Base64::Base64Utf8Convert(R"({"seed":"x"})")};
  for (const auto& text : damaged) {
    response.result = text;
    response.Decode();  // never throws
    ASSERT_TRUE(response.Result) << text;
    EXPECT_EQ(*response.Result, SampleResult()) << text;
  }
  // One line per damaged text, five in all: the empty one is reported too, and the good decode
  // logged none.
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception), static_cast<int>(damaged.size()));

  // With no former value to keep, a failed decode leaves Result absent instead of defaulted.
  CompanionConnectResponse fresh;
  fresh.result = "@@";
  fresh.Decode();
  EXPECT_FALSE(fresh.Result);
  Engine::Log::SetConsoleEnabled(true);
}

TEST(JsonValue, RefusesDeepNestingAndKeepsFieldOrderAndUnicode) {
  // Both texts are well formed, so only depth decides: 100 levels are refused, 30 accepted.
  EXPECT_THROW(Json::Value::Parse(std::string(100, '[') + std::string(100, ']')), Json::Error);
  EXPECT_NO_THROW(Json::Value::Parse(std::string(30, '[') + std::string(30, ']')));
  Json::Value value = Json::Value::Object();
  // The lowest 32-bit value is written as a subtraction because 2147483648 by itself does not fit
  // an int.
  value.SetString("z", "S\xC3\xA4nger \"1\"").SetInt32("a", -2147483647 - 1).SetBool("m", false);
  value.SetString("z", "again");  // keeps its place
  EXPECT_EQ(value.Dump(), R"({"z":"again","a":-2147483648,"m":false})");
  const Json::Value parsed = Json::Value::Parse(R"({"t":"S\u00e4nger","n":null,"i":2147483647})");
  EXPECT_EQ(parsed.GetString("t"), "S\xC3\xA4nger");
  // A null field reads like a missing one and gives the caller's default.
  EXPECT_EQ(parsed.GetString("n", "default"), "default");
  EXPECT_EQ(parsed.GetInt32("i"), 2147483647);
  // One past the largest 32-bit value throws instead of wrapping to -2147483648.
  EXPECT_THROW(Json::Value::Parse(R"({"i":2147483648})").GetInt32("i"), Json::Error);
  // Asking an array for a field is an error, not a missing field with a default.
  EXPECT_THROW(Json::Value::Parse("[1]").GetString("x"), Json::Error);
}

}  // namespace
