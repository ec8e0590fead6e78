// `companion screenshot --scene NAME [--language L] [--size WxH] OUT.png`: one of the app's
// scenes drawn headless into a PNG, after the splash's set-up and a moment to settle, from
// preferences in memory (the user's stored data is neither read nor touched).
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
};

void DescribeScreenshot(CommandLine& p_line, ScreenshotOptions& p_options);
// 0 when the PNG was written; 1 when it could not be; 2 for a bad scene, language or size.
int RunScreenshot(const ScreenshotOptions& p_options);

}  // namespace Cli
