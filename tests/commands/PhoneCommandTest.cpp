// `companion phone` as a user runs it, beside `companion pairing-service` and `companion console`
// in their own processes: pairing by PIN, streaming, the stored pairing and its failure, the
// platform-family check, and a clean end on SIGTERM.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "demo/Recording.h"
#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

// Reads the whole file as 16-bit samples, or returns an empty vector when it cannot be opened, so
// that the caller's size check reports a missing recording. The frame count serves as the sample
// count, which holds for one channel only: sf_read_short counts items, and 1000 stereo frames hold
// 2000 of them.
std::vector<std::int16_t> ReadWav(const std::filesystem::path& p_file) {
  SF_INFO info{};
  SNDFILE* file = sf_open(p_file.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
  // Cut to what was really read: a header that promises more frames than the file holds must not
  // leave trailing zeros that look like recorded silence.
  samples.resize(static_cast<std::size_t>(sf_read_short(file, samples.data(), info.frames)));
  sf_close(file);
  return samples;
}

// The file's bytes unchanged, thanks to binary mode. A file that cannot be opened gives an empty
// string, so a check that some text is absent passes on a missing file too: pair it with a check
// for text that must be present.
std::string FileText(const std::filesystem::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own directory and its own pairing service. StartConsole registers a console
// there and fills pin and port, and Phone builds a command line from the current port and service
// address, so the console is started, or port set by hand, before Phone is called.
class PhoneCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so the real address has to be read back from the
    // output. The certificate directory matters to the others as well: consoles and phones are
    // given its ca.pem.
    service = std::make_unique<Testing::Process>(
        std::vector<std::string>{"pairing-service", "--port", "0", "--cert-dir", (dir / "ca").string()},
        dir / "service.txt");
    const auto address = service->WaitFor("pairing service on https://([0-9.:]+)", 10s);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // service address.
    ASSERT_TRUE(address) << service->Output();
    serviceAddress = *address;
  }

  // A console registered with the service; its PIN and port are read from its output.
  std::unique_ptr<Testing::Process> StartConsole(const std::string& p_platform, const std::string& p_port,
                                                 const std::string& p_name) {
    // All consoles of a test share one data directory, while the recordings and the output text go
    // by p_name, so names must differ within a test. The 30 seconds bound the console's life
    // should the test stop early.
    auto console = std::make_unique<Testing::Process>(
        std::vector<std::string>{"--data", (dir / "console").string(), "console", "--platform", p_platform, "--port",
                                 p_port, "--service", serviceAddress, "--ca-file", (dir / "ca" / "ca.pem").string(),
                                 "--out", (dir / p_name).string(), "--seconds", "30"},
        dir / (p_name + ".txt"));
    // Both fields are overwritten at each call: a test with two consoles has to copy them in
    // between. A line that never appears leaves an empty string instead of failing here, which is
    // why callers first assert that the PIN has 4 characters.
    pin = console->WaitFor("PIN to type on the phone: ([0-9]{4})", 10s).value_or("");
    port = console->WaitFor("listening on port ([0-9]+)", 1s).value_or("");
    return console;
  }

  // Builds the arguments only; the caller runs them. Every phone of a test uses the same data
  // directory, which is how a run without --pin finds the pairing an earlier run stored. The port
  // is read at the moment of the call, so changing it later does not affect arguments already
  // built.
  std::vector<std::string> Phone(const std::string& p_console, std::vector<std::string> p_more) {
    std::vector<std::string> args{"--data",
                                  (dir / "phone").string(),
                                  "phone",
                                  "--console",
                                  p_console,
                                  "--port",
                                  port,
                                  "--service",
                                  serviceAddress,
                                  "--ca-file",
                                  (dir / "ca" / "ca.pem").string(),
                                  "--mic",
                                  std::string("file:") + COMPANION_VOICE_FILE};
    args.insert(args.end(), p_more.begin(), p_more.end());
    return args;
  }

  // Declared before the service so that it is destroyed after it: the service's certificates and
  // output file lie in this directory.
  Testing::TempDir dir;
  std::unique_ptr<Testing::Process> service;
  std::string serviceAddress;
  // The PIN and the port belong to the console started last, unless a test sets the port itself.
  std::string pin;
  std::string port;
};

