// Scene renderers, as data the backend draws: a line through points, a sprite, a mesh's
// material. Positions are in the object's local space unless the line uses world space.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace Engine {

class Renderer : public Behaviour {
 public:
  Material* sharedMaterial() const { return material_.Get(); }
  void sharedMaterial(Material* p_material) { material_ = p_material; }
  Material* material() const { return sharedMaterial(); }
  void material(Material* p_material) { sharedMaterial(p_material); }

 private:
  Ref<Material> material_;
};

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin, or drops points from the end.
  void positionCount(int p_count);
  // Out of range: origin (get) or nothing (set).
  Vector3 GetPosition(int p_index) const;
  void SetPosition(int p_index, Vector3 p_position);
  const std::vector<Vector3>& GetPositions() const { return positions_; }
  void SetPositions(std::vector<Vector3> p_positions) { positions_ = std::move(p_positions); }
  bool useWorldSpace() const { return worldSpace_; }
  void useWorldSpace(bool p_value) { worldSpace_ = p_value; }
  float startWidth() const { return startWidth_; }
  void startWidth(float p_width) { startWidth_ = p_width; }
  float endWidth() const { return endWidth_; }
  void endWidth(float p_width) { endWidth_ = p_width; }
  float widthMultiplier() const { return widthMultiplier_; }
  void widthMultiplier(float p_value) { widthMultiplier_ = p_value; }
  Color startColor() const { return startColor_; }
  void startColor(const Color& p_color) { startColor_ = p_color; }
  Color endColor() const { return endColor_; }
  void endColor(const Color& p_color) { endColor_ = p_color; }

 private:
  std::vector<Vector3> positions_;
  bool worldSpace_ = true;
  float startWidth_ = 1, endWidth_ = 1, widthMultiplier_ = 1;
  Color startColor_ = Color::white(), endColor_ = Color::white();
};

class SpriteRenderer : public Renderer {
 public:
  Sprite* sprite() const { return sprite_.Get(); }
  void sprite(Sprite* p_sprite) { sprite_ = p_sprite; }
  Color color() const { return color_; }
  void color(const Color& p_color) { color_ = p_color; }

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
};

class MeshRenderer : public Renderer {};

}  // namespace Engine
