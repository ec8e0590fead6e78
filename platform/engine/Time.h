// Frame time as the engine sees it.
#pragma once

namespace Engine {

class Time {
 public:
  // Seconds since start-up, read from the clock now (not the frame's start).
  static float RealtimeSinceStartup();
  static double RealtimeSinceStartupAsDouble();
  // Seconds since start-up at the start of this frame.
  static float time();
  // Seconds between the start of the previous frame and this one's; 0 in the first frame.
  static float DeltaTime();
  static float unscaledDeltaTime() { return DeltaTime(); }
  // Seconds since the active scene was loaded, at the start of this frame.
  static float TimeSinceLevelLoad();
  // Number of frames begun so far; the first frame is 1.
  static long long FrameCount();
};

}  // namespace Engine