TEST_F(PhoneCommand, PairsByPinStreamsAndReconnectsWithTheStoredPairing) {
  auto console = StartConsole("XB1", "0", "out");
  ASSERT_EQ(pin.size(), 4u) << console->Output();

  // The platform is typed in lower case here and in upper case for the second run; both must mean
  // the same console, and the output names it XB1.
  const auto paired = Testing::Run(Phone("xb1", {"--pin", pin, "--seconds", "2"}), dir / "paired.txt", 20s);
  ASSERT_EQ(paired.status, 0) << paired.output;
  EXPECT_NE(paired.output.find("paired: the game is at 127.0.0.1 (XB1)"), std::string::npos) << paired.output;
  EXPECT_NE(paired.output.find("link up"), std::string::npos) << paired.output;
  EXPECT_NE(paired.output.find("the pairing is stored"), std::string::npos) << paired.output;
  EXPECT_NE(paired.output.find("level ["), std::string::npos) << "a status line a second:\n" << paired.output;
  EXPECT_NE(paired.output.find("ended: --seconds 2 are up"), std::string::npos) << paired.output;
  // Stored encrypted: the pairing's address is nowhere in the file as text.
  const std::string stored = FileText(dir / "phone" / "preferences.sqlite3");
  // This comes first for a reason: finding the key proves that the store was written and read,
  // without which the absence of the address below would prove nothing.
  EXPECT_NE(stored.find("HaldorCompanionPairingInfos"), std::string::npos);
  EXPECT_EQ(stored.find("127.0.0.1"), std::string::npos);

  // No --pin this time, so the link can only come from the pairing the first run left in the
  // shared data directory.
  const auto again = Testing::Run(Phone("XB1", {"--seconds", "1"}), dir / "again.txt", 20s);
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("reconnecting with the stored pairing"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("link up"), std::string::npos) << again.output;
  EXPECT_EQ(again.output.find("paired:"), std::string::npos) << again.output;

  // The console has to exit before its results are read: the total in its summary covers both
  // runs, each counted as a phone, and the recording is opened only once nothing writes to it any
  // more.
  console->Signal(SIGTERM);
  ASSERT_EQ(console->Wait(10s), 0) << console->Output();
  EXPECT_NE(console->Output().find("2 phone(s)"), std::string::npos) << console->Output();
  // The first phone's recording is the file, sample for sample, from where the capture's gain
  // has settled (its first tenth of a second may carry the gain of a near-silent start).
  const auto recording = ReadWav(dir / "out" / "phone-1.wav");
  // The reference samples the recording is compared with. The outcome is checked before the value
  // is dereferenced.
  const auto read = Demo::ExpectedFrameSamples(COMPANION_VOICE_FILE);
  ASSERT_TRUE(Testing::Succeeded(read.outcome()));
  const std::vector<std::int16_t>& file = *read;
  // At 48000 samples a second this asks for more than one second of the two requested. It also
  // gives the loop below something to do: at least 48001 - 4800 = 43201 samples get compared.
  ASSERT_GT(recording.size(), 48000u) << "about 1.5 s of streaming expected";
  std::size_t mismatches = 0;
  // Skips 4800 samples, the tenth of a second at 48 kHz. The index wraps because the microphone
  // repeats its file: with a file of 40000 samples, recorded sample 41000 is compared with file
  // sample 1000. The file must not be empty, since its size is the divisor. One lost or doubled
  // sample shifts all that follow, so it shows as many mismatches.
  for (std::size_t i = 4800; i < recording.size(); ++i) mismatches += recording[i] != file[i % file.size()] ? 1 : 0;
  EXPECT_EQ(mismatches, 0u);
  EXPECT_NE(paired.output.find(" frames, " + std::to_string(recording.size()) + " samples"), std::string::npos)
      << "the console recorded every sample the phone sent:\n"
      << paired.output;
}

