/*
 * Reads the revision once, at construction, and draws it on request as a green, centred label.
 */
#include "diagnostics/VersionInfo.h"

#include "platform/engine/BuildInfo.h"

VersionInfo::VersionInfo() : ChangeSet(Engine::BuildInfo::Revision()) {
  style.FontColor = {0, 1, 0, 1};
  style.Align = Engine::TextAnchor::MiddleCenter;
  style.fontSize = 0.02f;  // 2 % of the smaller screen side
}

void VersionInfo::Draw() { Engine::GUI::Label(style.Anchors.Rect(), ChangeSet, style.GUIStyle()); }
