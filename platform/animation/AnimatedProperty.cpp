#include "platform/animation/AnimatedProperty.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

const char* ToString(AnimatedProperty p_property) {
  switch (p_property) {
    case AnimatedProperty::Active: return "Active";
    case AnimatedProperty::Color: return "Color";
    case AnimatedProperty::Alpha: return "Alpha";
    case AnimatedProperty::AnchoredPosition: return "AnchoredPosition";
    case AnimatedProperty::Scale: return "Scale";
    case AnimatedProperty::FillAmount: return "FillAmount";
  }
  return "?";
}

int ChannelCount(AnimatedProperty p_property) {
  switch (p_property) {
    case AnimatedProperty::Color: return 4;
    case AnimatedProperty::Scale: return 3;
    case AnimatedProperty::AnchoredPosition: return 2;
    default: return 1;
  }
}

GameObject* FindAnimatedObject(GameObject* p_root, std::string_view p_path) {
  GameObject* at = p_root;
  while (at && !p_path.empty()) {
    const auto slash = p_path.find('/');
    const std::string_view name = p_path.substr(0, slash);
    Transform* child = at->transform()->Find(name);
    at = child ? child->gameObject() : nullptr;
    p_path = slash == std::string_view::npos ? std::string_view() : p_path.substr(slash + 1);
  }
  return at;
}

std::optional<Vector4> ReadProperty(const GameObject* p_object, AnimatedProperty p_property) {
  if (!p_object) return std::nullopt;
  switch (p_property) {
    case AnimatedProperty::Active: return Vector4{p_object->activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
    case AnimatedProperty::Color:
      if (auto* graphic = p_object->GetComponent<Graphic>()) {
        const Color& c = graphic->color();
        return Vector4{c.r, c.g, c.b, c.a};
      }
      return std::nullopt;
    case AnimatedProperty::Alpha:
      if (auto* group = p_object->GetComponent<CanvasGroup>()) return Vector4{group->alpha(), 0, 0, 0};
      return std::nullopt;
    case AnimatedProperty::AnchoredPosition:
      if (auto* rect = p_object->GetComponent<RectTransform>()) {
        const Vector2 at = rect->anchoredPosition();
        return Vector4{at.x, at.y, 0, 0};
      }
      return std::nullopt;
    case AnimatedProperty::Scale:
      if (auto* rect = p_object->GetComponent<RectTransform>()) {
        const Vector3 scale = rect->localScale();
        return Vector4{scale.x, scale.y, scale.z, 0};
      }
      return std::nullopt;
    case AnimatedProperty::FillAmount:
      if (auto* image = p_object->GetComponent<Image>()) return Vector4{image->fillAmount(), 0, 0, 0};
      return std::nullopt;
  }
  return std::nullopt;
}

bool WriteProperty(GameObject* p_object, AnimatedProperty p_property, const Vector4& p_value) {
  if (!p_object) return false;
  switch (p_property) {
    case AnimatedProperty::Active: {
      const bool active = p_value.x >= 0.5f;
      if (p_object->activeSelf() != active) p_object->SetActive(active);
      return true;
    }
    case AnimatedProperty::Color:
      if (auto* graphic = p_object->GetComponent<Graphic>()) {
        graphic->color(Color{p_value.x, p_value.y, p_value.z, p_value.w});
        return true;
      }
      return false;
    case AnimatedProperty::Alpha:
      if (auto* group = p_object->GetComponent<CanvasGroup>()) {
        group->alpha(p_value.x);
        return true;
      }
      return false;
    case AnimatedProperty::AnchoredPosition:
      if (auto* rect = p_object->GetComponent<RectTransform>()) {
        rect->anchoredPosition({p_value.x, p_value.y});
        return true;
      }
      return false;
    case AnimatedProperty::Scale:
      if (auto* rect = p_object->GetComponent<RectTransform>()) {
        rect->localScale({p_value.x, p_value.y, p_value.z});
        return true;
      }
      return false;
    case AnimatedProperty::FillAmount:
      if (auto* image = p_object->GetComponent<Image>()) {
        image->fillAmount(p_value.x);
        return true;
      }
      return false;
  }
  return false;
}

Vector4 LerpChannels(const Vector4& p_from, const Vector4& p_to, float p_t) {
  return {p_from.x + (p_to.x - p_from.x) * p_t, p_from.y + (p_to.y - p_from.y) * p_t,
          p_from.z + (p_to.z - p_from.z) * p_t, p_from.w + (p_to.w - p_from.w) * p_t};
}

}  // namespace Engine
