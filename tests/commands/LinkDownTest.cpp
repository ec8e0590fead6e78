// Every way the phone's link goes down is told with its reason: `companion stream` against a
// `companion console` in another process, and `companion console` with no pairing service.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <regex>

#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kCode = "RIGHTCODE42";

// A loopback UDP port nothing listens on (bound, read, released).
int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // port 0 when it fails
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

struct Failure {
  const char* name;
  const char* code;    // the phone's connection code
  bool console;        // a console runs
  int signal;          // sent to the console once the link is up; 0: none
  const char* reason;  // what follows "link down: "
  int status;          // the phone's exit status
};

void PrintTo(const Failure& p_failure, std::ostream* p_out) { *p_out << p_failure.name; }

class LinkDown : public ::testing::TestWithParam<Failure> {};

// Fault: the transport dropped the library's disconnect reason, so every failure printed a bare
// "link down" whatever had happened.
TEST_P(LinkDown, IsPrintedWithItsReason) {
  const Failure& failure = GetParam();
  Testing::TempDir dir;
  std::unique_ptr<Testing::Process> console;
  std::string port = std::to_string(FreeUdpPort());
  if (failure.console) {
    console = std::make_unique<Testing::Process>(
        std::vector<std::string>{"--data", (dir / "console").string(), "console", "--platform", "PS4", "--port", "0",
                                 "--code", kCode, "--out", (dir / "out").string(), "--seconds", "20"},
        dir / "console.txt");
    const auto bound = console->WaitFor("listening on port ([0-9]+)", 5s);
    ASSERT_TRUE(bound) << console->Output();
    port = *bound;
  }
  Testing::Process phone({"--data", (dir / "phone").string(), "stream", "--host", "127.0.0.1", "--port", port,
                          "--platform", "PS4", "--code", failure.code, "--seconds", "15"},
                         dir / "phone.txt");
  ASSERT_TRUE(phone.WaitFor("connecting to 127\\.0\\.0\\.1:" + port, 5s)) << phone.Output();
  if (failure.signal != 0) {
    ASSERT_TRUE(phone.WaitFor("link up", 5s)) << phone.Output();
    console->Signal(failure.signal);
  }
  const std::string expected = "link down: " + std::string(failure.reason);
  const auto said = phone.WaitFor(expected, 9s);
  EXPECT_TRUE(said) << phone.Output();
  if (failure.signal == SIGSTOP) console->Signal(SIGKILL);
  EXPECT_EQ(phone.Wait(5s), failure.status) << phone.Output();
  // The order the link went through: asked for, then (when it came) up, then down.
  const std::string output = phone.Output();
  const auto connecting = output.find("connecting to");
  const auto up = output.find("link up");
  const auto down = output.find("link down: ");
  EXPECT_LT(connecting, down);
  if (failure.signal != 0) {
    EXPECT_LT(connecting, up);
    EXPECT_LT(up, down);
  } else {
    EXPECT_EQ(up, std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, LinkDown,
    ::testing::Values(Failure{"WrongCode", "WRONGCODE", true, 0, "the console refused the connection code", 1},
                      Failure{"NoConsole", kCode, false, 0,
                              "the console at 127\\.0\\.0\\.1 answers, but nothing listens on port [0-9]+", 1},
                      Failure{"ConsoleCloses", kCode, true, SIGTERM, "the console closed the link", 0},
                      Failure{"Silence", kCode, true, SIGSTOP, "timed out after 5 s of silence", 1}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// Fault pinned: a console that went silent mid-stream (killed) ended the phone with status 0 and a
// summary that counted the audio handed to the library as sent; the console had it or not.
TEST(LinkLostMidStream, ExitsOneWithTheReasonAndTellsWhatTheConsoleAcknowledged) {
  Testing::TempDir dir;
  Testing::Process console({"--data", (dir / "console").string(), "console", "--platform", "PS4", "--port", "0",
                            "--code", kCode, "--out", (dir / "out").string(), "--seconds", "20"},
                           dir / "console.txt");
  const auto port = console.WaitFor("listening on port ([0-9]+)", 5s);
  ASSERT_TRUE(port) << console.Output();
  Testing::Process phone({"--data", (dir / "phone").string(), "stream", "--host", "127.0.0.1", "--port", *port,
                          "--platform", "PS4", "--code", kCode, "--mic", "tone", "--seconds", "15"},
                         dir / "phone.txt");
  ASSERT_TRUE(phone.WaitFor("MIC_ON", 5s)) << phone.Output();
  ASSERT_TRUE(phone.WaitFor("level .* [1-9][0-9]* samples", 5s)) << phone.Output();
  console.Signal(SIGSTOP);
  EXPECT_EQ(phone.Wait(12s), 1) << phone.Output();
  console.Signal(SIGKILL);
  const std::string output = phone.Output();
  EXPECT_NE(output.find("companion: error: the link with the console was lost: timed out after 5 s of silence"),
            std::string::npos)
      << output;
  // Handed over and acknowledged: the console stopped acknowledging 5 s before the end.
  const std::regex summary("sent [0-9]+ frames, ([0-9]+) samples; the console acknowledged ([0-9]+) samples");
  std::smatch counts;
  ASSERT_TRUE(std::regex_search(output, counts, summary)) << output;
  EXPECT_GT(std::stoll(counts[2]), 0);
  EXPECT_LT(std::stoll(counts[2]), std::stoll(counts[1]));
}

// Fault pinned: a stream whose encryption key is not the console's wrote "Padding is invalid"
// for every message of the console and exited 0 though it had opened none.
TEST(WrongKey, LogsTheFirstFailureInFullAndExitsOne) {
  Testing::TempDir dir;
  const std::string authKey = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=";
  Testing::Process console({"--data",
                            (dir / "console").string(),
                            "console",
                            "--platform",
                            "XB1",
                            "--port",
                            "0",
                            "--code",
                            kCode,
                            "--enc-key",
                            "QkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkI=",
                            "--auth-key",
                            authKey,
                            "--out",
                            (dir / "out").string(),
                            "--seconds",
                            "20",
                            "--mic-on-after",
                            "0.1",
                            "--mic-off-after",
                            "0.2"},
                           dir / "console.txt");
  const auto port = console.WaitFor("listening on port ([0-9]+)", 5s);
  ASSERT_TRUE(port) << console.Output();
  const auto run =
      Testing::Run({"--data", (dir / "phone").string(), "stream", "--host", "127.0.0.1", "--port", *port, "--platform",
                    "XB1", "--code", kCode, "--enc-key", "Q0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0M=", "--auth-key",
                    authKey, "--seconds", "2"},
                   dir / "phone.txt", 15s);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("companion: error: no message of the console could be opened"), std::string::npos)
      << run.output;
  // The console's ASSIGN, CALIBRATION_NEW, MIC_ON and MIC_OFF each fail; one line says so in full.
  std::size_t lines = 0;
  for (std::size_t at = run.output.find("Padding is invalid"); at != std::string::npos;
       at = run.output.find("Padding is invalid", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << run.output;
}

// Fault: with no pairing service running, the console said "the pairing service answered
// UnknownError" though nothing had answered.
TEST(ConsoleWithoutService, SaysItCouldNotReachTheServiceAndHowToStartOne) {
  Testing::TempDir dir;
  const std::string service = "127.0.0.1:" + std::to_string(FreeUdpPort());
  const auto run = Testing::Run({"--data", (dir / "data").string(), "console", "--port", "0", "--service", service,
                                 "--out", (dir / "out").string()},
                                dir / "out.txt", 20s);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("companion: error: could not reach the pairing service at https://" + service),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("companion pairing-service --port"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("answered UnknownError"), std::string::npos) << run.output;
}

}  // namespace
