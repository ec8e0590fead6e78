// `companion screenshot --scene NAME [--language L] [--size WxH] OUT.png`: one of the app's
// scenes drawn headless into a PNG, after the splash's set-up and a moment to settle, from
// preferences in memory (the user's stored data is neither read nor touched). The in-game screen
// is drawn without a link, with the assignment and microphone state given by --player, --colour
// and --mic.
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct ScreenshotOptions {
  std::string scene;
  std::string console = "XB1";
  std::string language = "ENGLISH";
  std::string size = "1080x1920";
  std::string out;
  double settle = 1.0;  // seconds of app time the scene runs before the picture
  // The in-game screen's simulated assignment: the player label (empty: waiting for the game),
  // its colour as #RRGGBB, and the microphone: on (with a singing voice), off or paused.
  std::string player;
  std::string colour;
  std::string mic;
};

void DescribeScreenshot(CommandLine& p_line, ScreenshotOptions& p_options);
// 0 when the PNG was written; 1 when it could not be; 2 for a bad scene, language, size, colour
// or microphone state, or in-game options given with another scene.
int RunScreenshot(const ScreenshotOptions& p_options);

}  // namespace Cli
