// A sprite (or a plain colour when there is none) over the rectangle: stretched, nine-sliced,
// or filled to an amount along a direction or around a centre.
#pragma once

#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRevision.h"

namespace Engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  // The numbering differs between methods: Left is 1 here but 3 in Origin360. Take the value from
  // the enum that belongs to the fill method in use.
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Sprite* sprite() const { return sprite_.Get(); }
  // Its size is an image's preferred size in a layout.
  void sprite(Sprite* p_sprite) {
    if (sprite_.Get() == p_sprite) return;
    sprite_ = p_sprite;
    MarkLayoutChanged();
  }
  Type type() const { return type_; }
  void type(Type p_type) { type_ = p_type; }
  bool fillCenter() const { return fillCenter_; }
  void fillCenter(bool p_value) { fillCenter_ = p_value; }
  FillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(FillMethod p_method) { fillMethod_ = p_method; }
  int fillOrigin() const { return fillOrigin_; }
  void fillOrigin(int p_origin) { fillOrigin_ = p_origin; }
  // Clamped to 0..1.
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float p_amount);
  bool fillClockwise() const { return fillClockwise_; }
  void fillClockwise(bool p_value) { fillClockwise_ = p_value; }
  bool preserveAspect() const { return preserveAspect_; }
  void preserveAspect(bool p_value) { preserveAspect_ = p_value; }

  void OnPopulate(DrawContext& p_context) const override;

 private:
  void PopulateSliced(DrawContext& p_context, const Sprite& p_sprite, const Color& p_color) const;
  void PopulateFilled(DrawContext& p_context, const Color& p_color) const;
  void PopulateRadial(DrawContext& p_context, const Color& p_color) const;

  Ref<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

// Draws a texture directly, without a sprite, borders or fill; uvRect picks the part shown.
class RawImage : public Graphic {
 public:
  Texture* texture() const { return texture_.Get(); }
  void texture(Texture* p_texture) { texture_ = p_texture; }
  // The part of the texture drawn, 0..1, origin at the texture's lower-left corner.
  const Rect& uvRect() const { return uvRect_; }
  void uvRect(const Rect& p_uv) { uvRect_ = p_uv; }

  void OnPopulate(DrawContext& p_context) const override;

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Engine
