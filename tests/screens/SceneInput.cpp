/*
 * Resolves slash-separated paths to scene objects and turns a click into pointer events at the
 * object's centre. Both the visibility test and the click start from the path lookup, and the
 * click runs one frame after the release so its effects show. The other functions prepare what
 * surrounds a screen: bare scenes to land in, and a facade client that is installed before a test
 * and released after it.
 */
#include "tests/screens/SceneInput.h"

#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"

namespace Testing {

Engine::GameObject* FindPath(const std::string& p_path) {
  const auto slash = p_path.find('/');
  Engine::GameObject* root = Engine::GameObject::Find(p_path.substr(0, slash));
  Engine::Transform* at = root ? root->transform() : nullptr;
  // from marks the slash before the next name. For "A/B/C" it is 1, next is 3 and "B" is taken;
  // then next is npos and the rest, "C", is taken. Without a slash the loop is skipped and the
  // root is the result.
  for (std::size_t from = slash; at && from != std::string::npos;) {
    const auto next = p_path.find('/', from + 1);
    at = at->Find(p_path.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
    from = next;
  }
  return at ? at->gameObject() : nullptr;
}

bool Shown(const std::string& p_path) {
  const Engine::GameObject* found = FindPath(p_path);
  return found && found->activeInHierarchy();
}

void ClickPath(Engine::EventSystem& p_events, TestRuntime& p_rt, const std::string& p_path) {
  Engine::GameObject* target = FindPath(p_path);
  ASSERT_NE(target, nullptr) << p_path;
  const auto corners = target->GetComponent<Engine::RectTransform>()->GetWorldCorners();
  const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // The hit must be the target itself, so a child that takes the pointer also fails here.
  ASSERT_EQ(Engine::EventSystem::Hit(centre), target) << p_path << " is covered or not a target";
  p_events.PointerDown(centre);
  p_events.PointerUp(centre);
  p_rt.Frame();
}

void RegisterStandInScenes() {
  for (const std::string* name : {&ScenesController::ConsoleSelectionScene, &ScenesController::GameSelectionScene,
                                  &ScenesController::InGameScene, &ScenesController::TutorialScene}) {
    Engine::SceneManager::RegisterScene(*name, [](Engine::Scene&) { Engine::GameObject::Create("Root"); });
  }
}

void UseFacadeClient(Haldor::Network::Client::INetworkController* p_client) {
  Haldor::Network::Client::NetworkController::Instance(p_client);
  Haldor::Network::Client::NetworkController::RegisterCallbacks();
}

void ReleaseFacadeClient() {
  // Reverse order of UseFacadeClient: the callbacks come off while the client is still installed.
  Haldor::Network::Client::NetworkController::UnregisterCallbacks();
  Haldor::Network::Client::NetworkController::Instance(nullptr);
  ConsoleSelection::SelectedConsole(::Console::None);
}

}  // namespace Testing
