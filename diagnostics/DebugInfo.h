// The on-screen debug overlay's interface: logging and profiling calls and three text styles.
// In the app every call does nothing and nothing is drawn; the styles, formats and keys are the
// data a drawing overlay would use.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/DebugStyle.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"

class DebugInfo : public Engine::Behaviour {
 public:
  struct DebugStyle : BasicDebugStyle<AnchorsRectPolicy::KeptUntilResize> {
    // Composite format of a line.
    std::string StringFormat = "{0}";
  };

  static void Log(const std::string& /*sLog*/) {}
  static void Log(const std::string& /*sLog*/, int /*index*/) {}
  static void Log(const std::string& /*sLog*/, const std::string& /*index*/) {}
  static void LogPersistent(const std::string& /*sLog*/, bool /*writeInConsole*/) {}
  static void BeginProfile(const std::string& /*Label*/, bool /*Persistent*/) {}
  static void EndProfile() {}
  static void Clear() {}

  int NbFps = 10;
  int MaxSizePersistent = 20;
  DebugStyle defaultStyle = Style({0, 1, 0, 1}, Engine::TextAnchor::UpperLeft, "{0}");
  DebugStyle persistentStyle = Style({0, 0, 1, 1}, Engine::TextAnchor::LowerLeft, "{1:000.000} : {0}");
  DebugStyle indexedStyle = Style({1, 0, 0, 1}, Engine::TextAnchor::UpperRight, "{0}[{1}]");
  DebugStyle testStyle;
  std::vector<std::string> testList;
  std::vector<Engine::KeyCode> debugInputs{Engine::KeyCode::D, Engine::KeyCode::JoystickButton2};

 private:
  static DebugStyle Style(Engine::Color p_color, Engine::TextAnchor p_align, std::string p_format);
};
