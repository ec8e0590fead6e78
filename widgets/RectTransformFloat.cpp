/*
 * Writes a number into the rectangle properties picked by driven. The setter and OnEnable both end
 * in UpdateValue, which reads the number back through the virtual getter, so a subclass can
 * reshape what is written while the stored number stays as it was set. The With helpers replace
 * the flagged components and keep the rest.
 */
#include "widgets/RectTransformFloat.h"

#include "binding/link/Linkables.h"

using Engine::DrivenTransformProperties;
using Engine::Vector2;
using Engine::Vector3;

RectTransformFloat::RectTransformFloat() {
  Haldor::Link::JoinTargets<Haldor::Link::LinkableFloat, RectTransformFloat>(
      [](const float& p_value, RectTransformFloat& p_target) { p_target.Value(p_value); });
}

void RectTransformFloat::Value(float p_value) {
  value.Value(p_value);
  UpdateValue();
}

void RectTransformFloat::OnEnable() {
  if (!rectTransform) return;
  m_Tracker.Clear();
  // The claim uses driven as it is now, while UpdateValue reads it at each call; a change made
  // while enabled reaches the tracker at the next enable.
  m_Tracker.Add(this, rectTransform.Get(), driven);
  UpdateValue();
}

namespace {

// The components named by the flags take v; the others keep theirs.
Vector2 With(Vector2 p_vector, float p_value, bool p_x, bool p_y) {
  if (p_x) p_vector.x = p_value;
  if (p_y) p_vector.y = p_value;
  return p_vector;
}
Vector3 With(Vector3 p_vector, float p_value, bool p_x, bool p_y, bool p_z) {
  if (p_x) p_vector.x = p_value;
  if (p_y) p_vector.y = p_value;
  if (p_z) p_vector.z = p_value;
  return p_vector;
}

}  // namespace

void RectTransformFloat::UpdateValue() {
  Engine::RectTransform* rect = rectTransform.Get();
  if (!rect) return;
  const float v = Value();
  using D = DrivenTransformProperties;
  // Compares the whole flag number, so a mix across groups, such as AnchoredPositionX with ScaleX,
  // matches no case. Within a group the flags pick the components: AnchoredPosition with v = 5
  // turns (1, 2, 3) into (5, 5, 3).
  switch (driven) {
    case D::AnchoredPositionX:
    case D::AnchoredPositionY:
    case D::AnchoredPosition:
    case D::AnchoredPositionZ:
    case D::AnchoredPosition3D:
      rect->anchoredPosition3D(With(rect->anchoredPosition3D(), v, HasAny(driven, D::AnchoredPositionX),
                                    HasAny(driven, D::AnchoredPositionY), HasAny(driven, D::AnchoredPositionZ)));
      break;
    case D::Rotation:
      // Sets the z angle alone; x and y keep theirs.
      rect->localEulerAngles(With(rect->localEulerAngles(), v, false, false, true));
      break;
    case D::ScaleX:
    case D::ScaleY:
    case D::ScaleZ:
    case D::Scale:
      rect->localScale(
          With(rect->localScale(), v, HasAny(driven, D::ScaleX), HasAny(driven, D::ScaleY), HasAny(driven, D::ScaleZ)));
      break;
    case D::AnchorMinX:
    case D::AnchorMinY:
    case D::AnchorMin:
      rect->anchorMin(With(rect->anchorMin(), v, HasAny(driven, D::AnchorMinX), HasAny(driven, D::AnchorMinY)));
      break;
    case D::AnchorMaxX:
    case D::AnchorMaxY:
    case D::AnchorMax:
      rect->anchorMax(With(rect->anchorMax(), v, HasAny(driven, D::AnchorMaxX), HasAny(driven, D::AnchorMaxY)));
      break;
    case D::Anchors:
      // Both anchors land on the same point (v, v), so the rectangle no longer stretches with its
      // parent.
      rect->anchorMin(With(rect->anchorMin(), v, true, true));
      rect->anchorMax(With(rect->anchorMax(), v, true, true));
      break;
    case D::SizeDeltaX:
    case D::SizeDeltaY:
    case D::SizeDelta:
      rect->sizeDelta(With(rect->sizeDelta(), v, HasAny(driven, D::SizeDeltaX), HasAny(driven, D::SizeDeltaY)));
      break;
    case D::PivotX:
    case D::PivotY:
    case D::Pivot:
      rect->pivot(With(rect->pivot(), v, HasAny(driven, D::PivotX), HasAny(driven, D::PivotY)));
      break;
    default:
      break;
  }
}
