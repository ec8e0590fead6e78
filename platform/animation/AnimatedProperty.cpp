/*
 * Moves one property of a scene object into and out of a plain four-float value, so that animation
 * code can store, blend and write back any kind in the same way. ReadOn and WriteOn are mirror
 * images: for each kind they pick the same component and the same slots, so a value read can be
 * written back unchanged. The two switches must therefore be changed together. Missing objects and
 * components are tolerated on both sides.
 */
#include "platform/animation/AnimatedProperty.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// p_t is not clamped, so a curve that overshoots carries the result past the end: from 2 to 6,
// 0.25 gives 3 and 1.25 gives 7.
AnimatedValue AnimatedValue::Lerp(const AnimatedValue& p_from, const AnimatedValue& p_to, float p_t) {
  return {p_from.x + (p_to.x - p_from.x) * p_t, p_from.y + (p_to.y - p_from.y) * p_t,
          p_from.z + (p_to.z - p_from.z) * p_t, p_from.w + (p_to.w - p_from.w) * p_t};
}

// The target reference stays unset, because a path wins over it anyway; the object is found below
// whichever player uses the property.
AnimatedProperty AnimatedProperty::Below(std::string p_path, AnimatedPropertyKind p_kind) {
  AnimatedProperty property;
  property.kind = p_kind;
  property.path = std::move(p_path);
  return property;
}

AnimatedValue AnimatedProperty::ReadOn(GameObject* p_object, AnimatedPropertyKind p_kind) {
  GameObject* object = p_object;
  if (!object) return {};
  auto* rect = object->GetComponent<RectTransform>();
  auto* graphic = object->GetComponent<Graphic>();
  switch (p_kind) {
    case AnimatedPropertyKind::Active:
      return {object->activeSelf() ? 1.0f : 0.0f};
    case AnimatedPropertyKind::Color:
      if (graphic) return {graphic->color().r, graphic->color().g, graphic->color().b, graphic->color().a};
      break;
    case AnimatedPropertyKind::Alpha:
      // The group is asked before the graphic, in the same order as in WriteOn; otherwise a fade
      // could start from one component's alpha and change the other's.
      if (auto* group = object->GetComponent<CanvasGroup>()) return {group->alpha()};
      if (graphic) return {graphic->color().a};
      break;
    case AnimatedPropertyKind::AnchoredPosition:
      if (rect) return {rect->anchoredPosition().x, rect->anchoredPosition().y};
      break;
    case AnimatedPropertyKind::SizeDelta:
      if (rect) return {rect->sizeDelta().x, rect->sizeDelta().y};
      break;
    case AnimatedPropertyKind::LocalScale:
      if (rect) return {rect->localScale().x, rect->localScale().y, rect->localScale().z};
      break;
    case AnimatedPropertyKind::LocalRotationZ:
      if (rect) return {rect->localEulerAngles().z};
      break;
    case AnimatedPropertyKind::FillAmount:
      if (auto* image = object->GetComponent<Image>()) return {image->fillAmount()};
      break;
  }
  return {};
}

void AnimatedProperty::WriteOn(GameObject* p_object, AnimatedPropertyKind p_kind, const AnimatedValue& p_value) {
  GameObject* object = p_object;
  if (!object) return;
  auto* rect = object->GetComponent<RectTransform>();
  auto* graphic = object->GetComponent<Graphic>();
  switch (p_kind) {
    case AnimatedPropertyKind::Active:
      // An interpolated number has to become a yes or no here: above 0.5 is active, exactly 0.5 is
      // not. SetActive is skipped when nothing would change.
      if (object->activeSelf() != (p_value.x > 0.5f)) object->SetActive(p_value.x > 0.5f);
      break;
    case AnimatedPropertyKind::Color:
      if (graphic) graphic->color({p_value.x, p_value.y, p_value.z, p_value.w});
      break;
    case AnimatedPropertyKind::Alpha:
      if (auto* group = object->GetComponent<CanvasGroup>()) {
        group->alpha(p_value.x);
      } else if (graphic) {
        graphic->color(graphic->color().WithAlpha(p_value.x));
      }
      break;
    case AnimatedPropertyKind::AnchoredPosition:
      if (rect) rect->anchoredPosition({p_value.x, p_value.y});
      break;
    case AnimatedPropertyKind::SizeDelta:
      if (rect) rect->sizeDelta({p_value.x, p_value.y});
      break;
    case AnimatedPropertyKind::LocalScale:
      if (rect) rect->localScale({p_value.x, p_value.y, p_value.z});
      break;
    case AnimatedPropertyKind::LocalRotationZ:
      if (rect) {
        // The three angles are written as one vector, so x and y are read first and put back
        // unchanged.
        const Vector3 angles = rect->localEulerAngles();
        rect->localEulerAngles({angles.x, angles.y, p_value.x});
      }
      break;
    case AnimatedPropertyKind::FillAmount:
      if (auto* image = object->GetComponent<Image>()) image->fillAmount(p_value.x);
      break;
  }
}

}  // namespace Engine
