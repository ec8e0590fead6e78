// Internal to the engine: the data behind scenes, input and application services.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"

namespace Engine::detail {

struct SceneData {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool loaded = true;
  // Every object of the scene, roots and children, in creation order.
  std::vector<std::unique_ptr<GameObject>> objects;
};

// Moves an object and all its descendants into another scene (ownership included).
void MoveTree(GameObject* p_root, SceneData* p_target);
// Takes an object out of its scene's list; the caller owns it from then on.
std::unique_ptr<GameObject> TakeFromScene(GameObject* p_object);

}  // namespace Engine::detail

namespace Engine {

struct Runtime::InputState {
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::array<bool, kKeys> held{};
  std::array<bool, kKeys> down{};
  std::array<bool, kKeys> up{};
  std::vector<KeyCode> pressed;  // this frame's key downs, in order
  std::deque<std::pair<KeyCode, bool>> pending;
};

struct Runtime::AppState {
  int targetFrameRate = -1;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  SystemLanguage language = SystemLanguage::English;
  std::function<NetworkReachability()> reachability;
  std::function<bool(const std::string&)> urlOpener;
  SettingsOpener settingsOpener;
  bool focused = true;
  std::deque<bool> pendingFocus;
  Event<bool> focusChanged;
  int screenWidth = 1080;
  int screenHeight = 1920;
  int sleepTimeout = SleepTimeout::SystemSetting;
};

}  // namespace Engine
