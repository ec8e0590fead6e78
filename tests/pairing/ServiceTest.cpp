// The development pairing service's own rules: PIN lifetime and single use, form decoding, fault
// names, and the command that runs it.
#include <gtest/gtest.h>
#include <httplib.h>

#include "cli/PairingServiceCommand.h"
#include "platform/crypto/Base64.h"
#include "tests/support/TestRuntime.h"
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

// Regression: a second service started on a port already in use started "successfully" (the
// server library binds with SO_REUSEPORT) and the kernel split the connections between the two,
// so half the requests met the other service's certificate or knew no code. A second service on a
// taken port must fail with a clear error, and the first keeps every connection.
TEST(PairingServiceCommand, ASecondServiceOnATakenPortFailsAndTheFirstKeepsEveryConnection) {
  PairingService::ServiceOptions first;
  first.port = 0;
  PairingService::Service service(first);
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(service.Start()));
  const int port = service.Port();
  ASSERT_GT(port, 0);

  PairingService::ServiceOptions second;
  second.port = port;
  PairingService::Service other(second);
  const Engine::Outcome refused = other.Start();
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.reason().find("already in use"), std::string::npos) << refused.reason();

  Cli::PairingServiceOptions options;
  options.port = port;
  options.seconds = 5;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Cli::RunPairingService(options), 1);  // at once, not after 5 s
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("127.0.0.1:" + std::to_string(port) + ": the port is already in use"), std::string::npos) << err;

  // Every connection reaches the first service, trusted through its own authority.
  for (int i = 0; i < 10; ++i) {
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(service.CaFile().string());
    client.enable_server_certificate_verification(true);
    const auto response = client.Get("/ping");
    ASSERT_TRUE(response) << "connection " << i;
    EXPECT_EQ(response->status, 200) << "connection " << i;
  }
  service.Stop();
}

}  // namespace
