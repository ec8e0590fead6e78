#include "platform/sdl/CameraTargets.h"

#include <cstring>
#include <set>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneRevision.h"
#include "platform/render/Camera.h"
#include "platform/sdl/FrameMemory.h"
#include "platform/sdl/OffscreenSurface.h"
#include "platform/sdl/SdlDrawListRenderer.h"
#include "platform/ui/SceneDrawing.h"

namespace Engine {

// An offscreen surface of the texture's size, in its byte order (R, G, B, A).
struct CameraTargets::Target : OffscreenSurface {
  FrameMemory memory;
  DrawList list;
  const Texture* texture = nullptr;
  std::uint64_t written = 0;  // the texture's version after the last view went in

  Target(int p_width, int p_height, SdlFonts& p_fonts)
      : OffscreenSurface(p_width, p_height, SDL_PIXELFORMAT_RGBA32, p_fonts) {
    // Only reported here; RenderAll tests ok() again before it draws.
    if (!ok()) Log::Error(std::string("A camera's target texture cannot be drawn: ") + SDL_GetError());
  }
  bool Fits(const Texture& p_texture) const {
    return surface && surface->w == p_texture.width() && surface->h == p_texture.height();
  }

  // Into the texture's pixels, row after row.
  void CopyTo(Texture& p_texture) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
    const auto row = static_cast<std::size_t>(surface->w) * 4;
    for (int y = 0; y < surface->h; ++y) {
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                  static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                  row);
    }
    p_texture.SetPixels(std::move(pixels));
  }
};

CameraTargets::CameraTargets(SdlFonts& p_fonts) : fonts_(p_fonts) {}
CameraTargets::~CameraTargets() = default;

void CameraTargets::RenderAll() {
  // Most screens have no camera: then this is one comparison a frame.
  static ObjectsOfType<Camera> cameras;
  if (cameras.Get().empty() && targets_.empty()) return;
  std::set<int> seen;
  for (Camera* camera : cameras.Get()) {
    if (!camera->isActiveAndEnabled()) continue;
    camera->Render();
    RenderTexture* texture = camera->targetTexture();
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || !camera->orthographic()) continue;
    seen.insert(camera->GetInstanceID());
    auto& slot = targets_[camera->GetInstanceID()];
    if (!slot || !slot->Fits(*texture) || slot->texture != texture) {
      slot = std::make_unique<Target>(texture->width(), texture->height(), fonts_);
      slot->texture = texture;
    }
    Target& target = *slot;
    if (!target.ok()) continue;
    target.list.Clear();
    target.list.width = texture->width();
    target.list.height = texture->height();
    const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    AppendCameraView(target.list, *camera, whole, true);
    Rect damage;
    const bool known = target.memory.Damage(target.list, Color::clear(), whole, damage);
    if (known && (damage.width <= 0 || damage.height <= 0) && texture->version() == target.written) {
      ++skipped_;
      continue;
    }
    // Someone else wrote into the texture: the surface no longer holds what it shows.
    const bool partial = known && texture->version() == target.written;
    target.memory.Remember(target.list, Color::clear());
    target.lists->ExecuteFrame(target.list, camera->backgroundColor(), partial ? &damage : nullptr);
    SDL_RenderFlush(target.renderer);
    target.CopyTo(*texture);
    target.written = texture->version();
    ++drawn_;
  }
  // Cameras gone, disabled or without a target let their surfaces go.
  std::erase_if(targets_, [&seen](const auto& p_entry) { return !seen.contains(p_entry.first); });
}

}  // namespace Engine
