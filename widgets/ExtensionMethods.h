// The small stateless helpers every screen may use: scene-object and layout functions and
// render-texture functions, with the collection, enumeration and random helpers of
// widgets/CollectionExtensions.h. They sit in the namespace of the culture helpers
// (localization/CultureInfo.h). The timeline helpers are in widgets/TimelineExtensions.h. All run
// on the main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Geometry.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "widgets/CollectionExtensions.h"

namespace Haldor::ExtensionMethods {

// True when the machine has a parameter of exactly that name; a missing machine has none.
bool HasParameter(const Engine::Animator* p_animator, const std::string& p_paramName);

// ---- scene objects and layout ----

// Among the active T in p_parent and below, the first whose object has the tag; the result is the
// first T on that object. Nullptr when no object matches.
template <class T>
T* GetComponentInChildrenWithTag(const Engine::Transform* p_parent, const std::string& p_tag) {
  if (!p_parent) return nullptr;
  for (T* component : p_parent->gameObject()->GetComponentsInChildren<T>(false)) {
    if (component->gameObject()->CompareTag(p_tag)) return component->gameObject()->template GetComponent<T>();
  }
  return nullptr;
}

// The T of the descendants, without those on p_transform's own object.
template <class T>
std::vector<T*> GetComponentsOnlyInChildren(const Engine::Transform* p_transform, bool p_includeInactive) {
  std::vector<T*> out;
  if (!p_transform) return out;
  for (Engine::Transform* child : p_transform->Children()) {
    auto below = child->gameObject()->GetComponentsInChildren<T>(p_includeInactive);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

void SetLayerRecursively(Engine::GameObject* p_go, int p_layer);
// The rectangle fills its parent: no offset, rotation or scale, anchors (0, 0)-(1, 1), centred pivot.
void ResetIdentity(Engine::RectTransform* p_rect);
// A new sprite over the whole texture, centred pivot, named "<texture>_AutoSprite".
Engine::Sprite* GetSprite(Engine::Texture* p_tex);

// ---- render textures ----

// Resizes; a texture that exists on the graphics side is released and created again, and the
// active target is detached during the change. The same size changes nothing.
void SetSize(Engine::RenderTexture* p_texture, int p_width, int p_height);
// Fills with a colour by copying a cached 1x1 texture over it; the 1x1 pixel is written (one
// upload) only when the colour changes.
void Clear(Engine::RenderTexture* p_texture, const Engine::Color& p_color);
// The 1x1 texture behind Clear, or nullptr before the first Clear (tests count its uploads).
Engine::Texture* cachedTexture1px();

// The world units the orthographic view covers: (width, height).
Engine::Vector2 GetWorldSize(const Engine::Camera* p_cam);

}  // namespace Haldor::ExtensionMethods
