// The command line's policy, pinned by a table: exit status 2 and "companion: error: ..." for
// every wrong command line (the parser's own errors escaped as 105, 106 and 109, and a number
// that did not parse was said to be "not in range"), 1 for a job that failed (a demo whose
// report could not be written exited 0), 0 for success; options checked before any work
// starts (a missing or non-WAV microphone file, an address that is none); console names in any
// case; --settings before or after the command; and no engine info line without --verbose.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/BuildInfo.h"
#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

// The executable with p_args in a home of its own (no user settings, no user data): its exit
// status and everything it wrote, stdout and stderr in order.
Testing::Finished RunCompanion(const std::vector<std::string>& p_args, const Testing::TempDir& p_home) {
  // The home, settings, data and temporary folders all lie under p_home, so runs do not share
  // state with each other or with the user's account. The COMPANION_ names are listed as well, so
  // that values exported in the shell that runs the tests do not steer the command. The 20 seconds
  // bound a command that hangs.
  return Testing::Run(
      p_args, p_home / "output.txt", std::chrono::seconds(20),
      {"HOME=" + p_home.path().string(), "XDG_CONFIG_HOME=" + (p_home / "config").string(),
       "XDG_DATA_HOME=" + (p_home / "data").string(), "TMPDIR=" + p_home.path().string(),
       "COMPANION_CONFIG=", "COMPANION_DATA_DIR=", "COMPANION_CODE=", "COMPANION_ENC_KEY=", "COMPANION_AUTH_KEY="});
}

// The first "companion: error: ..." line, or "".
std::string FirstErrorLine(const std::string& p_output) {
  // Reads line by line through the merged output, so the result is the earliest error whichever
  // stream it was written to.
  std::istringstream lines(p_output);
  for (std::string line; std::getline(lines, line);) {
    // The prefix has to open the line; the same words further along a line do not count. The whole
    // line is returned, prefix included, which is why the tables spell it out.
    if (line.starts_with("companion: error: ")) return line;
  }
  return {};
}

// {dir}: the test's own folder; {wav}: a WAV file; {text}: a file that is no WAV file;
// {settings}: a valid settings file.
std::string Expand(std::string p_text, const Testing::TempDir& p_dir) {
  // Built anew on every call because three of the four values depend on the test's own folder. The
  // names are replaced one after another in this order.
  const std::pair<const char*, std::string> names[] = {{"{dir}", p_dir.path().string()},
                                                       {"{wav}", COMPANION_VOICE_FILE},
                                                       {"{text}", (p_dir / "notes.txt").string()},
                                                       {"{settings}", (p_dir / "settings.toml").string()}};
  for (const auto& [name, value] : names) {
    // The search resumes behind the inserted value, so a value that contained its own name could
    // not loop forever. With the folder /tmp/a, "{dir}/none.toml" becomes "/tmp/a/none.toml"; text
    // without any of the names comes back unchanged.
    for (std::size_t at = p_text.find(name); at != std::string::npos; at = p_text.find(name, at + value.size())) {
      p_text.replace(at, std::string(name).size(), value);
    }
  }
  return p_text;
}

// One command line and its expected outcome. Both the arguments and the error line may use the
// names that Expand replaces.
struct Row {
  // Becomes the last part of the gtest name, so it must be unique within the table and made of
  // letters, digits or underscores.
  const char* name;
  // The arguments after the program's name, one element each; no shell splits or unquotes them.
  std::vector<std::string> args;
  // The exact exit status: 2 for a command line that is refused, 1 for work that was started and
  // failed, 0 for success.
  int status;
  std::string firstErrorLine;  // the first error line, exactly ("" for none)
};

// gtest finds this by argument-dependent lookup, so it has to stay in Row's namespace. Without it
// a failing test would print the struct as raw bytes.
void PrintTo(const Row& p_row, std::ostream* p_out) { *p_out << p_row.name; }

// Needs no members: each test makes its own folder, so rows can run alone or in any order.
class CommandLine : public ::testing::TestWithParam<Row> {};

