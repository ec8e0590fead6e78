// A picture in memory that draw lists are executed on: an SDL surface with a software
// renderer over it (the headless screen, a camera's target texture). Only the SDL backend
// sees its insides.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/SdlDrawListRenderer.h"

namespace Engine {

class SdlFonts;

struct OffscreenSurface {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawListRenderer> lists;  // null when SDL could not make the surface

  // p_format: an SDL pixel format (SDL_PIXELFORMAT_...).
  OffscreenSurface(int p_width, int p_height, Uint32 p_format, SdlFonts& p_fonts);
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;
  bool ok() const { return lists != nullptr; }
};

}  // namespace Engine
