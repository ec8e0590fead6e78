/*
 * Keeps a picture's bytes and counts their changes in version_. The buffer holds width x height x
 * 4 bytes: the constructor and Reallocate size it so, and SetPixels refuses another length, which
 * the index sums in GetPixel and SetPixel rely on. TransparentCentre stores its answer under the
 * version, so a change that left version_ alone would keep an outdated radius.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace Engine {

Texture::Texture(int p_width, int p_height, FilterMode p_filter) : filter_(p_filter) {
  if (p_width < 0 || p_height < 0) {
    Log::Error("Texture size " + std::to_string(p_width) + " x " + std::to_string(p_height) +
               " is negative; the texture is empty.");
    return;
  }
  width_ = p_width;
  height_ = p_height;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

void Texture::Reallocate(int p_width, int p_height) {
  width_ = std::max(p_width, 0);
  height_ = std::max(p_height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  ++version_;
}

void Texture::filterMode(FilterMode p_filter) {
  // Setting the same filter again is no change, and spares backends another upload.
  if (filter_ == p_filter) return;
  filter_ = p_filter;
  ++version_;
}

bool Texture::SetPixels(std::vector<std::uint8_t> p_rgba) {
  if (p_rgba.size() != pixels_.size()) {
    Log::Error("Texture '" + name() + "': " + std::to_string(p_rgba.size()) + " bytes given for " +
               std::to_string(pixels_.size()) + "; pixels unchanged.");
    return false;
  }
  pixels_ = std::move(p_rgba);
  ++version_;
  return true;
}

Color Texture::GetPixel(int p_x, int p_y) const {
  if (p_x < 0 || p_y < 0 || p_x >= width_ || p_y >= height_) return Color::clear();
  // Four bytes a pixel: in a texture 10 wide, pixel (3, 2) begins at (2 * 10 + 3) * 4 = 92.
  const std::size_t at =
      (static_cast<std::size_t>(p_y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(p_x)) * 4;
  return {static_cast<float>(pixels_[at]) / 255.0f, static_cast<float>(pixels_[at + 1]) / 255.0f,
          static_cast<float>(pixels_[at + 2]) / 255.0f, static_cast<float>(pixels_[at + 3]) / 255.0f};
}

void Texture::SetPixel(int p_x, int p_y, const Color& p_color) {
  if (p_x < 0 || p_y < 0 || p_x >= width_ || p_y >= height_) return;
  const std::size_t at =
      (static_cast<std::size_t>(p_y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(p_x)) * 4;
  pixels_[at] = Color::ToByte(p_color.r);
  pixels_[at + 1] = Color::ToByte(p_color.g);
  pixels_[at + 2] = Color::ToByte(p_color.b);
  pixels_[at + 3] = Color::ToByte(p_color.a);
  ++version_;
}

void Texture::Fill(const Color& p_color) {
  const std::uint8_t rgba[4] = {Color::ToByte(p_color.r), Color::ToByte(p_color.g), Color::ToByte(p_color.b),
                                Color::ToByte(p_color.a)};
  for (std::size_t at = 0; at < pixels_.size(); ++at) pixels_[at] = rgba[at % 4];
  ++version_;
}

float Texture::TransparentCentre() const {
  // The stored version begins at 0 and version_ at 1, so the first call does search.
  if (centreVersion_ == version_) return centre_;
  centreVersion_ = version_;
  centre_ = 0;
  if (width_ < 8 || height_ < 8) return centre_;
  // The nearest pixel to the centre that shows anything, in the unit square.
  float nearest = 1;
  for (int y = 0; y < height_; ++y) {
    // Measured at the pixel's middle from the picture's centre: with a height of 100, row 0 gives
    // -0.495 and row 99 gives 0.495. Each axis is divided by its own side, so in a picture that is
    // not square the circle stands for an ellipse.
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_) - 0.5f;
    const std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
    for (int x = 0; x < width_; ++x) {
      // The faintest alpha above 0 already counts as shown.
      if (row[x * 4 + 3] == 0) continue;
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_) - 0.5f;
      nearest = std::min(nearest, std::sqrt(u * u + v * v));
    }
  }
  // Filtering reaches a pixel and a half beyond a shown one (two for safety); and a triangle's
  // corner kept well inside the hole: SDL's software triangles sample a pixel off near a corner
  // that sits on a picture's soft edge (a bright notch on the ring's inner edge).
  const float margin = 2.0f / static_cast<float>(std::min(width_, height_));
  // The cap of 0.5 keeps the circle within the sides when nothing is shown. In a 100 x 100 ring
  // whose nearest shown pixel is at 0.3, the margin is 0.02 and the result 0.8 * 0.28 = 0.224; a
  // picture shown at its centre falls below 0 and gives 0.
  centre_ = std::max(0.0f, 0.8f * (std::min(nearest, 0.5f) - margin));
  return centre_;
}

}  // namespace Engine
