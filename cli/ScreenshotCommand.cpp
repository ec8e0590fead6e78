/*
 * Draws one scene of the app without a window and saves it as a PNG. The options are bound by
 * DescribeScreenshot and used by RunScreenshot, which silences the devices, starts an AppSession
 * at the wanted scene, runs frames for the settle time and then saves. The devices have to be set
 * up before the session starts, and the picture is refused if the app has moved on to another
 * scene by then.
 */
#include "cli/ScreenshotCommand.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/AppChoices.h"
#include "cli/AppSession.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace Cli {

int RunScreenshot(const ScreenshotOptions& p_options) {
  // Only these two spellings pass, so "shot.Png" is refused. The check comes first, before any app
  // is started.
  if (!p_options.out.ends_with(".png") && !p_options.out.ends_with(".PNG")) {
    return Fail(kUsageError, p_options.out + " does not end in .png", "the picture is written as PNG");
  }
  // A picture needs no device: no microphone records, no sound plays.
  Engine::Settings::SetString("audio.microphone", "none");
  Engine::Settings::SetString("audio.output", "silent");
  Devices::InstallFromSettings();

  AppOptions options;
  options.language = SystemLanguageOf(p_options.language);
  options.scene = p_options.scene;
  options.console = p_options.console;
  options.manualClock = true;
  ParseSize(p_options.size, options.width, options.height);
  AppSession session(options);
  if (std::string error; !session.Start(error)) return Fail(kFailed, error);
  // The condition never holds, so the frames run for the whole settle time.
  session.FramesUntil([] { return false; }, p_options.settle);
  if (session.ActiveScene() != p_options.scene) {
    return Fail(kFailed, "the app left " + p_options.scene + " for " + session.ActiveScene() + " before the picture");
  }
  // A failure to create the folder is not reported here: SavePng then fails and gives the error. A
  // bare name such as shot.png has no parent to create.
  std::error_code ignored;
  const std::filesystem::path out(p_options.out);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ignored);
  if (!session.SavePng(out)) return Fail(kFailed, "cannot write " + p_options.out);
  std::cout << p_options.out << "\n";
  return kSucceeded;
}

// The scene, language and size are checked through the functions given here; RunScreenshot does
// not look at ParseSize's outcome.
void DescribeScreenshot(CommandLine& p_line, ScreenshotOptions& p_options) {
  p_line.Summary("One of the app's scenes as a PNG, drawn without a display")
      .Checked("--scene", p_options.scene, "The scene to draw (ConsoleSelectionScene, PinScene, InGameScene, ...)",
               SceneProblem, "NAME")
      .Required()
      .Checked("--language", p_options.language, "The language of its texts: ENGLISH, JAPANESE, ...", LanguageProblem,
               "LANGUAGE")
      .Checked("--size", p_options.size, "The picture's size in pixels", SizeProblem, "WxH")
      .Console("--console", p_options.console, "The console picked before the scene: XB1, PS4, PS5 or Switch")
      .Number("--settle", p_options.settle, 0.0, 30.0, "Seconds the scene runs before the picture is taken")
      .Text("out", p_options.out, "The PNG file to write")
      .Required();
}

}  // namespace Cli
