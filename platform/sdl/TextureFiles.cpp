/*
 * Turns picture files into textures. Both loaders let SDL_image decode to a surface and pass it,
 * null on failure, to one helper that logs the error or converts it to RGBA bytes. That helper
 * owns the surface it gets and frees it whether or not the conversion works.
 */
#include "platform/sdl/TextureFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/engine/Log.h"

namespace Engine {

namespace {

std::unique_ptr<Texture> FromSurface(SDL_Surface* p_surface, const std::string& p_path, FilterMode p_filter) {
  if (!p_surface) {
    Log::Error("Cannot read the picture '" + p_path + "': " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(p_surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(p_surface);
  if (!rgba) {
    Log::Error("Cannot convert the picture '" + p_path + "': " + SDL_GetError());
    return nullptr;
  }
  auto texture = std::make_unique<Texture>(rgba->w, rgba->h, p_filter);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  // Copied row by row because a surface's pitch may be larger than its visible row, while the
  // texture's pixels are packed at width * 4 bytes: 12 for a width of 3.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                rowBytes);
  }
  SDL_FreeSurface(rgba);
  texture->SetPixels(std::move(pixels));
  texture->name(p_path);
  return texture;
}

}  // namespace

std::unique_ptr<Texture> LoadTexture(const std::string& p_path, FilterMode p_filter) {
  return FromSurface(IMG_Load(p_path.c_str()), p_path, p_filter);
}

std::unique_ptr<Texture> LoadSvgTexture(const std::string& p_path, int p_width, int p_height) {
  SDL_RWops* file = SDL_RWFromFile(p_path.c_str(), "rb");
  if (!file) {
    Log::Error("Cannot open the picture '" + p_path + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(file, p_width, p_height);
  // The SVG loader leaves the stream open, so it is closed here whether or not a surface came
  // back.
  SDL_RWclose(file);
  return FromSurface(surface, p_path, FilterMode::Bilinear);
}

}  // namespace Engine
