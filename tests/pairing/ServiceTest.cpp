// The development pairing service's own rules: PIN lifetime and single use, form decoding, fault
// names, and the command that runs it.
#include <gtest/gtest.h>

#include "cli/PairingServiceCommand.h"
#include "platform/crypto/Base64.h"
#include "tools/pairing-service/FormText.h"
#include "tools/pairing-service/PairingService.h"
#include "tools/pairing-service/Registry.h"

namespace {

TEST(PairingRegistry, APinIsUniqueLivesItsTimeAndIsRedeemedOnce) {
  PairingService::Registry registry(300);
  const auto first = registry.Register({"T1", "XB1", "1.0", "10.0.0.2"}, 0);
  const auto second = registry.Register({"T2", "PS4", "1.0", "10.0.0.3"}, 10);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->pin, second->pin);
  EXPECT_EQ(first->pin.size(), 4u);
  EXPECT_NE(first->code, second->code);
  EXPECT_NE(first->encKey, first->authKey);
  const auto key = Crypto::Base64Decode(first->encKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);
  EXPECT_EQ(registry.LiveCount(299), 2u);
  EXPECT_EQ(registry.LiveCount(300), 1u);  // the first has expired
  EXPECT_FALSE(registry.Redeem(first->pin, 300));
  const auto redeemed = registry.Redeem(second->pin, 300);
  ASSERT_TRUE(redeemed);
  EXPECT_EQ(redeemed->game.titleId, "T2");
  EXPECT_FALSE(registry.Redeem(second->pin, 300));  // single use
  EXPECT_FALSE(registry.Redeem("12345", 0));
}

TEST(PostedForm, DecodesTheEscapedBase64FormAndRefusesBrokenBodies) {
  const std::string body = "cGFpcmluZ0NvZGU9MTIzNCZhPWImYz0%3d";  // "pairingCode=1234&a=b&c="
  const auto form = PairingService::DecodePostedForm(body);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->at("pairingCode"), "1234");
  EXPECT_EQ(form->at("a"), "b");
  EXPECT_EQ(form->at("c"), "");
  for (const char* bad : {"%zz", "abc%2", "not base64"}) EXPECT_FALSE(PairingService::DecodePostedForm(bad)) << bad;
  EXPECT_EQ(PairingService::ParseFormText("x=1=2&&y"), (std::map<std::string, std::string>{{"x", "1=2"}, {"y", ""}}));
}

TEST(PairingFaults, NamesRoundTripAndPinMessagesParse) {
  for (const auto name : PairingService::FaultNames()) {
    const auto fault = PairingService::ParseFault(name);
    ASSERT_TRUE(fault) << name;
    EXPECT_EQ(PairingService::FaultName(*fault), name);
  }
  EXPECT_FALSE(PairingService::ParseFault("sometimes"));
  EXPECT_EQ(PairingService::PinFromMessage(PairingService::PinMessage("0421")), "0421");
  for (const char* bad : {"PIN 12", "PIN 12345", "pin 1234", "PIN 12a4", ""}) {
    EXPECT_FALSE(PairingService::PinFromMessage(bad)) << bad;
  }
}

TEST(PairingServiceCommand, RunsForTheGivenTimeAndRefusesBadOptions) {
  Cli::PairingServiceOptions options;
  options.port = 0;
  options.seconds = 0.2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Cli::RunPairingService(options), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("pairing service on https://127.0.0.1:"), std::string::npos) << out;
  EXPECT_NE(out.find("pairing.ca_file"), std::string::npos) << out;

  options.fault = "sometimes";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Cli::RunPairingService(options), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("maintenance"), std::string::npos);
  options.fault = "none";
  options.port = 70000;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Cli::RunPairingService(options), 2);
  testing::internal::GetCapturedStderr();
}

}  // namespace
