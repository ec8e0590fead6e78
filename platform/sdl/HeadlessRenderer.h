// Draws the UI into a software surface without any display, and writes it as PNG: for tests
// and screenshots. The window backend shares the draw list and the list renderer with it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/sdl/CameraTargets.h"
#include "platform/sdl/FrameMemory.h"
#include "platform/sdl/SdlDrawListRenderer.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/DrawList.h"

namespace Engine {

class HeadlessRenderer {
 public:
  HeadlessRenderer(int p_width, int p_height);
  ~HeadlessRenderer();
  HeadlessRenderer(const HeadlessRenderer&) = delete;
  HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

  // False (with an error line) when SDL could not make the surface; drawing then does nothing.
  bool ok() const;
  int width() const { return width_; }
  int height() const { return height_; }
  SdlFonts& fonts() { return fonts_; }
  const CameraTargets& cameraTargets() const { return cameras_; }
  const SdlDrawStats& stats() const;

  // Clears to the background and executes the list. Only the part that differs from the last
  // frame is drawn again: the same list over the same background, with no texture changed
  // since, is the picture already there, and nothing is drawn.
  void Render(const DrawList& p_list, const Color& p_background = Color::black());
  // Frames drawn, and frames found unchanged and skipped.
  long long framesDrawn() const { return framesDrawn_; }
  long long framesSkipped() const { return framesSkipped_; }
  // Frames of which only a part was drawn again.
  long long framesPartial() const { return framesPartial_; }
  // Builds the draw list of the loaded scenes' canvases with these fonts, then renders it.
  const DrawList& RenderFrame(const Color& p_background = Color::black());
  // The pixel at (x, y) from the top-left; clear outside.
  Color Pixel(int p_x, int p_y) const;
  // Writes the surface as PNG; false with an error line when it cannot.
  bool SavePng(const std::string& p_path) const;

 private:
  struct Impl;
  int width_;
  int height_;
  SdlFonts fonts_;
  CameraTargets cameras_{fonts_};

  std::unique_ptr<Impl> impl_;
  DrawList list_;
  FrameMemory memory_;
  long long framesDrawn_ = 0;
  long long framesSkipped_ = 0;
  long long framesPartial_ = 0;
};

}  // namespace Engine