// Fault pinned: a stored pairing whose reconnection failed was deleted (a console that was off
// cost the user the pairing), and a store that could not be written still said "the pairing is
// stored" and exited 0.
TEST_F(PhoneCommand, AStoredPairingThatFailsIsKeptUntilANewPairingOfItsFamilyReplacesIt) {
  auto console = StartConsole("PS4", "0", "first");
  ASSERT_EQ(pin.size(), 4u) << console->Output();
  // The phone asks for a PS5 while the console is a PS4. The two are one family, so the PIN is
  // accepted and the pairing is stored for both names.
  const auto paired = Testing::Run(Phone("PS5", {"--pin", pin, "--seconds", "0.5"}), dir / "paired.txt", 20s);
  ASSERT_EQ(paired.status, 0) << paired.output;
  // The first console must be gone before the next one can listen on the same port.
  console->Signal(SIGTERM);
  ASSERT_EQ(console->Wait(10s), 0);

  // The console restarts on the same port and registers anew: a new connection code.
  const std::string samePort = port;
  // The same port matters: the phone then reaches a live console that refuses the old code,
  // instead of finding nobody there. StartConsole replaces pin with the new one, while the phone's
  // store still holds the old pairing.
  console = StartConsole("PS4", samePort, "second");
  ASSERT_EQ(port, samePort) << console->Output();
  // Two attempts, because one cannot show that the pairing was kept: had the first failure deleted
  // it, the second would report that no pairing is stored instead of the same refusal.
  for (const char* attempt : {"failed.txt", "again.txt"}) {
    const auto failed = Testing::Run(Phone("PS5", {"--seconds", "1"}), dir / attempt, 20s);
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("companion: error: the stored pairing did not connect (link down: the console "
                                 "refused the connection code); it is kept"),
              std::string::npos)
        << failed.output;
  }

  // Pairing again with the new PIN replaces it: the next run reconnects without a PIN.
  const auto repaired = Testing::Run(Phone("PS5", {"--pin", pin, "--seconds", "0.5"}), dir / "repaired.txt", 20s);
  EXPECT_EQ(repaired.status, 0) << repaired.output;
  // Asked for as PS4 although it was paired as PS5: the lookup goes by family.
  const auto reconnected = Testing::Run(Phone("PS4", {"--seconds", "0.5"}), dir / "reconnected.txt", 20s);
  EXPECT_EQ(reconnected.status, 0) << reconnected.output;
  EXPECT_NE(reconnected.output.find("link up"), std::string::npos) << reconnected.output;

  // A store that cannot be written: the link still serves this run, the phone says the pairing
  // was not kept and why, and exits 1. (A PIN pairs once: a console of its own.)
  console->Signal(SIGTERM);
  ASSERT_EQ(console->Wait(10s), 0);
  console = StartConsole("PS4", "0", "third");
  ASSERT_EQ(pin.size(), 4u) << console->Output();
  // The old store is removed first, as a directory cannot be created where a file of that name
  // exists. A directory in its place cannot be opened as a database, and unlike a permission bit
  // it also stops a privileged user.
  std::filesystem::remove_all(dir / "phone");
  std::filesystem::create_directories(dir / "phone" / "preferences.sqlite3");
  const auto unkept = Testing::Run(Phone("PS5", {"--pin", pin, "--seconds", "0.5"}), dir / "unkept.txt", 20s);
  EXPECT_EQ(unkept.status, 1) << unkept.output;
  EXPECT_NE(unkept.output.find("link up"), std::string::npos) << unkept.output;
  EXPECT_EQ(unkept.output.find("the pairing is stored"), std::string::npos) << unkept.output;
  EXPECT_NE(unkept.output.find("companion: error: the pairing was not kept: cannot use"), std::string::npos)
      << unkept.output;
  EXPECT_NE(unkept.output.find("it is a directory"), std::string::npos) << unkept.output;
}

