#include "platform/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "platform/engine/Log.h"

namespace Engine {

SdlLibraries::SdlLibraries() {
  // TTF_Init and TTF_Quit count their own calls.
  if (TTF_Init() != 0) {
    Log::Error(std::string("SDL2_ttf cannot start: ") + TTF_GetError());
    return;
  }
  ok_ = true;
}

SdlLibraries::~SdlLibraries() {
  if (ok_) TTF_Quit();
}

}  // namespace Engine
