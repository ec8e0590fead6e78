// The place of a scene object in its hierarchy: parent, ordered children.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

namespace Engine {

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Re-parents; nullptr makes the object a root of its scene. A parent in another scene moves
  // the object (and its children) into that scene.
  void SetParent(Transform* p_parent);
  void parent(Transform* p_parent) { SetParent(p_parent); }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int p_index) const;
  Transform* root();
  // A direct child by name.
  Transform* Find(std::string_view p_name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int p_index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* p_ancestor) const;
  const std::vector<Transform*>& Children() const { return children_; }

  // Place in the parent's space, for scene renderers and cameras (UI objects use their
  // RectTransform); rotation as degrees about x, y, z.
  Vector3 localPosition() const { return localPosition_; }
  void localPosition(Vector3 p_position) { localPosition_ = p_position; }
  Vector3 localEulerAngles() const { return localEulerAngles_; }
  void localEulerAngles(Vector3 p_degrees) { localEulerAngles_ = p_degrees; }
  Vector3 localScale() const { return localScale_; }
  void localScale(Vector3 p_scale) { localScale_ = p_scale; }

 protected:
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class Runtime;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Vector3 localEulerAngles_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace Engine
