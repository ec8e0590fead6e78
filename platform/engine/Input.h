// Keys: held while down, pressed and released in the one frame where they change. Backends
// (the SDL window, tests) report changes; they take effect at the start of the next frame.
#pragma once

#include <vector>

namespace Engine {

enum class KeyCode {
  None,
  Escape,  // the back key; the system back button on a phone
  Return,
  Backspace,
  Space,
  Tab,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  D,
  JoystickButton2,  // the third button of a game pad (counting from 0)
  Count
};

class Input {
 public:
  static bool GetKey(KeyCode p_key);
  static bool GetKeyDown(KeyCode p_key);
  static bool GetKeyUp(KeyCode p_key);
  static bool anyKeyDown();
  // The keys that went down this frame, in the order they went down (a key pressed twice
  // between two frames is there twice): typed text keeps its order however fast it comes.
  static const std::vector<KeyCode>& KeysPressedThisFrame();

  // Backend side: a key went down or up since the last frame.
  static void ReportKey(KeyCode p_key, bool p_down);
};

}  // namespace Engine
