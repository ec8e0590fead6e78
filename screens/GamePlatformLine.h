// One row of the compatibility table: the game's logo (and its name), one mark per console the
// game runs on, and which app it pairs with: this one, or the older app named in its menu (an
// icon and a word, not a colour alone).
#pragma once

#include <string>

#include "app/GlobalTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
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
  // Optional: which app the game pairs with. The text carries a localized text component that
  // takes ThisAppTerm or OlderAppTerm; the icon takes the picture and colour of the same side.
  struct AppMark {
    std::string term;
    Engine::Ref<Engine::Sprite> icon;
    Engine::Color color = Engine::Color::white();
  };
  Engine::Ref<Engine::Text> AppText;
  Engine::Ref<Engine::Image> AppIcon;
  AppMark ThisApp;
  AppMark OlderApp;
};