// Runs one row in a fresh folder and compares the exit status and the first error line. The same
// folder expands the arguments and the expected line, so a path quoted in a message matches the
// one that was passed in.
TEST_P(CommandLine, ExitsWithItsStatusAndFirstErrorLine) {
  Testing::TempDir dir;
  // Each stream is a temporary that closes at the end of its statement, so the content is on disk
  // before the command starts. This plain file serves two purposes: it is a microphone file of the
  // wrong format, and a path such as "{text}/out" cannot be created because its parent is no
  // folder.
  std::ofstream(dir / "notes.txt") << "not a sound";
  // A small valid file, so rows that pass --settings get past its checks and go on to run the
  // command.
  std::ofstream(dir / "settings.toml") << "[pairing]\ntimeout = 15\n";
  std::vector<std::string> args;
  for (const auto& arg : GetParam().args) args.push_back(Expand(arg, dir));
  const Testing::Finished ran = RunCompanion(args, dir);

  // An empty status means the run did not end by itself in time. This has to stop the test, since
  // the next line dereferences the status.
  ASSERT_TRUE(ran.status.has_value()) << "killed after 20 s\n" << ran.output;
  EXPECT_EQ(*ran.status, GetParam().status) << ran.output;
  // Compares the full line, so a change in wording fails here. Rows with an empty expectation
  // demand that no error line was written at all, which also catches a command that reports an
  // error and still exits 0.
  EXPECT_EQ(FirstErrorLine(ran.output), Expand(GetParam().firstErrorLine, dir)) << ran.output;
  // Quiet by default: the engine's info lines only with --verbose.
  EXPECT_EQ(ran.output.find("[info]"), std::string::npos) << ran.output;
}

using Args = std::vector<std::string>;

