/*
 * Keeps a render texture's created state and the one active target, and copies textures with Blit.
 * The pixels are in memory from construction on, so Create and Release only set a flag; that flag
 * locks the size, so a resize runs through Release, SetSize and Create.
 */
#include "platform/render/RenderTexture.h"

#include <vector>

#include "platform/engine/Log.h"

namespace Engine {

namespace {
RenderTexture* g_active = nullptr;
}

RenderTexture::RenderTexture(int p_width, int p_height) : Texture(p_width, p_height) {}

RenderTexture::~RenderTexture() {
  // The active target is a plain pointer and would otherwise outlive the texture.
  if (g_active == this) g_active = nullptr;
}

bool RenderTexture::Create() {
  if (width() <= 0 || height() <= 0) {
    Log::Error("Render texture '" + name() + "' has no size; it cannot be created.");
    return false;
  }
  created_ = true;
  return true;
}

void RenderTexture::Release() { created_ = false; }

bool RenderTexture::SetSize(int p_width, int p_height) {
  if (created_) {
    Log::Error("Render texture '" + name() + "' is created; release it before changing its size.");
    return false;
  }
  // The same size returns before Reallocate, which would wipe the pixels.
  if (p_width == width() && p_height == height()) return true;
  Reallocate(p_width, p_height);
  return true;
}

RenderTexture* RenderTexture::active() { return g_active; }
void RenderTexture::active(RenderTexture* p_target) { g_active = p_target; }

void Graphics::Blit(const Texture& p_source, Texture& p_target) {
  const int w = p_target.width(), h = p_target.height();
  if (w == 0 || h == 0) return;
  // A buffer of its own lets source and target be the same texture; an empty source leaves the
  // target transparent.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  const int sw = p_source.width(), sh = p_source.height();
  if (sw > 0 && sh > 0) {
    const auto& from = p_source.pixels();
    for (int y = 0; y < h; ++y) {
      // Integer division picks the source row: from 2 rows to 4, target rows 0 to 3 read 0, 0, 1,
      // 1.
      const int sy = y * sh / h;
      for (int x = 0; x < w; ++x) {
        const int sx = x * sw / w;
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        const std::size_t src =
            (static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)) * 4;
        for (int c = 0; c < 4; ++c) pixels[at + static_cast<std::size_t>(c)] = from[src + static_cast<std::size_t>(c)];
      }
    }
  }
  p_target.SetPixels(std::move(pixels));
}

}  // namespace Engine
