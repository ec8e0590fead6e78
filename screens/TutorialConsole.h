// A console-dependent text and picture on a tutorial page: the selected console's term and
// silhouette, when the page's tables have them.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/localization/Localize.h"
#include "platform/ui/Image.h"
#include "screens/ConsoleDictionaries.h"

class TutorialConsole : public Engine::Behaviour {
 public:
  void Awake() override;

  ConsoleStringDictionary consolesLocalisation;
  ConsoleSpriteDictionary consolesLogo;
  Engine::Ref<Localization::Localize> loca;
  Engine::Ref<Engine::Image> image;
};