// Rows are grouped by command. For example, "demo --seconds 5000" must exit with 2 and name the
// allowed range, 0.5 to 3600, while "demo --seconds 1 --fast" must run and exit with 0. Rows that
// really run keep --seconds at 1 or below to stay far from the 20 second limit, and those that
// listen use port 0, which lets the system pick a free port so that parallel tests do not collide.
// The function at the end turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Companion, CommandLine,
    ::testing::Values(
        Row{"NoCommand", {}, 2, "companion: error: a command is required"},
        Row{"UnknownCommand", {"sing"}, 2, "companion: error: there is no command \"sing\""},
        Row{"Help", {"help"}, 0, ""}, Row{"HelpOfACommand", {"help", "console"}, 0, ""},
        Row{"HelpOfNoCommand", {"help", "sing"}, 2, "companion: error: there is no command \"sing\""},
        Row{"HelpFlag", {"stream", "--help"}, 0, ""},
        Row{"MissingSettingsBefore",
            {"--settings", "{dir}/none.toml", "demo"},
            2,
            "companion: error: --settings: no such file {dir}/none.toml"},
        Row{"MissingSettingsAfter",
            {"demo", "--settings", "{dir}/none.toml"},
            2,
            "companion: error: --settings: no such file {dir}/none.toml"},
        // demo
        Row{"DemoSecondsNotANumber",
            {"demo", "--seconds", "abc"},
            2,
            "companion: error: --seconds: abc is not a number"},
        Row{"DemoSecondsOutOfRange",
            {"demo", "--seconds", "5000"},
            2,
            "companion: error: --seconds: 5000 is not within 0.5 to 3600"},
        Row{"DemoUnknownConsole",
            {"demo", "--platform", "xbox"},
            2,
            "companion: error: --platform: xbox is not a console: XB1, PS4, PS5 or Switch"},
        Row{"DemoUnknownFlag", {"demo", "--loud"}, 2, "companion: error: --loud is not an option of companion demo"},
        Row{"DemoMissingMicFile",
            {"demo", "--mic", "file:{dir}/none.wav"},
            2,
            "companion: error: --mic: {dir}/none.wav: no such file"},
        Row{"DemoMicNotWav", {"demo", "--mic", "{text}"}, 2, "companion: error: --mic: {text}: not a WAV file"},
        Row{"DemoMicNone",
            {"demo", "--mic", "none"},
            2,
            "companion: error: --mic: the demo needs a microphone that records: tone, default (or sdl) or file:PATH"},
        Row{"DemoTone", {"demo", "--seconds", "1", "--fast", "--mic", "tone"}, 0, ""},
        Row{"DemoOutUnwritable",
            {"demo", "--seconds", "1", "--fast", "--out", "{text}/out"},
            1,
            "companion: error: cannot write the recording and report to {text}/out: Not a directory"},
        Row{"DemoLowerCaseConsoleAndSettingsAfter",
            {"demo", "--seconds", "1", "--fast", "--platform", "ps4", "--mic", "file:{wav}", "--settings",
             "{settings}"},
            0,
            ""},
        Row{"DemoSettingsBefore",
            {"--settings", "{settings}", "demo", "--seconds", "1", "--fast", "--out", "{dir}/out"},
            0,
            ""},
        // stream
        Row{"StreamWithoutHost",
            {"stream", "--port", "9050", "--code", "C", "--platform", "PS4"},
            2,
            "companion: error: --host is required"},
        Row{"StreamHostNotAnAddress",
            {"stream", "--host", "console.local", "--port", "9050", "--code", "C", "--platform", "PS4"},
            2,
            "companion: error: --host: console.local is not a numeric IP address"},
        Row{"StreamPortNotANumber",
            {"stream", "--host", "127.0.0.1", "--port", "abc", "--code", "C", "--platform", "PS4"},
            2,
            "companion: error: --port: abc is not a number"},
        Row{"StreamPortNotWhole",
            {"stream", "--host", "127.0.0.1", "--port", "90.5", "--code", "C", "--platform", "PS4"},
            2,
            "companion: error: --port: 90.5 is not a whole number"},
        Row{"StreamPortOutOfRange",
            {"stream", "--host", "127.0.0.1", "--port", "70000", "--code", "C", "--platform", "PS4"},
            2,
            "companion: error: --port: 70000 is not within 1 to 65535"},
        Row{"StreamUnknownMic",
            {"stream", "--host", "127.0.0.1", "--port", "9050", "--code", "C", "--platform", "PS4", "--mic", "laser"},
            2,
            "companion: error: --mic: \"laser\" is not a microphone: use default (or sdl), tone, file:PATH or none"},
        Row{"StreamMissingMicFile",
            {"stream", "--host", "127.0.0.1", "--port", "9050", "--code", "C", "--platform", "PS4", "--mic",
             "file:{dir}/none.wav"},
            2,
            "companion: error: --mic: {dir}/none.wav: no such file"},
        Row{"StreamMicNotWav",
            {"stream", "--host", "127.0.0.1", "--port", "9050", "--code", "C", "--platform", "PS4", "--mic",
             "file:{text}"},
            2,
            "companion: error: --mic: {text}: not a WAV file"},
        Row{"StreamXb1WithoutKeys",
            {"stream", "--host", "127.0.0.1", "--port", "9050", "--code", "C", "--platform", "xb1"},
            2,
            "companion: error: XB1 needs --enc-key and --auth-key, each the Base64 of 32 bytes"},
        Row{"StreamNoConsole",
            {"stream", "--host", "127.0.0.1", "--port", "9", "--code", "C", "--platform", "ps5", "--mic", "none",
             "--seconds", "1"},
            1,
            "companion: error: no link with the console at 127.0.0.1:9: the console at 127.0.0.1 answers, but nothing "
            "listens on port 9: the game is not waiting for phones (open its microphone menu), or a firewall closes "
            "the port"},
        // console
        Row{"ConsoleWithoutOut",
            {"console", "--port", "0", "--platform", "PS4", "--code", "C", "--seconds", "0.2"},
            0,
            ""},
        Row{"ConsoleLocalIpNotAnAddress",
            {"console", "--out", "{dir}/out", "--local-ip", "my-pc"},
            2,
            "companion: error: --local-ip: my-pc is not a numeric IP address (or auto)"},
        Row{"ConsoleMaxPhonesOutOfRange",
            {"console", "--out", "{dir}/out", "--max-phones", "0"},
            2,
            "companion: error: --max-phones: 0 is not within 1 to 64"},
        Row{"ConsoleCalibrationNotANumber",
            {"console", "--out", "{dir}/out", "--calibration", "high"},
            2,
            "companion: error: --calibration: high is not a number"},
        Row{"ConsoleMissingCaFile",
            {"console", "--out", "{dir}/out", "--ca-file", "{dir}/ca.pem"},
            2,
            "companion: error: --ca-file: no such file {dir}/ca.pem"},
        Row{"ConsoleXb1CodeWithoutKeys",
            {"console", "--out", "{dir}/out", "--code", "C"},
            2,
            "companion: error: an XB1 link needs --enc-key and --auth-key, each the Base64 of 32 bytes"},
        Row{"ConsoleCodeRun",
            {"console", "--out", "{dir}/out", "--code", "C", "--platform", "switch", "--port", "0", "--seconds", "0.3"},
            0,
            ""},
        // pairing-service
        Row{"PairingUnknownFault",
            {"pairing-service", "--fault", "sometimes"},
            2,
            "companion: error: --fault: sometimes is not a fault: none, maintenance, forbidden, not-found, "
            "server-error, empty-body, malformed-json, bad-base64-result, bad-json-result, no-answer, "
            "redirect-to-http"},
        Row{"PairingPortNotANumber",
            {"pairing-service", "--port", "https"},
            2,
            "companion: error: --port: https is not a number"},
        Row{"PairingNegativeSeconds",
            {"pairing-service", "--seconds", "-1"},
            2,
            "companion: error: --seconds: -1 is not within 0 to 86400"},
        Row{"PairingRun", {"pairing-service", "--port", "0", "--seconds", "0.3"}, 0, ""},
        // phone
        Row{"PhoneWithoutConsole", {"phone", "--pin", "1234"}, 2, "companion: error: --console is required"},
        Row{"PhoneUnknownConsole",
            {"phone", "--console", "xbox"},
            2,
            "companion: error: --console: xbox is not a console: XB1, PS4, PS5 or Switch"},
        Row{"PhoneBadPin",
            {"phone", "--console", "ps4", "--pin", "12"},
            2,
            "companion: error: --pin must be the four digits the console shows"},
        Row{"PhoneMissingMicFile",
            {"phone", "--console", "PS4", "--mic", "file:{dir}/none.wav"},
            2,
            "companion: error: --mic: {dir}/none.wav: no such file"},
        Row{"PhonePortNotANumber",
            {"phone", "--console", "PS4", "--port", "x"},
            2,
            "companion: error: --port: x is not a number"},
        // udp-relay
        Row{"RelayWithoutTarget", {"udp-relay"}, 2, "companion: error: --to-port is required"},
        Row{"RelayLossOutOfRange",
            {"udp-relay", "--to-port", "9", "--loss", "2"},
            2,
            "companion: error: --loss: 2 is not within 0 to 1"},
        // run and screenshot: the app's own words, checked before anything opens
        Row{"RunUnknownScene",
            {"run", "--headless", "--scene", "MenuScene"},
            2,
            "companion: error: --scene: there is no scene \"MenuScene\": SplashScene, ConsoleSelectionScene, "
            "GameSelectionScene, PinScene, ConnectionScene, InGameScene, TutosScene, TestScene"},
        Row{"RunUnknownLanguage",
            {"run", "--headless", "--language", "KLINGON"},
            2,
            "companion: error: --language: KLINGON is not a language of the app: ENGLISH, FRENCH, GERMAN, ITALIAN, "
            "SPANISH, POLISH, JAPANESE, SIMPLIFIED CHINESE, TRADITIONAL CHINESE"},
        // A screen past the console selection links with the console picked there.
        Row{"RunPinSceneWithoutConsole",
            {"run", "--headless", "--scene", "PinScene"},
            2,
            "companion: error: --scene PinScene needs --console, the console picked before it"},
        Row{"RunHeadlessForASecond", {"run", "--headless", "--seconds", "0.5", "--mic", "tone"}, 0, ""},
        Row{"ScreenshotWithoutScene", {"screenshot", "{dir}/x.png"}, 2, "companion: error: --scene is required"},
        Row{"ScreenshotWithoutFile", {"screenshot", "--scene", "PinScene"}, 2, "companion: error: out is required"},
        Row{"ScreenshotBadSize",
            {"screenshot", "--scene", "PinScene", "--size", "1080by1920", "{dir}/x.png"},
            2,
            "companion: error: --size: 1080by1920 is not a size: WIDTHxHEIGHT in pixels, as 1080x1920"},
        Row{"ScreenshotTinySize",
            {"screenshot", "--scene", "PinScene", "--size", "8x8", "{dir}/x.png"},
            2,
            "companion: error: --size: 8x8: each side must be 64 to 8192 pixels"},
        Row{"ScreenshotNotPng",
            {"screenshot", "--scene", "PinScene", "{dir}/x.jpg"},
            2,
            "companion: error: {dir}/x.jpg does not end in .png"},
        Row{"ScreenshotLanguageInAnyCase",
            {"screenshot", "--scene", "PinScene", "--language", "traditional_chinese", "--size", "270x480",
             "{dir}/pin.png"},
            0,
            ""},
        Row{"ScreenshotInGameBadColour",
            {"screenshot", "--scene", "InGameScene", "--colour", "red", "{dir}/x.png"},
            2,
            "companion: error: --colour: red is not a colour: #RRGGBB in hexadecimal, as #FF5252"},
        Row{"ScreenshotInGameBadMic",
            {"screenshot", "--scene", "InGameScene", "--mic", "loud", "{dir}/x.png"},
            2,
            "companion: error: --mic: loud is not a microphone state: on, off or paused"},
        Row{"ScreenshotInGameOptionsOnAnotherScene",
            {"screenshot", "--scene", "PinScene", "--player", "Player 2", "{dir}/x.png"},
            2,
            "companion: error: --player, --colour and --mic picture the in-game screen: give them with --scene "
            "InGameScene"},
        // The in-game screen used to leave for the splash at once (no link), and the picture failed.
        Row{"ScreenshotInGameWithoutALink",
            {"screenshot", "--scene", "InGameScene", "--player", "Player 2", "--colour", "#ff5252", "--mic", "PAUSED",
             "--size", "270x480", "{dir}/ingame.png"},
            0,
            ""},
        Row{"ScreenshotUnwritable",
            {"screenshot", "--scene", "PinScene", "--size", "270x480", "{text}/pin.png"},
            1,
            "companion: error: cannot write {text}/pin.png"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// Looser than Row: it looks for pieces anywhere in the output instead of one exact line, which
// suits help texts and hints that follow an error.
struct Lines {
  const char* name;
  std::vector<std::string> args;
  int status;
  // Every piece is searched from the start of the output, so their order is not checked. Pieces
  // that must be adjacent go into one string with the line break inside it, as in the
  // MisspelledFlag row.
  std::vector<std::string> said;    // pieces of the output, each somewhere in it
  // Guards against a second, misleading message. After the mistyped "--consle", for instance, "is
  // required" must not appear, since the user did try to give that option.
  std::vector<std::string> unsaid;  // pieces that must not be in it
};

// Declared beside Lines for the same lookup as the overload for Row, so a failure shows the row's
// name.
void PrintTo(const Lines& p_lines, std::ostream* p_out) { *p_out << p_lines.name; }

// A class of its own because a parameterized fixture is tied to one parameter type, and Lines is
// not Row.
class UserLines : public ::testing::TestWithParam<Lines> {};

// Faults pinned: help and the README disagreed (no shared options in a command's help, a
// required option shown with a default, "not kept" for a demo folder that is kept), a mistyped
// flag or command got no hint ("--consle" answered "--console is required"), the parser's own
// sentences reached the user, libmpg123 wrote "Duh..." for a non-WAV file, "a XB1 phone".
TEST_P(UserLines, SayWhatHelpsAndNothingElse) {
  Testing::TempDir dir;
  // The header bytes and the text after the 0 (a std::string from the pointer stopped there).
  using namespace std::string_view_literals;
  // The sv suffix makes the literal's length count, so the zero byte and what follows it are
  // written. The space after \x00 matters as well: a hex escape takes in as many hex digits as
  // follow it. Binary mode keeps the bytes untouched.
  std::ofstream(dir / "noise.mp3", std::ios::binary) << "\xff\xfb\x90\x00 not a sound at all, but close"sv;
  std::vector<std::string> args;
  // Only the arguments are expanded. The said and unsaid pieces are searched as written, so a
  // "{dir}" in one of them would be looked for literally.
  for (const auto& arg : GetParam().args) args.push_back(Expand(arg, dir));
  const Testing::Finished ran = RunCompanion(args, dir);
  ASSERT_TRUE(ran.status.has_value()) << ran.output;
  EXPECT_EQ(*ran.status, GetParam().status) << ran.output;
  // The checks on pieces are expectations rather than assertions, so one run reports every missing
  // or unwanted piece.
  for (const std::string& piece : GetParam().said) EXPECT_NE(ran.output.find(piece), std::string::npos) << piece;
  for (const std::string& piece : GetParam().unsaid) EXPECT_EQ(ran.output.find(piece), std::string::npos) << piece;
  // The loops above print only the piece concerned; the whole output is added once here, and only
  // when something failed.
  if (::testing::Test::HasFailure()) std::cerr << ran.output;
}

// Has the form the key options ask for, the Base64 of 32 bytes: 44 characters with one padding
// sign, and 44 / 4 * 3 - 1 = 32. The AnXb1Phone row passes it as both keys, to get beyond the
// check of the options and reach the attempt to link.
const std::string kKey = "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=";

// Rows with status 2 check the hint or sentence given for a mistake, rows with 0 check help texts
// and the settings block, and the one with 1 checks how a failed link is worded. That last one
// gives valid keys and an address on loopback, so it fails while linking and not over its options.
INSTANTIATE_TEST_SUITE_P(
    Companion, UserLines,
    ::testing::Values(
        Lines{"MisspelledCommand", {"phon"}, 2, {"companion: hint: did you mean companion phone?"}, {}},
        Lines{"MisspelledHelpTopic", {"help", "consle"}, 2, {"did you mean companion help console?"}, {}},
        Lines{"MisspelledFlag",
              {"phone", "--consle", "XB1"},
              2,
              {"companion: error: --consle is not an option of companion phone\ncompanion: hint: did you mean "
               "--console?"},
              {"is required"}},
        Lines{"MisspelledFlagAfterAValue",
              {"phone", "--console", "XB1", "1234", "--pni"},
              2,
              {"--pni is not an option of companion phone", "did you mean --pin?"},
              {"were not expected"}},
        Lines{"StrayValue",
              {"phone", "--console", "XB1", "1234"},
              2,
              {"companion: error: companion phone does not take 1234"},
              {"not expected"}},
        Lines{
            "ValueMissing", {"phone", "--console"}, 2, {"--console needs a value: XB1|PS4|PS5|Switch"}, {"1 required"}},
        Lines{
            "CommandHelpNamesTheSharedOptions", {"help", "run"}, 0, {"--settings FILE", "--data DIR", "--verbose"}, {}},
        Lines{
            "RequiredOptionsShowNoDefault", {"stream", "--help"}, 0, {"--port INT:INTEGER REQUIRED"}, {"=0 REQUIRED"}},
        Lines{"DemoOutIsKept", {"help", "demo"}, 0, {"demo/last-run"}, {"not kept"}},
        Lines{"PairingServicePrintsABlockToPaste",
              {"pairing-service", "--port", "0", "--seconds", "0.2"},
              0,
              {"\n[pairing]\nhost = \"127.0.0.1:", "\nca_file = \""},
              {}},
        Lines{"NonWavMicrophoneWithoutDecoderNoise",
              {"phone", "--console", "XB1", "--mic", "file:{dir}/noise.mp3"},
              2,
              {"not a WAV file"},
              {"Duh", "Note:", "mpg123"}},
        Lines{"AnXb1Phone",
              {"stream", "--host", "127.0.0.1", "--port", "1", "--platform", "XB1", "--code", "C", "--enc-key", kKey,
               "--auth-key", kKey, "--seconds", "0.3"},
              1,
              {"as an XB1 phone"},
              {"a XB1"}}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

// Builds the expected line from the same BuildInfo the test is linked with, so it needs no change
// when the version does.
TEST(CommandLineVersion, PrintsTheVersionAndTheRevisionOfTheGeneratedBuildInfo) {
  Testing::TempDir dir;
  const Testing::Finished ran = RunCompanion({"--version"}, dir);
  // The status is an optional, and an empty one is not equal to 0, so a run that was killed fails
  // here too.
  ASSERT_EQ(ran.status, 0) << ran.output;
  // Equality on the whole output, line break included: any further line, on stdout or stderr, is a
  // failure.
  EXPECT_EQ(ran.output, "companion " + std::string(Engine::BuildInfo::Version()) + " (revision " +
                            std::string(Engine::BuildInfo::Revision()) + ")\n");
  // regex_match has to cover the entire string, so a revision with a suffix is refused. Accepted
  // are 7 to 40 lowercase hexadecimal digits, or the word unknown.
  EXPECT_TRUE(std::regex_match(std::string(Engine::BuildInfo::Revision()), std::regex("[0-9a-f]{7,40}|unknown")));
  // Exactly three numeric parts: 1.2.3 matches, while 1.2 and 1.2.3-rc do not.
  EXPECT_TRUE(std::regex_match(std::string(Engine::BuildInfo::Version()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

// The first round puts the flag before the command, the second after it. Both must exit with 0 and
// print at least one time stamp.
TEST(CommandLineVerbose, TheEngineInfoLinesComeWithVerboseBeforeOrAfterTheCommand) {
  for (const Args& args : {Args{"--verbose", "pairing-service", "--port", "0", "--seconds", "0.2"},
                           Args{"console", "--verbose", "--out", "", "--code", "C", "--platform", "PS4", "--port", "0",
                                "--seconds", "0.2"}}) {
    Testing::TempDir dir;
    // The elements of the braced list are const, so the arguments are copied before a path is
    // filled in.
    Args expanded = args;
    for (auto& arg : expanded) {
      // An empty argument becomes the output folder's path, which is not known until this round's
      // TempDir exists. The pairing-service round has none and goes through unchanged.
      if (arg.empty()) arg = (dir / "out").string();
    }
    const Testing::Finished ran = RunCompanion(expanded, dir);
    ASSERT_EQ(ran.status, 0) << ran.output;
    // One time format: the engine's lines are stamped as the command's own.
    EXPECT_TRUE(std::regex_search(ran.output, std::regex(R"(\[ +[0-9]+\.[0-9]{2} s\] )"))) << ran.output;
    // Only the console round must show an engine info line, with the stamp directly before it, as
    // in "[  0.25 s] [info] ". The pairing-service round is held to the stamp alone.
    if (args.front() == "console") {
      EXPECT_TRUE(std::regex_search(ran.output, std::regex(R"(\[ +[0-9]+\.[0-9]{2} s\] \[info\] )"))) << ran.output;
    }
  }
}

}  // namespace

namespace {

// The foreground tools stop cleanly on SIGTERM and on Ctrl-C: the closing line, exit 0.
TEST(CommandLineSignals, TheForegroundToolsStopCleanlyOnASignal) {
  // One tool to start, the text that shows it is up, the text it must close with, and the signal
  // to send.
  struct Tool {
    std::vector<std::string> args;
    const char* started;
    const char* stopped;
    int signal;
  };
  // Neither tool is given --seconds, so the signal is what should end it. Each of the two signals
  // is tried on one tool.
  for (const Tool& tool : {Tool{{"pairing-service", "--port", "0"}, "fault mode:", "pairing service stopped", SIGTERM},
                           Tool{{"udp-relay", "--to-port", "9"}, "relaying 127.0.0.1:", "relay stopped:", SIGINT}}) {
    Testing::TempDir dir;
    // Uses Process instead of RunCompanion because the test has to act while the tool is still
    // running. Only TMPDIR is set here, so that temporary files land in the test's folder.
    Testing::Process process(tool.args, dir / "output.txt", {"TMPDIR=" + dir.path().string()});
    // The signal must not be sent too early: before a program has installed a handler, SIGTERM and
    // SIGINT end it by their default action, and the exit status would not be 0.
    ASSERT_TRUE(process.WaitFor(tool.started, std::chrono::seconds(10))) << process.Output();
    process.Signal(tool.signal);
    // Waiting comes before the search for the closing text, since the tool writes that text on its
    // way out. The limit of 10 seconds catches a tool that ignores the signal.
    EXPECT_EQ(process.Wait(std::chrono::seconds(10)), 0) << process.Output();
    EXPECT_NE(process.Output().find(tool.stopped), std::string::npos) << process.Output();
  }
}

}  // namespace