// One pairing is kept per family: pairing a PS4 console does not cost the XB1 pairing.
TEST_F(PhoneCommand, EachFamilyKeepsItsOwnPairing) {
  auto xbox = StartConsole("XB1", "0", "xbox");
  // Copied at once, since starting the PS4 console overwrites both fields.
  const std::string xboxPin = pin, xboxPort = port;
  auto ps4Console = StartConsole("PS4", "0", "ps4-console");
  const std::string ps4Pin = pin, ps4Port = port;
  ASSERT_EQ(xboxPin.size(), 4u) << xbox->Output();
  ASSERT_EQ(ps4Pin.size(), 4u) << ps4Console->Output();
  // Phone takes the port from the fixture, so it is switched to the right console before each run.
  port = xboxPort;
  ASSERT_EQ(Testing::Run(Phone("XB1", {"--pin", xboxPin, "--seconds", "0.3"}), dir / "x1.txt", 20s).status, 0);
  port = ps4Port;
  ASSERT_EQ(Testing::Run(Phone("PS4", {"--pin", ps4Pin, "--seconds", "0.3"}), dir / "p1.txt", 20s).status, 0);
  // Both reconnections come after both pairings, so the XB1 run fails if the PS4 pairing took its
  // place. The second row asks for a PS5 to go through the family lookup again.
  for (const auto& [console, consolePort] : {std::pair{"XB1", xboxPort}, std::pair{"PS5", ps4Port}}) {
    port = consolePort;
    const auto again = Testing::Run(Phone(console, {"--seconds", "0.3"}), dir / (std::string(console) + ".txt"), 20s);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("reconnecting with the stored pairing"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("link up"), std::string::npos) << again.output;
  }
}

TEST_F(PhoneCommand, APinOfAnotherPlatformFamilyIsRefusedAndNothingIsStored) {
  auto console = StartConsole("PS4", "0", "out");
  ASSERT_EQ(pin.size(), 4u) << console->Output();
  // No --seconds: a phone that was wrongly accepted would go on streaming and not exit with 1 by
  // itself.
  const auto refused = Testing::Run(Phone("XB1", {"--pin", pin}), dir / "refused.txt", 20s);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("companion: error: the PIN belongs to a PS4 console, not an XB1"), std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("link up"), std::string::npos) << refused.output;
  // A second run without a PIN shows that the refused pairing left nothing behind for this family.
  const auto none = Testing::Run(Phone("XB1", {"--seconds", "1"}), dir / "none.txt", 20s);
  EXPECT_EQ(none.status, 1) << none.output;
  EXPECT_NE(none.output.find("no stored pairing"), std::string::npos) << none.output;
}

TEST_F(PhoneCommand, APairingThatFailsSaysWhyAndStoresNothing) {
  // No console runs in this test, so StartConsole never sets the port. Phone still needs a value
  // for --port, though pairing fails before it is used.
  port = "9050";
  const auto wrong = Testing::Run(Phone("PS4", {"--pin", "0000"}), dir / "wrong.txt", 20s);
  EXPECT_EQ(wrong.status, 1) << wrong.output;
  EXPECT_NE(wrong.output.find("companion: error: the pairing service refused the PIN"), std::string::npos)
      << wrong.output;

  // The same command, with the service address replaced by port 1 on the loopback, where nothing
  // is expected to listen. The find succeeds because Phone always puts serviceAddress among its
  // arguments.
  auto args = Phone("PS4", {"--pin", "0000"});
  const std::string nowhere = "127.0.0.1:1";
  *std::find(args.begin(), args.end(), serviceAddress) = nowhere;
  const auto unreachable = Testing::Run(args, dir / "unreachable.txt", 20s);
  EXPECT_EQ(unreachable.status, 1) << unreachable.output;
  EXPECT_NE(unreachable.output.find("companion: error: could not reach the pairing service at https://" + nowhere),
            std::string::npos)
      << unreachable.output;
  // Holds in two cases: no store was created, or one exists without the pairing's key.
  EXPECT_FALSE(std::filesystem::exists(dir / "phone" / "preferences.sqlite3") &&
               FileText(dir / "phone" / "preferences.sqlite3").find("HaldorCompanionPairingInfos") !=
                   std::string::npos);
}

