/*
 * Maintains the hierarchy links of scene objects, where a child's parent_ and the parent's
 * children_ list must always agree. SetParent and SetSiblingIndex change them and mark the scene
 * as changed; the lookups walk the same links without changing them.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RuntimeState.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {

void Transform::SetParent(Transform* p_parent) {
  if (p_parent == parent_) return;
  // A cycle would make the upward walks in root() and IsChildOf endless.
  if (p_parent && (p_parent == this || p_parent->IsChildOf(this))) {
    Log::Error("Cannot make '" + name() + "' a child of itself or of one of its children.");
    return;
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p_parent;
  MarkSceneChanged();
  if (parent_) {
    parent_->children_.push_back(this);
    detail::MoveTree(gameObject(), parent_->gameObject()->scene_);
  }
  // Activity may change with the new parent.
  gameObject()->RefreshLifeTree();
}

Transform* Transform::GetChild(int p_index) const {
  if (p_index < 0 || p_index >= childCount()) {
    Log::Error("Transform child out of bounds");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(p_index)];
}

Transform* Transform::root() {
  Transform* at = this;
  while (at->parent_) at = at->parent_;
  return at;
}

Transform* Transform::Find(std::string_view p_name) const {
  for (Transform* child : children_) {
    if (child->name() == p_name) return child;
  }
  return nullptr;
}

// A root reports 0, whatever other roots its scene has.
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int p_index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Removed first, so the index counts the remaining siblings: in {A, B, C}, moving A to 1 leaves
  // {B, C} and gives {B, A, C}.
  std::erase(siblings, this);
  const auto at = std::clamp(p_index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + at, this);
  MarkSceneChanged();
}

// The size still counts this child, so it is one too high after the removal; the clamp brings it
// to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object counts as a child of itself; nullptr gives false.
bool Transform::IsChildOf(const Transform* p_ancestor) const {
  for (const Transform* at = this; at; at = at->parent_) {
    if (at == p_ancestor) return true;
  }
  return false;
}

void Transform::DestroyNow() {
  Log::Error("Can't destroy Transform component of '" + name() + "'. Destroy the object instead.");
}

}  // namespace Engine
