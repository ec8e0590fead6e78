#include "platform/sdl/HeadlessRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawing.h"

namespace Engine {

struct HeadlessRenderer::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawListRenderer> lists;
  SdlDrawStats none;

  ~Impl() {
    lists.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

HeadlessRenderer::HeadlessRenderer(int p_width, int p_height)
    : width_(std::max(p_width, 1)), height_(std::max(p_height, 1)), impl_(std::make_unique<Impl>()) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) {
    Log::Error(std::string("Headless renderer cannot start: ") + SDL_GetError());
    return;
  }
  impl_->lists = std::make_unique<SdlDrawListRenderer>(impl_->renderer, fonts_);
}

HeadlessRenderer::~HeadlessRenderer() = default;

bool HeadlessRenderer::ok() const { return impl_->lists != nullptr; }

const SdlDrawStats& HeadlessRenderer::stats() const { return impl_->lists ? impl_->lists->stats() : impl_->none; }

namespace {

// The pixels a command may touch: text glyphs can reach a little past their line box.
Rect Reach(const DrawCommand& p_command) {
  Rect rect = p_command.rect;
  if (p_command.op == DrawOp::Text) {
    const float margin = static_cast<float>(p_command.font.pixelSize) / 2;
    rect = {rect.x - margin, rect.y - margin, rect.width + 2 * margin, rect.height + 2 * margin};
  }
  return rect;
}

Rect Union(const Rect& p_a, const Rect& p_b) {
  if (p_a.width <= 0 || p_a.height <= 0) return p_b;
  const float left = std::min(p_a.x, p_b.x), top = std::min(p_a.y, p_b.y);
  return {left, top, std::max(p_a.xMax(), p_b.xMax()) - left, std::max(p_a.yMax(), p_b.yMax()) - top};
}

}  // namespace

bool HeadlessRenderer::Damage(const DrawList& p_list, const Color& p_background, Rect& p_damage) const {
  p_damage = {};
  if (!hasLast_ || !(p_background == lastBackground_)) return false;
  const auto& now = p_list.commands;
  const auto& before = last_.commands;
  std::size_t textures = 0;
  for (std::size_t i = 0; i < std::max(now.size(), before.size()); ++i) {
    const DrawCommand* a = i < now.size() ? &now[i] : nullptr;
    const DrawCommand* b = i < before.size() ? &before[i] : nullptr;
    bool changed = !a || !b || !(*a == *b);
    if (a && a->texture) {
      // A texture whose pixels moved on since the last frame.
      changed = changed || textures >= lastVersions_.size() || a->texture->version() != lastVersions_[textures];
      ++textures;
    }
    if (!changed) continue;
    // A clip that moved changes what everything after it shows.
    if ((a && (a->op == DrawOp::PushClip || a->op == DrawOp::PopClip)) ||
        (b && (b->op == DrawOp::PushClip || b->op == DrawOp::PopClip))) {
      return false;
    }
    if (a) p_damage = Union(p_damage, Reach(*a));
    if (b) p_damage = Union(p_damage, Reach(*b));
  }
  p_damage = Rect::Intersect(p_damage, {0, 0, static_cast<float>(width_), static_cast<float>(height_)});
  return true;
}

void HeadlessRenderer::Remember(const DrawList& p_list, const Color& p_background) {
  last_ = p_list;
  lastBackground_ = p_background;
  lastVersions_.clear();
  for (const DrawCommand& command : p_list.commands) {
    if (command.texture) lastVersions_.push_back(command.texture->version());
  }
  hasLast_ = true;
}

void HeadlessRenderer::Render(const DrawList& p_list, const Color& p_background) {
  if (!ok()) return;
  Rect damage;
  const bool partial = Damage(p_list, p_background, damage);
  if (partial && (damage.width <= 0 || damage.height <= 0)) {
    ++framesSkipped_;
    return;
  }
  Remember(p_list, p_background);
  ++framesDrawn_;
  if (partial) ++framesPartial_;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, Color::ToByte(p_background.r), Color::ToByte(p_background.g),
                         Color::ToByte(p_background.b), Color::ToByte(p_background.a));
  if (partial) {
    const SDL_FRect area{damage.x, damage.y, damage.width, damage.height};
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_Rect clip{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
                  static_cast<int>(std::ceil(area.x + area.w)) - static_cast<int>(std::floor(area.x)),
                  static_cast<int>(std::ceil(area.y + area.h)) - static_cast<int>(std::floor(area.y))};
    SDL_RenderSetClipRect(impl_->renderer, &clip);
    SDL_RenderFillRect(impl_->renderer, &clip);
    const Rect region{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                      static_cast<float>(clip.h)};
    impl_->lists->Execute(p_list, &region);
  } else {
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_RenderClear(impl_->renderer);
    impl_->lists->Execute(p_list);
  }
  SDL_RenderFlush(impl_->renderer);
}

const DrawList& HeadlessRenderer::RenderFrame(const Color& p_background) {
  Camera::RenderAll();
  BuildDrawList(list_, &fonts_);
  Render(list_, p_background);
  return list_;
}

Color HeadlessRenderer::Pixel(int p_x, int p_y) const {
  SDL_Surface* surface = impl_->surface;
  if (!surface || p_x < 0 || p_y < 0 || p_x >= width_ || p_y >= height_) return Color::clear();
  const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(p_y) * surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(p_x) * 4, sizeof(value));
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool HeadlessRenderer::SavePng(const std::string& p_path) const {
  if (!impl_->surface || IMG_SavePNG(impl_->surface, p_path.c_str()) != 0) {
    Log::Error("Cannot write the PNG '" + p_path + "': " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace Engine
