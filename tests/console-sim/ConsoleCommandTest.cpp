// `companion console` run in-process: its option checks, a run in code mode and a run that
// registers with the development pairing service.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/ConsoleCommand.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"
#include "tests/support/TestRuntime.h"
#include "tools/pairing-service/PairingService.h"

namespace {

using Cli::ConsoleOptions;

// The Base64 text of 32 equal bytes; different fills give different keys, which lets a test tell
// the encryption key from the authentication key.
std::string Key(std::uint8_t p_fill) { return Crypto::Base64Encode(std::vector<std::uint8_t>(32, p_fill)); }

// Runs the whole command inside the test process. Settings, the data folder and the log switch are
// shared by the process, so the constructor redirects them and the destructor puts them back for
// the next test.
class ConsoleCommandTest : public ::testing::Test {
 protected:
  // The command's preferences go to this test's folder, never the user's data folder.
  ConsoleCommandTest() {
    // Keeps log lines off the console, where they would mix with the output that Run captures.
    Engine::Log::SetConsoleEnabled(false);
    Engine::Paths::OverrideUserDataDir(dir / "data");
  }
  ~ConsoleCommandTest() override {
    // A destructor's body runs before its members are destroyed, so the override is lifted while
    // dir still exists.
    Engine::Paths::OverrideUserDataDir({});
    Engine::Settings::Clear();
    Engine::Log::SetConsoleEnabled(true);
  }

  // Options that pass every check as they stand: a clear PS4 link in code mode needs no keys, and
  // port 0 avoids clashes. Tests change only what they are about.
  ConsoleOptions Quick() {
    ConsoleOptions options;
    options.port = 0;
    options.platform = "PS4";
    options.code = "SECRETCODE77";
    options.seconds = 0.3;
    options.out = (dir / "out").string();
    return options;
  }

  // Runs the command; its standard output and error land in out and err.
  int Run(const ConsoleOptions& p_options) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured around this call alone, and each run replaces the text of the one
    // before.
    const int code = Cli::RunConsole(p_options);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return code;
  }

  // Reads what the last run wrote. If there is no report the parser throws on the empty input,
  // which fails the test.
  nlohmann::json Report() {
    std::ifstream in(dir / "out" / "report.json");
    return nlohmann::json::parse(in);
  }

  Testing::TempDir dir;
  std::string out;
  std::string err;
};

