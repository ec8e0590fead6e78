// Codes and keys from a private keys file or the environment instead of the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "cli/Secrets.h"
#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

// The table of bad files below spells this same code out in its texts. Change both together, or
// the check that no error message contains it would pass without testing anything.
constexpr const char* kCode = "K33PTH1SS3CR3T";
constexpr const char* kEncKey = "ZW5jLWtleS1lbmMta2V5LWVuYy1rZXktZW5jLWtleS0=";
constexpr const char* kAuthKey = "YXM7wI9ySAefNBO8qG7wVCrnDGP9kG4tDGonRKT2iT9=";

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// mode changes. The explicit chmod gives exactly p_mode whatever the umask is, which the cases
// with group or other bits depend on.
std::filesystem::path KeysFile(const Testing::TempDir& p_dir, mode_t p_mode, const std::string& p_text) {
  auto path = p_dir / "keys.env";
  std::ofstream(path) << p_text;
  ::chmod(path.c_str(), p_mode);
  return path;
}

// Holds the three values a command would have taken from its flags. A test sets one beforehand to
// play a flag that was given; an empty one is still to be filled.
class Secrets : public ::testing::Test {
 protected:
  // The environment belongs to the whole test process and is also copied into every child that
  // Process starts, so a variable left set would reach later tests.
  ~Secrets() override {
    ::unsetenv(Cli::kCodeVariable);
    ::unsetenv(Cli::kEncKeyVariable);
    ::unsetenv(Cli::kAuthKeyVariable);
  }
  Testing::TempDir dir;
  std::string code, encKey, authKey;
  // Hands out pointers to the fixture's own strings, so what FillSecrets fills in shows up
  // directly in code, encKey and authKey.
  Cli::SecretFields Fields() { return {&code, &encKey, &authKey}; }
};

// Fault: codes and keys could only be given as flags, visible to every user in the process list.
TEST_F(Secrets, APrivateFileFillsWhatNoFlagGave) {
  // The text mixes the accepted forms: a comment, a blank line, a bare value, and a quoted value
  // with spaces around the equals sign, which must arrive without its quotes.
  const auto file = KeysFile(dir, 0600,
                             std::string("# the console's pairing\nCOMPANION_CODE=") + kCode +
                                 "\nCOMPANION_ENC_KEY = \"" + kEncKey + "\"\n\nCOMPANION_AUTH_KEY=" + kAuthKey + "\n");
  authKey = "given-as-a-flag";
  std::vector<std::string> sources;
  ASSERT_TRUE(Testing::Succeeded(Cli::FillSecrets(file.string(), Fields(), &sources)));
  EXPECT_EQ(code, kCode);
  EXPECT_EQ(encKey, kEncKey);
  EXPECT_EQ(authKey, "given-as-a-flag");
  // Only the code and the encryption key came from the file; the authentication key was already
  // set, so it adds no source line.
  ASSERT_EQ(sources.size(), 2u);
  for (const auto& line : sources) EXPECT_EQ(line.find(kCode), std::string::npos);
}

TEST_F(Secrets, TheEnvironmentFillsWhatTheFileLeftOut) {
  // Mode 0400 shows that a file its owner can only read is accepted too.
  const auto file = KeysFile(dir, 0400, std::string("COMPANION_CODE=") + kCode + "\n");
  ::setenv(Cli::kCodeVariable, "from-the-environment", 1);
  ::setenv(Cli::kEncKeyVariable, kEncKey, 1);
  ASSERT_TRUE(Testing::Succeeded(Cli::FillSecrets(file.string(), Fields())));
  EXPECT_EQ(code, kCode);  // the file wins over the environment
  EXPECT_EQ(encKey, kEncKey);
  // Given by neither source, this key stays empty, and the call succeeds all the same:
  // completeness is not checked here.
  EXPECT_EQ(authKey, "");
}

// One refused file: how it is made, and a part of the message that the refusal must contain.
struct BadFile {
  const char* name;
  mode_t mode;
  const char* text;
  const char* message;
};

void PrintTo(const BadFile& p_file, std::ostream* p_out) { *p_out << p_file.name; }

