// Executes a draw list with an SDL_Renderer (a window's or a software one on a surface).
// Textures are uploaded once and again only when their version moves on; each text run is
// rasterised once (white, tinted when drawn) and kept while it is drawn in recent frames.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Color.h"
#include "platform/ui/DrawList.h"

struct SDL_Renderer;

namespace Engine {

class SdlFonts;

struct SdlDrawStats {
  std::uint64_t textureUploads = 0;
  std::uint64_t textRasterisations = 0;
  std::uint64_t commandsDrawn = 0;
};

class SdlDrawListRenderer {
 public:
  // Both must outlive this renderer.
  SdlDrawListRenderer(SDL_Renderer* p_renderer, SdlFonts& p_fonts);
  ~SdlDrawListRenderer();
  SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
  SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

  // Draws the list; with p_clip, only inside that rectangle (pixels).
  void Execute(const DrawList& p_list, const Rect* p_clip = nullptr);
  // A whole frame: clears to the background and draws the list; with p_damage, only there (the
  // rest of the target still shows the frame before).
  void ExecuteFrame(const DrawList& p_list, const Color& p_background, const Rect* p_damage = nullptr);
  const SdlDrawStats& stats() const { return stats_; }
  // Texts not drawn for this many frames are dropped from the cache.
  static constexpr int kTextKeepFrames = 120;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SdlDrawStats stats_;
};

}  // namespace Engine
