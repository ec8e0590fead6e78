// The games of the compatibility table and the consoles each one runs on.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"

struct GamePlatform {
  std::string Name;
  Engine::Ref<Engine::Sprite> Logo;
  bool PS4 = false;
  bool PS5 = false;
  bool Switch = false;
  bool XB1 = false;
  // The game pairs with this app (a game of 2021 or later); an older one needs the microphone
  // app its own menu names.
  bool PairsWithThisApp = false;
};

class TutorialGamePlatforms : public Engine::DataAsset {
 public:
  std::vector<GamePlatform> platforms;
};
