/*
 * Looks up the app-wide selected console in a screen's sprite table and shows the result; a
 * missing image ends the call silently, a missing entry with a warning naming the console.
 */
#include "screens/ConsolePicture.h"

#include <string>

#include "platform/engine/Log.h"
#include "screens/ConsoleSelectionController.h"

void ShowConsolePicture(const Engine::Ref<Engine::Image>& p_image, const ConsoleSpriteDictionary& p_sprites) {
  Engine::Image* image = p_image.Get();
  if (!image) return;
  const ::Console selected = ConsoleSelectionController::SelectedConsole();
  Engine::Ref<Engine::Sprite> sprite;
  if (!p_sprites.TryGetValue(selected, sprite)) {
    Engine::Log::Warning("no picture for the console " + std::string(ConsoleSelectionController::Name(selected)));
    return;
  }
  image->sprite(sprite.Get());
}
