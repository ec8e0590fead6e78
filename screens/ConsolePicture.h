// The selected console's picture on a screen that shows it (game selection, PIN).
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "screens/ConsoleDictionaries.h"

// Puts the picture of the selected console on p_image. A console the table has no picture for
// (None, after a start straight into a screen) leaves the image as the scene made it.
void ShowConsolePicture(const Engine::Ref<Engine::Image>& p_image, const ConsoleSpriteDictionary& p_sprites);
