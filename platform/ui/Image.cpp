/*
 * Turns an image's settings into draw commands for its pixel rectangle. Image::OnPopulate first
 * narrows the rectangle if the sprite's aspect is to be kept, then hands over to the filled or
 * sliced path or adds a single command itself. Every path uses the same colour, already combined
 * with tint and group alpha, and the code here falls back to a plain rectangle when there is no
 * texture. Target rectangles and texture coordinates are cut in step, so a partial image is
 * cropped and not squeezed.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// The sprite's aspect kept inside the rectangle, placed by the rectangle's pivot.
Rect FitAspect(const Rect& p_rect, const Sprite& p_sprite, Vector2 p_pivot) {
  const Rect source = p_sprite.rect();
  // Empty sizes would lead to a division by zero below, so the rectangle is returned as it is.
  if (source.width <= 0 || source.height <= 0 || p_rect.width <= 0 || p_rect.height <= 0) return p_rect;
  const float aspect = source.width / source.height;
  Rect out = p_rect;
  // The rectangle is too wide for the sprite, so the width shrinks. A square sprite in 200 by 100
  // becomes 100 by 100, and a pivot x of 0.5 moves it 50 pixels to the right.
  if (p_rect.width / p_rect.height > aspect) {
    out.width = p_rect.height * aspect;
    out.x += (p_rect.width - out.width) * p_pivot.x;
  } else {
    out.height = p_rect.width / aspect;
    out.y += (p_rect.height - out.height) * (1 - p_pivot.y);  // pixels run downwards
  }
  return out;
}

}  // namespace

// The clamp lets the fill code use the amount directly as a fraction, with no risk of drawing
// outside the rectangle.
void Image::fillAmount(float p_amount) { fillAmount_ = std::clamp(p_amount, 0.0f, 1.0f); }

void Image::OnPopulate(DrawContext& p_context) const {
  const Color color = DrawColor(p_context.groupAlpha);
  const Sprite* shown = sprite();
  if (shown && preserveAspect_ && (type_ == Type::Simple || type_ == Type::Filled)) {
    // This changes the caller's context, so the narrowed rectangle also holds for whatever reads
    // the context afterwards.
    p_context.pixelRect = FitAspect(p_context.pixelRect, *shown, rectTransform()->pivot());
  }
  // Comes before the texture checks, because a fill also works on a plain colour.
  if (type_ == Type::Filled) return PopulateFilled(p_context, color);
  if (type_ == Type::Sliced && shown && shown->texture()) return PopulateSliced(p_context, *shown, color);
  // Simple, and tiled drawn as simple.
  if (shown && shown->texture()) {
    DrawCommand& command = p_context.Add(DrawOp::Image, p_context.pixelRect, color);
    command.texture = shown->texture();
    command.uv = shown->uv();
  } else {
    p_context.Add(DrawOp::FillRect, p_context.pixelRect, color);
  }
}

void Image::PopulateSliced(DrawContext& p_context, const Sprite& p_sprite, const Color& p_color) const {
  const Texture& texture = *p_sprite.texture();
  const Rect& source = p_sprite.rect();
  const Vector4& border = p_sprite.border();  // left, bottom, right, top in texture pixels
  const Rect& target = p_context.pixelRect;
  // A border of one texture pixel is one canvas unit at 100 pixels per unit.
  const float toPixels = 100.0f / p_sprite.pixelsPerUnit() * p_context.scaleFactor;
  // For example, a border of 12 at 200 pixels per unit and a scale factor of 2 gives 100 / 200 * 2
  // = 1, so 12 pixels on screen.
  float left = border.x * toPixels, right = border.z * toPixels;
  float top = border.w * toPixels, bottom = border.y * toPixels;
  // Borders wider than the rectangle shrink together, as nine-slicing does.
  if (left + right > target.width && left + right > 0) {
    // Borders of 30 and 10 in a width of 20 are halved to 15 and 5. They keep their proportions
    // and meet without overlapping, leaving the middle column empty.
    const float k = target.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > target.height && top + bottom > 0) {
    const float k = target.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  const float w = static_cast<float>(std::max(texture.width(), 1));
  const float h = static_cast<float>(std::max(texture.height(), 1));
  const float xs[4] = {target.x, target.x + left, target.xMax() - right, target.xMax()};
  const float ys[4] = {target.y, target.y + top, target.yMax() - bottom, target.yMax()};
  // The texture cuts use the unshrunk borders, so a shrunk corner still shows its whole piece of
  // the sprite, only smaller.
  const float us[4] = {source.x / w, (source.x + border.x) / w, (source.xMax() - border.z) / w, source.xMax() / w};
  // Rows run downwards here as in ys, which is why the top border (w) is added first and the
  // bottom one (y) is taken off the end.
  const float vs[4] = {source.y / h, (source.y + border.w) / h, (source.yMax() - border.y) / h, source.yMax() / h};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !fillCenter_) continue;
      const Rect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // A zero border or a fully used-up middle leaves an empty piece, which gets no draw command.
      if (piece.width <= 0 || piece.height <= 0) continue;
      DrawCommand& command = p_context.Add(DrawOp::Image, piece, p_color);
      command.texture = &texture;
      command.uv = {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
    }
  }
}

void Image::PopulateFilled(DrawContext& p_context, const Color& p_color) const {
  if (fillAmount_ <= 0) return;
  if (fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
    return PopulateRadial(p_context, p_color);
  }
  const Sprite* shown = sprite();
  Rect target = p_context.pixelRect;
  Rect uv = shown && shown->texture() ? shown->uv() : Rect{0, 0, 1, 1};
  const float cut = 1 - fillAmount_;
  if (fillMethod_ == FillMethod::Horizontal) {
    if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
      // The start moves before the width is scaled, because the shift needs the full width.
      // Filling 0.25 of 200 pixels from the right moves x by 150 and leaves 50, and the texture
      // coordinates follow in the same ratio.
      target.x += target.width * cut;
      uv.x += uv.width * cut;
    }
    target.width *= fillAmount_;
    uv.width *= fillAmount_;
  } else {
    // Pixels and texture rows run downwards: filling from the bottom keeps the lower part.
    if (fillOrigin_ != static_cast<int>(OriginVertical::Top)) {
      target.y += target.height * cut;
      uv.y += uv.height * cut;
    }
    target.height *= fillAmount_;
    uv.height *= fillAmount_;
  }
  if (shown && shown->texture()) {
    DrawCommand& command = p_context.Add(DrawOp::Image, target, p_color);
    command.texture = shown->texture();
    command.uv = uv;
  } else {
    p_context.Add(DrawOp::FillRect, target, p_color);
  }
}

// Draws a single command and keeps no aspect. Flipping the vertical origin turns the texture's
// lower quarter, {0, 0, 1, 0.25}, into a rectangle that starts at 0.75 from the top.
void RawImage::OnPopulate(DrawContext& p_context) const {
  const Color color = DrawColor(p_context.groupAlpha);
  if (!texture()) {
    p_context.Add(DrawOp::FillRect, p_context.pixelRect, color);
    return;
  }
  DrawCommand& command = p_context.Add(DrawOp::Image, p_context.pixelRect, color);
  command.texture = texture();
  // uvRect counts from the lower-left corner; draw commands from the top-left one.
  command.uv = {uvRect_.x, 1 - uvRect_.y - uvRect_.height, uvRect_.width, uvRect_.height};
}

}  // namespace Engine
