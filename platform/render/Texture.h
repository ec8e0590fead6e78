// A picture in memory: its size, its RGBA pixels (8 bits a channel, the top row first) and how it
// is filtered when drawn larger or smaller. Backends upload it and upload it again only when its
// version moves on. Files (PNG, SVG) are read into textures by the SDL backend.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/DataAsset.h"

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public DataAsset {
 public:
  // A transparent texture. A negative size is an error and gives an empty (0 × 0) texture.
  Texture(int p_width, int p_height, FilterMode p_filter = FilterMode::Bilinear);

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  void filterMode(FilterMode p_filter);

  // width × height × 4 bytes: R, G, B, A, row after row from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Replaces every pixel; a buffer of the wrong length is refused (error line, false, unchanged).
  bool SetPixels(std::vector<std::uint8_t> p_rgba);
  // Outside the texture: clear colour (and nothing written).
  Color GetPixel(int p_x, int p_y) const;
  void SetPixel(int p_x, int p_y, const Color& p_color);
  void Fill(const Color& p_color);

  // Moves on with every change of pixels or filter.
  std::uint64_t version() const { return version_; }

  // A radius (a fraction of the size, the centre at 0.5, 0.5 of each side) within which every
  // pixel is transparent, well inside the edge: a ring's hole, 0 for a disc or an icon.
  // Found once per version. A radial fill leaves that part out rather than blend nothing there.
  float TransparentCentre() const;

 protected:
  // A new size, every pixel transparent (render textures change size).
  void Reallocate(int p_width, int p_height);

 private:
  int width_ = 0;
  int height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  mutable std::uint64_t centreVersion_ = 0;
  mutable float centre_ = 0;
};

}  // namespace Engine
