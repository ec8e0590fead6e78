/*
 * Records which rectangle properties a driver claims, marking them on the rectangle itself, and
 * removes those marks again on Clear.
 */
#include "platform/ui/DrivenProperties.h"

#include "platform/ui/RectTransform.h"

namespace Engine {

void DrivenRectTransformTracker::Add(const Object* p_driver, RectTransform* p_rect,
                                     DrivenTransformProperties p_properties) {
  if (!p_rect) return;
  p_rect->drivenByObject_ = p_driver;
  p_rect->drivenProperties_ = p_rect->drivenProperties_ | p_properties;
  claims_.push_back({p_rect, p_properties});
}

void DrivenRectTransformTracker::Clear() {
  for (const Claim& claim : claims_) {
    RectTransform* rect = claim.rect.Get();
    if (!rect) continue;
    rect->drivenProperties_ = static_cast<DrivenTransformProperties>(static_cast<int>(rect->drivenProperties_) &
                                                                     ~static_cast<int>(claim.properties));
    // The driver stays recorded while flags remain: clearing a claim of 6 from 4102 leaves 4096,
    // so it is kept until that goes too.
    if (rect->drivenProperties_ == DrivenTransformProperties::None) rect->drivenByObject_ = nullptr;
  }
  claims_.clear();
}

}  // namespace Engine