// One way for the pairing service to be unusable, with the message and the hint the phone must
// print for it.
struct ServiceFault {
  const char* name;
  std::vector<std::string> service;  // the pairing service's flags
  bool trusted;                      // the phone gets --ca-file
  // Must contain the word ADDRESS, which the test replaces with the service's real address:
  // without it, find returns npos and replace throws.
  const char* said;                  // the error line, after "companion: error: "
  const char* hint;                  // a piece of the hint
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's raw bytes.
void PrintTo(const ServiceFault& p_fault, std::ostream* p_out) { *p_out << p_fault.name; }

// Separate from PhoneCommand, whose SetUp starts a service with fixed flags, while here each row
// brings its own.
class PairingServiceFault : public ::testing::TestWithParam<ServiceFault> {};

// Fault pinned: a pairing service the phone could not use printed libcurl's own line ("SSL
// certificate problem: ...") and then "answered UnknownError", whatever the cause.
TEST_P(PairingServiceFault, IsToldInOneLineWithWhatToDo) {
  const ServiceFault& fault = GetParam();
  Testing::TempDir dir;
  std::vector<std::string> serviceArgs{"pairing-service", "--port", "0", "--cert-dir", (dir / "ca").string()};
  serviceArgs.insert(serviceArgs.end(), fault.service.begin(), fault.service.end());
  Testing::Process service(serviceArgs, dir / "service.txt");
  const auto address = service.WaitFor("pairing service on https://([0-9.:]+)", 10s);
  ASSERT_TRUE(address) << service.Output();
  {
    // The inner scope closes the file, so its text is on disk before the phone starts. The short
    // timeout lets the row whose service never answers end well within the 20 s the run is given.
    std::ofstream settings(dir / "settings.toml");
    settings << "[pairing]\ntimeout = 1\n";
  }
  std::vector<std::string> args{"--settings", (dir / "settings.toml").string(),
                                "--data",     (dir / "phone").string(),
                                "phone",      "--console",
                                "XB1",        "--pin",
                                "1234",       "--service",
                                *address};
  // Left out, the phone has no reason to trust the service's own authority, which is the whole of
  // the Untrusted row.
  if (fault.trusted) args.insert(args.end(), {"--ca-file", (dir / "ca" / "ca.pem").string()});
  const auto run = Testing::Run(args, dir / "phone.txt", 20s);
  EXPECT_EQ(run.status, 1) << run.output;
  std::string said = fault.said;
  said.replace(said.find("ADDRESS"), 7, *address);
  // Matching across the line break proves that the message is a single line with the hint directly
  // after it.
  EXPECT_NE(run.output.find("companion: error: " + said + "\ncompanion: hint: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(fault.hint), std::string::npos) << run.output;
  // libcurl's words are in the log, not on the terminal.
  EXPECT_EQ(run.output.find("SSL"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("UnknownError"), std::string::npos) << run.output;
  // A missing log fails here too, because FileText then returns an empty string.
  EXPECT_NE(FileText(dir / "state" / "companion" / "logs" / "phone.log").find("[error]"), std::string::npos);
}

// Untrusted and SelfSigned expect the same message but different hints: in the first the phone was
// given no authority file, in the second it has one that does not vouch for the certificate. The
// names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, PairingServiceFault,
    ::testing::Values(ServiceFault{"Untrusted",
                                   {},
                                   false,
                                   "the pairing service's certificate at https://ADDRESS is not trusted",
                                   "pass --ca-file"},
                      ServiceFault{"SelfSigned",
                                   {"--certificate", "self-signed"},
                                   true,
                                   "the pairing service's certificate at https://ADDRESS is not trusted",
                                   "pairing.ca_file"},
                      ServiceFault{"WrongHost",
                                   {"--certificate", "wrong-host"},
                                   true,
                                   "the pairing service's certificate is for another host name than ADDRESS",
                                   "--service"},
                      ServiceFault{
                          "Expired",
                          {"--certificate", "expired"},
                          true,
                          "the pairing service's certificate at https://ADDRESS has expired (or is not valid yet)",
                          "current certificate"},
                      ServiceFault{"Timeout",
                                   {"--fault", "no-answer"},
                                   true,
                                   "the pairing service at https://ADDRESS did not answer in time",
                                   "pairing.timeout"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// Fault pinned: Ctrl-C or SIGTERM killed `stream` and `phone` on the spot: no summary, and the
// console noticed only after 5 s of silence.
TEST_F(PhoneCommand, SigtermEndsThePhoneAndTheStreamCleanlyWithTheirSummary) {
  auto console = StartConsole("PS4", "0", "out");
  ASSERT_EQ(pin.size(), 4u) << console->Output();
  // Without --seconds only the signal can end this run. The pattern awaited next demands a frame
  // count that does not start with 0, so the signal arrives after audio was sent and the summary
  // has something to report.
  Testing::Process phone(Phone("PS4", {"--pin", pin}), dir / "phone.txt");
  // The pairing service was used: its latency joins the status line once its first ping answered.
  ASSERT_TRUE(phone.WaitFor("level \\[.* \\| [1-9][0-9]* frames.* \\| pairing service [0-9]+ ms", 10s))
      << phone.Output();
  phone.Signal(SIGTERM);
  EXPECT_EQ(phone.Wait(5s), 0) << phone.Output();
  EXPECT_NE(phone.Output().find("ended: stopped by SIGTERM"), std::string::npos) << phone.Output();
  EXPECT_TRUE(phone.WaitFor("sent [1-9][0-9]* frames, [1-9][0-9]* samples", 1s)) << phone.Output();
  // Told, not timed out: the console hears the phone leave at once.
  EXPECT_TRUE(console->WaitFor("phone 1 disconnected", 3500ms)) << console->Output();

  // A console with a fixed code and no pairing service, since stream is given the host, port and
  // code directly. It has its own data and output directories, as the first console may still be
  // running.
  Testing::Process clear({"--data", (dir / "clear").string(), "console", "--platform", "PS4", "--port", "0", "--code",
                          "CLEARCODE9", "--out", (dir / "clear-out").string(), "--seconds", "30"},
                         dir / "clear.txt");
  const auto clearPort = clear.WaitFor("listening on port ([0-9]+)", 5s);
  ASSERT_TRUE(clearPort) << clear.Output();
  Testing::Process stream({"--data", (dir / "stream").string(), "stream", "--host", "127.0.0.1", "--port", *clearPort,
                           "--platform", "PS4", "--code", "CLEARCODE9"},
                          dir / "stream.txt");
  ASSERT_TRUE(stream.WaitFor("level \\[.* \\| [1-9][0-9]* frames", 10s)) << stream.Output();
  // SIGINT is what Ctrl-C sends, so the two commands together cover both signals.
  stream.Signal(SIGINT);
  EXPECT_EQ(stream.Wait(5s), 0) << stream.Output();
  EXPECT_NE(stream.Output().find("ended: stopped by SIGINT"), std::string::npos) << stream.Output();
  EXPECT_TRUE(stream.WaitFor("sent [1-9][0-9]* frames", 1s)) << stream.Output();
  EXPECT_TRUE(clear.WaitFor("phone 1 disconnected", 3500ms)) << clear.Output();
}

}  // namespace
