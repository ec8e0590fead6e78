// The screen (the window on a desktop): size and the sleep time-out.
#pragma once

namespace Engine {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width();
  static int height();
  static int sleepTimeout();
  static void sleepTimeout(int p_value);
  // Backend side: the window or the test reports its size.
  static void ReportSize(int p_width, int p_height);
};

}  // namespace Engine
