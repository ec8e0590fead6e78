// A part of a texture to draw: its rectangle in the texture's pixels (from the top-left), its
// pivot (0..1 in the rectangle) and the border that nine-slicing keeps unstretched.
#pragma once

#include "platform/engine/DataAsset.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"

namespace Engine {

class Sprite : public DataAsset {
 public:
  // A rectangle reaching outside the texture is cut to it, and a border wider than the
  // rectangle is cut to half of it; both with an error line.
  Sprite(Texture* p_texture, Rect p_rect, Vector2 p_pivot = {0.5f, 0.5f}, Vector4 p_border = {},
         float p_pixelsPerUnit = 100.0f);
  // The whole texture, pivot in the centre, no border.
  explicit Sprite(Texture* p_texture);

  // Missing once the texture is destroyed.
  Texture* texture() const { return texture_.Get(); }
  const Rect& rect() const { return rect_; }
  const Vector2& pivot() const { return pivot_; }
  // Left, bottom, right, top, in texture pixels.
  const Vector4& border() const { return border_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle in 0..1 texture coordinates (top-left origin), what a draw command samples.
  Rect uv() const;

 private:
  Ref<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  Vector4 border_;
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace Engine
