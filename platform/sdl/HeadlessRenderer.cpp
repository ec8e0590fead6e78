/*
 * Draws UI frames into memory, redrawing only what changed. RenderFrame runs the cameras first,
 * then builds the list and hands it to Render, which compares it with the remembered frame and
 * skips, patches or repaints. Partial drawing relies on the surface keeping its pixels between
 * frames; Pixel and SavePng read that same surface.
 */
#include "platform/sdl/HeadlessRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/sdl/OffscreenSurface.h"
#include "platform/ui/UiDrawing.h"

namespace Engine {

struct HeadlessRenderer::Impl : OffscreenSurface {
  using OffscreenSurface::OffscreenSurface;
  // Zero counters, so that stats() has something to return by reference when there is no list
  // renderer.
  SdlDrawStats none;
};

HeadlessRenderer::HeadlessRenderer(int p_width, int p_height)
    : width_(std::max(p_width, 1)),
      height_(std::max(p_height, 1)),
      impl_(std::make_unique<Impl>(width_, height_, SDL_PIXELFORMAT_ARGB8888, fonts_)) {
  if (!impl_->ok()) Log::Error(std::string("Headless renderer cannot start: ") + SDL_GetError());
}

HeadlessRenderer::~HeadlessRenderer() = default;

bool HeadlessRenderer::ok() const { return impl_->lists != nullptr; }

const SdlDrawStats& HeadlessRenderer::stats() const { return impl_->lists ? impl_->lists->stats() : impl_->none; }

void HeadlessRenderer::Render(const DrawList& p_list, const Color& p_background) {
  if (!ok()) return;
  Rect damage;
  const bool partial =
      memory_.Damage(p_list, p_background, {0, 0, static_cast<float>(width_), static_cast<float>(height_)}, damage);
  if (partial && (damage.width <= 0 || damage.height <= 0)) {
    ++framesSkipped_;
    return;
  }
  // Must follow Damage, which would otherwise compare the list with itself and find nothing to
  // draw. A skipped frame is not remembered.
  memory_.Remember(p_list, p_background);
  ++framesDrawn_;
  if (partial) ++framesPartial_;
  impl_->lists->ExecuteFrame(p_list, p_background, partial ? &damage : nullptr);
  // SDL may hold draw calls in a batch; flushing puts them in the surface, which Pixel reads
  // directly.
  SDL_RenderFlush(impl_->renderer);
}

const DrawList& HeadlessRenderer::RenderFrame(const Color& p_background) {
  cameras_.RenderAll();
  BuildDrawList(list_, &fonts_);
  Render(list_, p_background);
  return list_;
}

Color HeadlessRenderer::Pixel(int p_x, int p_y) const {
  SDL_Surface* surface = impl_->surface;
  if (!surface || p_x < 0 || p_y < 0 || p_x >= width_ || p_y >= height_) return Color::clear();
  // Rows are pitch bytes apart, which may be more than width * 4; within a row, x = 3 starts at
  // byte 12.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(p_y) * surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(p_x) * 4, sizeof(value));
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

bool HeadlessRenderer::SavePng(const std::string& p_path) const {
  if (!impl_->surface || IMG_SavePNG(impl_->surface, p_path.c_str()) != 0) {
    Log::Error("Cannot write the PNG '" + p_path + "': " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace Engine