// Secrets is a plain fixture, so the parameter comes in through WithParamInterface instead of
// TestWithParam.
class BadKeysFile : public Secrets, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadKeysFile, IsRefusedWithAReasonAndNoValue) {
  const auto file = KeysFile(dir, GetParam().mode, GetParam().text);
  const Engine::Outcome filled = Cli::FillSecrets(file.string(), Fields());
  const std::string& error = filled.reason();
  EXPECT_FALSE(filled);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // The reason may name the file and the line but must not quote the content, even where the bad
  // line is nothing but the code.
  EXPECT_EQ(error.find(kCode), std::string::npos) << error;
  EXPECT_EQ(code, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadKeysFile,
    ::testing::Values(BadFile{"ReadableByTheGroup", 0640, "COMPANION_CODE=K33PTH1SS3CR3T\n", "mode 0640"},
                      BadFile{"ReadableByAll", 0644, "COMPANION_CODE=K33PTH1SS3CR3T\n", "chmod 600"},
                      BadFile{"WritableByAll", 0602, "COMPANION_CODE=K33PTH1SS3CR3T\n", "other users"},
                      BadFile{"UnknownName", 0600, "CODE=K33PTH1SS3CR3T\n", "keys.env:1: expected COMPANION_CODE"},
                      BadFile{"NoEquals", 0600, "# fine\nK33PTH1SS3CR3T\n", "keys.env:2"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(Secrets, AMissingFileIsRefused) {
  const Engine::Outcome filled = Cli::FillSecrets((dir / "none").string(), Fields());
  const std::string& error = filled.reason();
  EXPECT_FALSE(filled);
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// End to end: a console and a phone in separate processes, the code only in a private file and
// in the environment; it appears in neither command's output.
TEST_F(Secrets, AConsoleAndAPhoneLinkUpWithTheCodeOffTheCommandLine) {
  const auto file = KeysFile(dir, 0600, std::string("COMPANION_CODE=") + kCode + "\n");
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number is
  // then read from the console's output.
  Testing::Process console({"--data", (dir / "data").string(), "console", "--platform", "PS4", "--port", "0",
                            "--keys-file", file.string(), "--out", (dir / "out").string(), "--seconds", "8"},
                           dir / "console.txt");
  const auto port = console.WaitFor("listening on port ([0-9]+)", 5s);
  ASSERT_TRUE(port) << console.Output();
  // The phone gets the code through its environment alone and the console through its file alone,
  // so a link proves that both ways deliver the same value.
  const auto phone = Testing::Run({"--data", (dir / "data").string(), "stream", "--host", "127.0.0.1", "--port", *port,
                                   "--platform", "PS4", "--seconds", "1.5"},
                                  dir / "phone.txt", 10s, {std::string("COMPANION_CODE=") + kCode});
  EXPECT_EQ(phone.status, 0) << phone.output;
  EXPECT_NE(phone.output.find("link up"), std::string::npos) << phone.output;
  EXPECT_NE(phone.output.find("using COMPANION_CODE from the environment"), std::string::npos) << phone.output;
  // Ends the console before its 8 seconds are up. Its output is checked only after Wait, when
  // nothing more can be added to it.
  console.Signal(SIGTERM);
  EXPECT_EQ(console.Wait(5s), 0);
  EXPECT_NE(console.Output().find("phone 1 connected"), std::string::npos) << console.Output();
  EXPECT_EQ(console.Output().find(kCode), std::string::npos);
  EXPECT_EQ(phone.output.find(kCode), std::string::npos);
}

TEST_F(Secrets, TheCommandRefusesAnOpenKeysFileWithExitStatus2) {
  const auto file = KeysFile(dir, 0644, std::string("COMPANION_CODE=") + kCode + "\n");
  const auto run =
      Testing::Run({"stream", "--host", "127.0.0.1", "--port", "9", "--platform", "PS4", "--keys-file", file.string()},
                   dir / "out.txt", 5s);
  // Status 2 stands for a usage error here; the keys file is rejected although the code inside it
  // is well formed.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("companion: error: --keys-file"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("chmod 600"), std::string::npos) << run.output;
}

// Fault: a code given as a flag (visible in the process list) was taken without a word.
TEST_F(Secrets, AFlagGivenSecretIsWarnedAboutOnceAndPointsToTheSaferWays) {
  // A value present before anything was filled in counts as given by flag. The warning must name
  // the alternatives without repeating the value, and must be empty once no field is set.
  code = "given-as-a-flag";
  const std::string warning = Cli::FlagSecretsWarning(Fields());
  EXPECT_NE(warning.find("--keys-file"), std::string::npos) << warning;
  EXPECT_NE(warning.find(Cli::kCodeVariable), std::string::npos) << warning;
  EXPECT_EQ(warning.find("given-as-a-flag"), std::string::npos) << warning;
  code.clear();
  EXPECT_TRUE(Cli::FlagSecretsWarning(Fields()).empty());

  Testing::Process stream({"--data", (dir / "data").string(), "stream", "--host", "127.0.0.1", "--port", "9",
                           "--platform", "XB1", "--code", "FLAGCODE1"},
                          dir / "stream.txt");
  EXPECT_EQ(stream.Wait(10s), 2) << stream.Output();  // no keys: a usage error, after the warning
  const std::string output = stream.Output();
  const auto first = output.find("given as a flag can be read by every user");
  ASSERT_NE(first, std::string::npos) << output;
  // Searching again from just after the first hit finds any second warning, so this pins that it
  // is printed once.
  EXPECT_EQ(output.find("given as a flag", first + 1), std::string::npos) << output;
  EXPECT_EQ(output.find("FLAGCODE1"), std::string::npos) << output;
}

}  // namespace
