/*
 * Arranges children in a grid of equal cells, with the number of columns and rows either fixed by
 * a constraint or taken from the space available. CalculateLayout reports the size the grid wants,
 * and SetLayout applies it one axis at a time. The horizontal pass has to run first: the height
 * depends on the width it leaves behind. Cells are placed only in the vertical pass, for both axes
 * at once, because a cell's column can depend on the number of rows.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {
// Division rounded up: 7 children by 3 give (7 + 2) / 3 = 3 lines. A divisor of zero or less
// returns the count itself instead of dividing.
int CeilDiv(int p_count, int p_by) { return p_by <= 0 ? p_count : (p_count + p_by - 1) / p_by; }
// Cells of p_cell + p_spacing that fit in p_space.
int Fitting(float p_space, float p_cell, float p_spacing) {
  if (p_cell + p_spacing <= 0) return std::numeric_limits<int>::max();
  // n cells need only n - 1 gaps, so one spacing is added to the space first: 320 with cells of
  // 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps a rounding error from losing a
  // cell that fits exactly, and the result is at least 1 even when padding exceeds the space.
  return std::max(1, static_cast<int>(std::floor((p_space + p_spacing + 0.001f) / (p_cell + p_spacing))));
}
}  // namespace

LayoutSizes GridLayoutGroup::CalculateLayout(int p_axis, LayoutContext& p_context) {
  (void)p_context;
  const int count = static_cast<int>(rectChildren().size());
  if (p_axis == 0) {
    // Without a constraint the grid can shrink to one column but prefers a roughly square shape:
    // 10 children ask for 4 columns.
    int minColumns = 1, preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    if (constraint_ == Constraint::FixedColumnCount) minColumns = preferredColumns = constraintCount_;
    if (constraint_ == Constraint::FixedRowCount) minColumns = preferredColumns = CeilDiv(count, constraintCount_);
    const auto width = [&](int p_columns) {
      // The last column has no gap after it, so one spacing comes off: padding 20, cells of 100,
      // gaps of 10 and 3 columns make 20 + 330 - 10 = 340.
      return padding().horizontal() + (cellSize_.x + spacing_.x) * static_cast<float>(p_columns) - spacing_.x;
    };
    return {width(minColumns), width(preferredColumns), 0};
  }
  int rows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = CeilDiv(count, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    const auto* own = GetComponent<RectTransform>();
    // The width is the one set by the horizontal pass, so the rows counted here match the columns
    // that will fit.
    const float width = own ? own->rect().width : 0;
    rows = CeilDiv(count, Fitting(width - padding().horizontal(), cellSize_.x, spacing_.x));
  }
  const float height = padding().vertical() + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
  return {height, height, 0};
}

void GridLayoutGroup::CellCounts(int p_children, int& p_columns, int& p_rows) const {
  const auto* own = GetComponent<RectTransform>();
  const Vector2 size = own ? own->rect().size() : Vector2{};
  p_columns = 1;
  p_rows = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    p_columns = constraintCount_;
    if (p_children > p_columns) p_rows = CeilDiv(p_children, p_columns);
  } else if (constraint_ == Constraint::FixedRowCount) {
    p_rows = constraintCount_;
    if (p_children > p_rows) p_columns = CeilDiv(p_children, p_rows);
  } else {
    p_columns = Fitting(size.x - padding().horizontal(), cellSize_.x, spacing_.x);
    p_rows = Fitting(size.y - padding().vertical(), cellSize_.y, spacing_.y);
  }
}

void GridLayoutGroup::SetLayout(int p_axis, LayoutContext& p_context) {
  (void)p_context;
  const auto children = rectChildren();
  if (p_axis == 0) {
    // Sizes first; places once heights are known. The place is not written meanwhile: a still
    // grid then writes nothing, and its layout is not run again.
    ReleaseChildren();
    for (RectTransform* child : children) SetChildSizeAlongAxis(*child, 0, cellSize_.x);
    return;
  }
  const int count = static_cast<int>(children.size());
  // The clamps below need an upper bound of at least 1, which an empty grid would not give.
  if (count == 0) return;
  int columns = 1, rows = 1;
  CellCounts(count, columns, rows);
  // perMainAxis is where the index wraps, while the actual counts cover only lines in use. With 5
  // children and room for 8 columns, the block is aligned as 5 columns wide, not 8.
  int perMainAxis = 0, actualColumns = 0, actualRows = 0;
  if (axis_ == Axis::Horizontal) {
    perMainAxis = columns;
    actualColumns = std::clamp(columns, 1, count);
    actualRows = std::clamp(rows, 1, CeilDiv(count, perMainAxis));
  } else {
    perMainAxis = rows;
    actualRows = std::clamp(rows, 1, count);
    actualColumns = std::clamp(columns, 1, CeilDiv(count, perMainAxis));
  }
  const Vector2 required{
      static_cast<float>(actualColumns) * cellSize_.x + static_cast<float>(actualColumns - 1) * spacing_.x,
      static_cast<float>(actualRows) * cellSize_.y + static_cast<float>(actualRows - 1) * spacing_.y};
  const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  // The corner's number holds two flags: odd values mirror the columns, values of 2 and 3 mirror
  // the rows.
  const int cornerX = static_cast<int>(corner_) % 2;
  const int cornerY = static_cast<int>(corner_) / 2;
  for (int i = 0; i < count; ++i) {
    // With 3 per line, child 5 lands at column 2, row 1 when filling horizontally, and at column
    // 1, row 2 when filling vertically.
    int x = axis_ == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int y = axis_ == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
    if (cornerX == 1) x = actualColumns - 1 - x;
    if (cornerY == 1) y = actualRows - 1 - y;
    RectTransform& child = *children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
  }
}

}  // namespace Engine
