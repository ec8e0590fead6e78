// One row of the compatibility table: the game's logo (and its name) and one mark per console
// the game runs on.
#pragma once

#include "app/GlobalTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/TutorialGamePlatforms.h"

class GamePlatformLine : public Engine::Behaviour {
 public:
  // The logo shows the game's picture; each console's mark is drawn exactly when the game runs
  // on that console.
  void SetGamePlatform(const GamePlatform& p_game);
  // Shows the console's column only (all four for None; Steam leaves them as they are).
  void SetConsole(Console p_console);

  Engine::Ref<Engine::Image> LogoImage;
  Engine::Ref<Engine::Image> PS4Image;
  Engine::Ref<Engine::Image> PS5Image;
  Engine::Ref<Engine::Image> SwitchImage;
  Engine::Ref<Engine::Image> XB1Image;
  // Optional: the game's name beside its logo (a title, the same in every language).
  Engine::Ref<Engine::Text> NameText;
};
