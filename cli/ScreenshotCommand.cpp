/*
 * Draws one scene of the app into a PNG and exits. The checks named in DescribeScreenshot judge
 * the colour and microphone words as options, and RunScreenshot relies on their form afterwards.
 * RunScreenshot sets up the simulated in-game state and silent devices before it starts a session,
 * lets the scene run for the settle time, makes sure that scene is still showing and then saves
 * it.
 */
#include "cli/ScreenshotCommand.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "cli/AppChoices.h"
#include "cli/AppSession.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "screens/InGameController.h"

namespace Cli {
namespace {

// The voice the in-game picture shows with the microphone on: a mean square of 10^-1.4, a
// singer at -14 dBFS.
constexpr float kSingingEnergy = 0.0398f;

// Accepts exactly '#' and six hexadecimal digits in either case, and gives nothing for other text,
// the empty one included. Each digit shifts the value by four bits: "#FF5252" goes 15, 255, 4085
// and on to 0xFF5252. Six digits fill 24 bits, so the 32-bit value cannot overflow.
std::optional<std::uint32_t> HexColour(const std::string& p_text) {
  if (p_text.size() != 7 || p_text[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (std::size_t i = 1; i < p_text.size(); ++i) {
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char may hold.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(p_text[i])));
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
  }
  return rgb;
}

// An empty answer means the colour is good, as in MicProblem.
std::string ColourProblem(std::string& p_colour) {
  if (HexColour(p_colour)) return {};
  return p_colour + " is not a colour: #RRGGBB in hexadecimal, as #FF5252";
}

std::string MicProblem(std::string& p_mic) {
  std::string word;
  for (const char c : p_mic) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word != "on" && word != "off" && word != "paused") return p_mic + " is not a microphone state: on, off or paused";
  // Stores the lower-case form, so "Paused" becomes "paused" and SimulatedAssignment can compare
  // exact words. A refused word is left as it was typed, for the message.
  p_mic = word;
  return {};
}

InGameController::Simulated SimulatedAssignment(const ScreenshotOptions& p_options) {
  InGameController::Simulated simulated;
  simulated.player = p_options.player;
  // Without --colour HexColour gives nothing, and the colour keeps the default of Simulated.
  if (const auto rgb = HexColour(p_options.colour)) simulated.color = Engine::Color::FromRgb(*rgb);
  // An empty word, when --mic was not given, ends up as Off.
  simulated.mic = p_options.mic == "on"       ? InGameController::SimulatedMic::On
                  : p_options.mic == "paused" ? InGameController::SimulatedMic::Paused
                                              : InGameController::SimulatedMic::Off;
  simulated.energy = kSingingEnergy;
  return simulated;
}

}  // namespace

int RunScreenshot(const ScreenshotOptions& p_options) {
  // Two spellings pass, all lower case or all upper case; "shot.Png" is refused.
  if (!p_options.out.ends_with(".png") && !p_options.out.ends_with(".PNG")) {
    return Fail(kUsageError, p_options.out + " does not end in .png", "the picture is written as PNG");
  }
  const bool inGame = p_options.scene == "InGameScene";
  // Refused instead of ignored, so nobody takes a picture of another scene for one that shows
  // these choices.
  if (!inGame && (!p_options.player.empty() || !p_options.colour.empty() || !p_options.mic.empty())) {
    return Fail(kUsageError,
                "--player, --colour and --mic picture the in-game screen: give them with --scene InGameScene");
  }
  // The in-game screen without a link: the simulated assignment, instead of a return to the
  // screen before it.
  if (inGame) InGameController::Simulate(SimulatedAssignment(p_options));
  // A picture needs no device: no microphone records, no sound plays.
  Engine::Settings::SetString("audio.microphone", "none");
  Engine::Settings::SetString("audio.output", "silent");
  // Installs what the two settings above name, so they have to be set first.
  Devices::InstallFromSettings();

  AppOptions options;
  options.language = SystemLanguageOf(p_options.language);
  options.scene = p_options.scene;
  options.console = p_options.console;
  // Frees app time from the wall clock, so settling need not take as long as it would in real
  // time.
  options.manualClock = true;
  ParseSize(p_options.size, options.width, options.height);
  AppSession session(options);
  if (const Engine::Outcome started = session.Start(); !started) return Fail(kFailed, started.reason());
  // The condition never holds, so the settle time is what ends the wait.
  session.FramesUntil([] { return false; }, p_options.settle);
  // A scene can move on to another by itself while it settles; failing here avoids saving a
  // picture of the wrong screen.
  if (session.ActiveScene() != p_options.scene) {
    return Fail(kFailed, "the app left " + p_options.scene + " for " + session.ActiveScene() + " before the picture");
  }
  std::error_code ignored;
  const std::filesystem::path out(p_options.out);
  // A bare file name such as shot.png has no parent folder to create. An error here is ignored
  // because SavePng then fails and reports the path.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ignored);
  if (!session.SavePng(out)) return Fail(kFailed, "cannot write " + p_options.out);
  // Printed after the file is written, so the path on standard output stands for a finished
  // picture.
  std::cout << p_options.out << "\n";
  return kSucceeded;
}

// The scene and the output file must be given; the rest fall back to the defaults of
// ScreenshotOptions. --settle takes 0 to 30 seconds.
void DescribeScreenshot(CommandLine& p_line, ScreenshotOptions& p_options) {
  p_line.Summary("One of the app's scenes as a PNG, drawn without a display")
      .Checked("--scene", p_options.scene, "The scene to draw (ConsoleSelectionScene, PinScene, InGameScene, ...)",
               SceneProblem, "NAME")
      .Required()
      .Checked("--language", p_options.language, "The language of its texts: ENGLISH, JAPANESE, ...", LanguageProblem,
               "LANGUAGE")
      .Checked("--size", p_options.size, "The picture's size in pixels", SizeProblem, "WxH")
      .Console("--console", p_options.console, "The console picked before the scene: XB1, PS4, PS5 or Switch")
      .Text("--player", p_options.player,
            "InGameScene: the player label the game assigned (none: waiting for the game)")
      .Checked("--colour", p_options.colour, "InGameScene: the player colour, as #FF5252", ColourProblem, "#RRGGBB")
      .Checked("--mic", p_options.mic, "InGameScene: the microphone on (with a singing voice), off or paused",
               MicProblem, "on|off|paused")
      .Number("--settle", p_options.settle, 0.0, 30.0, "Seconds the scene runs before the picture is taken")
      .Text("out", p_options.out, "The PNG file to write")
      .Required();
}

}  // namespace Cli
