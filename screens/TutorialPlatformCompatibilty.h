// The compatibility table of games and consoles on a tutorial page: one row per game, narrowed
// to the selected console's games and column.
#pragma once

#include "app/GlobalTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"
#include "screens/TutorialGamePlatforms.h"

class TutorialPlatformCompatibilty : public Engine::Behaviour {
 public:
  // Builds the rows, then shows the selected console's column.
  void Awake() override;
  void SetConsole(Console p_console);

  Engine::Ref<Engine::RectTransform> container;
  Engine::Ref<TutorialGamePlatforms> gamePlatforms;
  Engine::Ref<Engine::ObjectTemplate> lineTemplate;
  Engine::Ref<Engine::GameObject> PS4Column;
  Engine::Ref<Engine::GameObject> PS5Column;
  Engine::Ref<Engine::GameObject> SwitchColumn;
  Engine::Ref<Engine::GameObject> XB1Column;
};