struct BadFlag {
  const char* name;
  // Turns the working options of Quick into the faulty ones; some cases must also clear the code
  // to reach the rule they test.
  std::function<void(ConsoleOptions&)> spoil;
  const char* message;
};
// Test names and failure lines print the case, not its raw bytes (which change between builds).
void PrintTo(const BadFlag& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class BadFlagTest : public ConsoleCommandTest, public ::testing::WithParamInterface<BadFlag> {};

TEST_P(BadFlagTest, IsRefusedWithExitCode2) {
  auto options = Quick();
  GetParam().spoil(options);
  EXPECT_EQ(Run(options), 2);
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
  // The output folder must not exist afterwards, which shows that the options are checked before
  // anything is written.
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// The port case uses 65536, one past the highest port number.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadFlagTest,
    ::testing::Values(BadFlag{"UnknownPlatform", [](auto& o) { o.platform = "XBOX"; }, "--platform must be"},
                      BadFlag{"ServiceAndCode", [](auto& o) { o.service = "127.0.0.1:8443"; },
                              "either --service or --code"},
                      BadFlag{"KeysWithoutCode",
                              [](auto& o) {
                                // Quick sets a code, and with it a key would be in order; only
                                // without one is the key misplaced.
                                o.code.clear();
                                o.encKey = Key(1);
                              },
                              "go with --code"},
                      BadFlag{"Xb1WithoutKeys", [](auto& o) { o.platform = "XB1"; }, "needs --enc-key and --auth-key"},
                      BadFlag{"Xb1WithAShortKey",
                              [](auto& o) {
                                o.platform = "XB1";
                                // The encryption key is a proper one, so the refusal comes from
                                // the other key: "AAAA" is valid Base64 but decodes to just 3
                                // bytes.
                                o.encKey = Key(1);
                                o.authKey = "AAAA";
                              },
                              "needs --enc-key and --auth-key"},
                      BadFlag{"PlainHttpService",
                              [](auto& o) {
                                // With the code left in, the rule against giving both a service
                                // and a code would apply as well and could hide the one about
                                // HTTPS.
                                o.code.clear();
                                o.service = "http://127.0.0.1:8443";
                              },
                              "HTTPS"},
                      BadFlag{"MissingCaFile",
                              [](auto& o) {
                                o.code.clear();
                                o.caFile = "/nonexistent/ca.pem";
                              },
                              "is not a file"},
                      BadFlag{"PortOutOfRange", [](auto& o) { o.port = 65536; }, "--port"},
                      BadFlag{"MicOffFirst", [](auto& o) { o.micOffAfter = 0.1; }, "--mic-off-after"},
                      BadFlag{"NoSeat", [](auto& o) { o.maxPhones = 0; }, "--max-phones"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// An XB1 run is used because it has three secrets to hide, the code and both keys, where a PS4 run
// has just the code.
TEST_F(ConsoleCommandTest, ACodeModeRunWritesItsReportAndNeverPrintsTheCode) {
  auto options = Quick();
  options.platform = "XB1";
  options.encKey = Key(3);
  options.authKey = Key(4);
  ASSERT_EQ(Run(options), 0) << err;
  EXPECT_NE(out.find("listening on port"), std::string::npos) << out;
  EXPECT_NE(out.find("as XB1 (sealed link)"), std::string::npos) << out;
  EXPECT_NE(out.find("report: "), std::string::npos) << out;
  for (const std::string& secret : {options.code, options.encKey, options.authKey}) {
    EXPECT_EQ(out.find(secret), std::string::npos);
  }
  const auto report = Report();
  EXPECT_EQ(report["platform"], "XB1");
  EXPECT_EQ(report["admission"], "code");
  // No phone dials in during the 0.3 seconds, and the report still has its list, only empty.
  EXPECT_TRUE(report["phones"].empty());
}

TEST_F(ConsoleCommandTest, AServiceModeRunShowsThePinIssuedByTheService) {
  PairingService::Service service;
  std::string error;
  // The service has to be up before the options are filled in, since they take its address and
  // certificate file.
  ASSERT_TRUE(Testing::Succeeded(service.Start()));
  auto options = Quick();
  options.code.clear();
  options.platform = "Switch";
  // Given here with a scheme and a trailing slash, while the tests below pass the bare address;
  // the command takes both forms.
  options.service = "https://" + service.Address() + "/";
  options.caFile = service.CaFile().string();
  // Longer than Quick's 0.3 seconds, to leave time for registering with the service over HTTPS
  // before the run ends.
  options.seconds = 1.0;
  ASSERT_EQ(Run(options), 0) << err << out;
  std::smatch pin;
  // The PIN differs from run to run, so the pattern fixes only its form: four digits.
  ASSERT_TRUE(std::regex_search(out, pin, std::regex("PIN to type on the phone: ([0-9]{4})"))) << out;
  EXPECT_EQ(Report()["admission"], "pairing-service");
  // The PIN is shown once, on the console's "screen".
  EXPECT_EQ(out.find("PIN to type"), out.rfind("PIN to type"));
}

// Fault pinned: the console kept showing its PIN after the service had let it lapse, so a user
// typed a PIN that could no longer pair.
TEST_F(ConsoleCommandTest, AnUnusedPinThatLapsesIsRenewedAndShownAgain) {
  PairingService::ServiceOptions serviceOptions;
  serviceOptions.pinLifetimeSeconds = 1;
  PairingService::Service service(serviceOptions);
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(service.Start()));
  auto options = Quick();
  options.code.clear();
  options.service = service.Address();
  options.caFile = service.CaFile().string();
  // The console is told the same one-second lifetime as the service, so both give up the PIN at
  // about the same time.
  options.pinLifetime = 1;
  // The first PIN lapses after about 1 second, which leaves some 0.6 seconds for the new one to be
  // fetched and shown. The run is over before that one could lapse in turn, at about 2 seconds.
  options.seconds = 1.6;
  ASSERT_EQ(Run(options), 0) << err << out;
  EXPECT_NE(out.find("the PIN lapsed after 1 s unused; asking the pairing service for a new one"), std::string::npos)
      << out;
  const auto lapsed = out.find("the PIN lapsed");
  // Searching from the lapse message onwards skips the first PIN, so a hit can only be the renewed
  // one.
  const auto renewed = out.find("PIN to type on the phone: ", lapsed);
  EXPECT_NE(renewed, std::string::npos) << out;
  // The first showing must come before the lapse, which completes the order: shown, lapsed, shown
  // again.
  EXPECT_LT(out.find("PIN to type on the phone: "), lapsed) << out;
}

TEST_F(ConsoleCommandTest, AFailingServiceEndsTheRunWithExitCode1) {
  PairingService::Service service;
  std::string error;
  ASSERT_TRUE(Testing::Succeeded(service.Start()));
  // Set after the start, so the service answers but with a failure; this is not the case of a
  // service that cannot be reached.
  service.SetFault(PairingService::Fault::Maintenance);
  auto options = Quick();
  options.code.clear();
  options.service = service.Address();
  options.caFile = service.CaFile().string();
  options.seconds = 5.0;
  // Exit code 1 stands for a run that failed, as against 2 for refused options and 0 for a run
  // that used up its time.
  EXPECT_EQ(Run(options), 1);
  EXPECT_NE(err.find("Maintenance"), std::string::npos) << err;
  // A failed registration leaves no report behind, so the file's presence marks a run that got
  // through.
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "report.json"));
}

}  // namespace
