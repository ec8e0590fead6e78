/*
 * Brings a sprite's rectangle, border and scale into range once, on construction, so that later
 * reads need no checks. The rectangle is cut first because the border limits depend on its final
 * size. Only uv looks at the texture again, since it may be gone by then.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace Engine {

Sprite::Sprite(Texture* p_texture)
    : Sprite(p_texture,
             p_texture ? Rect{0, 0, static_cast<float>(p_texture->width()), static_cast<float>(p_texture->height())}
                       : Rect{}) {}

Sprite::Sprite(Texture* p_texture, Rect p_rect, Vector2 p_pivot, Vector4 p_border, float p_pixelsPerUnit)
    : texture_(p_texture), rect_(p_rect), pivot_(p_pivot), border_(p_border), pixelsPerUnit_(p_pixelsPerUnit) {
  if (p_texture) {
    const Rect whole{0, 0, static_cast<float>(p_texture->width()), static_cast<float>(p_texture->height())};
    const Rect inside = Rect::Intersect(rect_, whole);
    if (inside != rect_) {
      Log::Error("Sprite rectangle reaches outside its texture '" + p_texture->name() + "'; cut to the texture.");
      rect_ = inside;
    }
  }
  const float halfW = rect_.width / 2;
  const float halfH = rect_.height / 2;
  // Half on each side keeps opposite borders from overlapping: on a width of 10, a left border of
  // 8 becomes 5.
  const Vector4 cut{std::clamp(border_.x, 0.0f, halfW), std::clamp(border_.y, 0.0f, halfH),
                    std::clamp(border_.z, 0.0f, halfW), std::clamp(border_.w, 0.0f, halfH)};
  if (cut != border_) {
    Log::Error("Sprite border is wider than its rectangle allows; cut to half of it.");
    border_ = cut;
  }
  // Written as a negation so that NaN also falls back to 100.
  if (!(pixelsPerUnit_ > 0)) pixelsPerUnit_ = 100.0f;
}

Rect Sprite::uv() const {
  const Texture* texture = texture_.Get();
  // Without a texture size to divide by, the whole 0..1 range is returned.
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
  const auto w = static_cast<float>(texture->width());
  const auto h = static_cast<float>(texture->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace Engine
