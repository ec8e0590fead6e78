// Layout groups place the active children of their object: in a row, in a column or in a grid,
// inside a padding, with spacing and an alignment of the whole block. Children's sizes come from
// their layout elements, texts and images (see Layout.h). Layout runs before every draw and only
// writes values that changed, so a still layout costs no rectangle computation.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/DrivenProperties.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

class RectTransform;
class LayoutContext;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public Behaviour {
 public:
  const RectOffset& padding() const { return padding_; }
  void padding(const RectOffset& p_padding) { SetLayoutValue(padding_, p_padding); }
  TextAnchor childAlignment() const { return alignment_; }
  void childAlignment(TextAnchor p_alignment) { SetLayoutValue(alignment_, p_alignment); }

  // The group's own sizes along an axis (0 horizontal, 1 vertical), from its children's.
  virtual LayoutSizes CalculateLayout(int p_axis, LayoutContext& p_context) = 0;
  // Places the children along an axis in the group's current rectangle.
  virtual void SetLayout(int p_axis, LayoutContext& p_context) = 0;

 protected:
  // Active children that take part in the layout, in sibling order.
  std::vector<RectTransform*> rectChildren() const;
  float AlignmentOnAxis(int p_axis) const;
  // Where a block of p_required units (padding excluded) starts along an axis.
  float StartOffset(int p_axis, float p_required) const;
  // Top-left anchoring; position (and size, when p_size >= 0) along an axis from the top-left.
  // The properties written are claimed as driven by this group.
  void SetChildAlongAxis(RectTransform& p_child, int p_axis, float p_position, float p_size = -1);
  // The size alone, claimed as above; the place is left for a later pass to write.
  void SetChildSizeAlongAxis(RectTransform& p_child, int p_axis, float p_size);
  // Lets go of the children's properties before a new horizontal pass claims them again.
  void ReleaseChildren() { tracker_.Clear(); }

 private:
  DrivenRectTransformTracker tracker_;
  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void spacing(float p_spacing) { SetLayoutValue(spacing_, p_spacing); }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void childForceExpandWidth(bool p_value) { SetLayoutValue(forceExpand_[0], p_value); }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void childForceExpandHeight(bool p_value) { SetLayoutValue(forceExpand_[1], p_value); }
  bool childControlWidth() const { return control_[0]; }
  void childControlWidth(bool p_value) { SetLayoutValue(control_[0], p_value); }
  bool childControlHeight() const { return control_[1]; }
  void childControlHeight(bool p_value) { SetLayoutValue(control_[1], p_value); }

  LayoutSizes CalculateLayout(int p_axis, LayoutContext& p_context) override;
  void SetLayout(int p_axis, LayoutContext& p_context) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool p_vertical) : vertical_(p_vertical) {}

 private:
  LayoutSizes ChildSizes(RectTransform& p_child, int p_axis, LayoutContext& p_context) const;

  bool vertical_;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize() const { return cellSize_; }
  void cellSize(Vector2 p_size) { SetLayoutValue(cellSize_, p_size); }
  Vector2 spacing() const { return spacing_; }
  void spacing(Vector2 p_spacing) { SetLayoutValue(spacing_, p_spacing); }
  Corner startCorner() const { return corner_; }
  void startCorner(Corner p_corner) { SetLayoutValue(corner_, p_corner); }
  Axis startAxis() const { return axis_; }
  void startAxis(Axis p_axis) { SetLayoutValue(axis_, p_axis); }
  Constraint constraint() const { return constraint_; }
  void constraint(Constraint p_constraint) { SetLayoutValue(constraint_, p_constraint); }
  int constraintCount() const { return constraintCount_; }
  void constraintCount(int p_count) { SetLayoutValue(constraintCount_, p_count < 1 ? 1 : p_count); }

  LayoutSizes CalculateLayout(int p_axis, LayoutContext& p_context) override;
  void SetLayout(int p_axis, LayoutContext& p_context) override;

 private:
  // Columns and rows for the children in the current rectangle.
  void CellCounts(int p_children, int& p_columns, int& p_rows) const;

  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Corner corner_ = Corner::UpperLeft;
  Axis axis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace Engine
