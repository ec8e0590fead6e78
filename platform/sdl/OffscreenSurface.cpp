/*
 * Builds surface, renderer and list renderer in turn, each only if the one before exists, so a
 * non-null lists vouches for all three.
 */
#include "platform/sdl/OffscreenSurface.h"

namespace Engine {

OffscreenSurface::OffscreenSurface(int p_width, int p_height, Uint32 p_format, SdlFonts& p_fonts)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, p_width, p_height, 32, p_format)) {
  if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer) lists = std::make_unique<SdlDrawListRenderer>(renderer, p_fonts);
}

OffscreenSurface::~OffscreenSurface() {
  // Goes first, while the renderer its textures belong to still exists.
  lists.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

}  // namespace Engine
