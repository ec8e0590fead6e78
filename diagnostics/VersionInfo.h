// The source-control change set this build was made from, and the style to show it with. The app
// does not draw it on its own; Draw() is the label a screen or an overlay would show.
#pragma once

#include <string>

#include "diagnostics/DebugStyle.h"
#include "platform/engine/Behaviour.h"

class VersionInfo : public Engine::Behaviour {
 public:
  using DebugStyle = BasicDebugStyle<AnchorsRectPolicy::EveryCall>;

  // The build's revision ("unknown" outside a git checkout), from the generated build info.
  VersionInfo();

  std::string ChangeSet;
  DebugStyle style;

  // One immediate-mode label of the change set in the style's area; from OnGUI only.
  void Draw();
};
