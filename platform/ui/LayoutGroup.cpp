/*
 * Computes how much room a row or column asks for and then positions its children. CalculateLayout
 * sums or maximises what ChildSizes reports for every child from rectChildren, and SetLayout calls
 * it again to share the group's real size out between them. Results reach the children through
 * SetChildAlongAxis, which also records them in the tracker. Axis 0 has to run before axis 1,
 * because the horizontal pass is the one that drops the previous claims.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Axis.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform()->Children()) {
    GameObject* object = child->gameObject();
    if (!object->activeSelf()) continue;
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) continue;
    // A disabled layout element does not take its object out; the child still gets a place.
    if (auto* element = object->GetComponent<LayoutElement>();
        element && element->enabled() && element->ignoreLayout()) {
      continue;
    }
    out.push_back(rect);
  }
  return out;
}

// The anchor value is read as a 3 by 3 grid, row by row: 5 gives column 2 and row 1, so 1.0 across
// and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int p_axis) const {
  const int alignment = static_cast<int>(alignment_);
  const int column = alignment % 3, row = alignment / 3;
  return p_axis == 0 ? static_cast<float>(column) * 0.5f : static_cast<float>(row) * 0.5f;
}

float LayoutGroup::StartOffset(int p_axis, float p_required) const {
  const auto* own = GetComponent<RectTransform>();
  const float available = own ? On(own->rect().size(), p_axis) : 0;
  const float required = p_required + (p_axis == 0 ? padding_.horizontal() : padding_.vertical());
  // With size 200, padding 10 on both sides, a block of 100 and centre alignment this gives 10 +
  // (200 - 120) * 0.5 = 50. A block too large makes the difference negative, so a centred one
  // overflows both ends equally.
  return (p_axis == 0 ? padding_.left : padding_.top) + (available - required) * AlignmentOnAxis(p_axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& p_child, int p_axis, float p_position, float p_size) {
  using Driven = DrivenTransformProperties;
  Driven claimed = Driven::Anchors | (p_axis == 0 ? Driven::AnchoredPositionX : Driven::AnchoredPositionY);
  if (p_size >= 0) claimed = claimed | (p_axis == 0 ? Driven::SizeDeltaX : Driven::SizeDeltaY);
  tracker_.Add(this, &p_child, claimed);
  // Both anchors meet in the parent's top-left corner, so the anchors span nothing and sizeDelta
  // is the whole size.
  p_child.anchorMin({0, 1});
  p_child.anchorMax({0, 1});
  Vector2 size = p_child.sizeDelta();
  if (p_size >= 0) On(size, p_axis) = p_size;
  p_child.sizeDelta(size);
  const float extent = On(size, p_axis);
  Vector2 position = p_child.anchoredPosition();
  const float pivot = On(p_child.pivot(), p_axis);
  // Positions count down from the top while y points up, hence the minus. A child 40 high at 10
  // with pivot 0.5 lands at -10 - 20 = -30.
  On(position, p_axis) = p_axis == 0 ? p_position + extent * pivot : -p_position - extent * (1 - pivot);
  p_child.anchoredPosition(position);
}

void LayoutGroup::SetChildSizeAlongAxis(RectTransform& p_child, int p_axis, float p_size) {
  using Driven = DrivenTransformProperties;
  const Driven claimed = Driven::Anchors | (p_axis == 0 ? Driven::AnchoredPositionX | Driven::SizeDeltaX
                                                        : Driven::AnchoredPositionY | Driven::SizeDeltaY);
  tracker_.Add(this, &p_child, claimed);
  p_child.anchorMin({0, 1});
  p_child.anchorMax({0, 1});
  Vector2 size = p_child.sizeDelta();
  On(size, p_axis) = p_size;
  p_child.sizeDelta(size);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& p_child, int p_axis,
                                                        LayoutContext& p_context) const {
  LayoutSizes sizes;
  if (!control_[p_axis]) {
    sizes.min = sizes.preferred = On(p_child.sizeDelta(), p_axis);
  } else {
    sizes = p_context.SizesOf(p_child, p_axis);
  }
  // A child that is not controlled has no flexibility of its own; forced expansion still gives its
  // slot a share of the surplus.
  if (forceExpand_[p_axis]) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateLayout(int p_axis, LayoutContext& p_context) {
  const float padding = p_axis == 0 ? this->padding().horizontal() : this->padding().vertical();
  LayoutSizes total{padding, padding, 0};
  // True for the width of a column and the height of a row, where the largest child decides
  // instead of the sum.
  const bool acrossAxis = vertical_ != (p_axis == 1);
  const auto children = rectChildren();
  for (RectTransform* child : children) {
    const LayoutSizes sizes = ChildSizes(*child, p_axis, p_context);
    if (acrossAxis) {
      total.min = std::max(sizes.min + padding, total.min);
      total.preferred = std::max(sizes.preferred + padding, total.preferred);
      total.flexible = std::max(sizes.flexible, total.flexible);
    } else {
      total.min += sizes.min + spacing_;
      total.preferred += sizes.preferred + spacing_;
      total.flexible += sizes.flexible;
    }
  }
  // Each child added one spacing, but gaps lie only between children. Preferred widths 50 and 30
  // with spacing 10 and padding 20 give 20 + 60 + 40 - 10 = 110.
  if (!acrossAxis && !children.empty()) {
    total.min -= spacing_;
    total.preferred -= spacing_;
  }
  total.preferred = std::max(total.min, total.preferred);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int p_axis, LayoutContext& p_context) {
  const auto* own = GetComponent<RectTransform>();
  if (!own) return;
  const float size = On(own->rect().size(), p_axis);
  const float padding = p_axis == 0 ? this->padding().horizontal() : this->padding().vertical();
  const float alignment = AlignmentOnAxis(p_axis);
  const auto children = rectChildren();
  // The tracker holds the claims of both axes, so releasing in the vertical pass would lose those
  // the horizontal pass has just made.
  if (p_axis == 0) ReleaseChildren();
  if (vertical_ != (p_axis == 1)) {
    // Across the group's direction: each child fills the inner size, or its own, aligned.
    const float inner = size - padding;
    for (RectTransform* child : children) {
      const LayoutSizes sizes = ChildSizes(*child, p_axis, p_context);
      // With an inner size of 180, a minimum of 40 and a preferred size of 100, a rigid child gets
      // 100 and a flexible one 180.
      const float required = std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
      const float start = StartOffset(p_axis, required);
      if (control_[p_axis]) {
        SetChildAlongAxis(*child, p_axis, start, required);
      } else {
        const float inCell = (required - On(child->sizeDelta(), p_axis)) * alignment;
        SetChildAlongAxis(*child, p_axis, start + inCell);
      }
    }
    return;
  }
  // Along it: children one after the other, growing into the surplus by their flexibility.
  const LayoutSizes total = CalculateLayout(p_axis, p_context);
  float position = p_axis == 0 ? this->padding().left : this->padding().top;
  float perFlexible = 0;
  const float surplus = size - total.preferred;
  if (surplus > 0) {
    if (total.flexible == 0) {
      // StartOffset adds the padding itself, so it is taken out of the total here.
      position = StartOffset(p_axis, total.preferred - padding);
    } else {
      // A surplus of 60 over a total flexibility of 3 gives 20 a unit, so a child with flexibility
      // 2 grows by 40.
      perFlexible = surplus / total.flexible;
    }
  }
  float minToPreferred = 0;
  if (total.min != total.preferred) {
    // Between the two totals all children grow by the same fraction: minimum 100, preferred 200
    // and size 150 give 0.5. Below the minimum the fraction stays 0 and the children overflow.
    minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  }
  for (RectTransform* child : children) {
    const LayoutSizes sizes = ChildSizes(*child, p_axis, p_context);
    const float childSize = sizes.min + (sizes.preferred - sizes.min) * minToPreferred + sizes.flexible * perFlexible;
    if (control_[p_axis]) {
      SetChildAlongAxis(*child, p_axis, position, childSize);
    } else {
      const float inCell = (childSize - On(child->sizeDelta(), p_axis)) * alignment;
      SetChildAlongAxis(*child, p_axis, position + inCell);
    }
    // Advances by the slot, not by the child's own size, so a child that keeps its size does not
    // pull the next one closer.
    position += childSize + spacing_;
  }
}

}  // namespace Engine
