// `companion demo`: the app, headless, from its first scene on.
#pragma once

#include <string>

namespace Cli {

struct DemoOptions {
  double seconds = 3.0;
  std::string dataDir;
  bool fast = false;
};

int RunDemo(const DemoOptions& p_options);

}  // namespace Cli
