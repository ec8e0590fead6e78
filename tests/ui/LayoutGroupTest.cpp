/*
 * Checks how layout groups place and size the children of one fixed panel, in canvas units with y
 * pointing up. The fixture builds a canvas and the panel, a test adds a group and some children,
 * and a layout pass then writes the rectangles that are compared. Setters alone are not expected
 * to move anything: a test runs the pass again after changing a group or a child, before it reads
 * the result. The last test goes through the draw list instead and counts rectangle computations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiDrawing.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Rect;
using Engine::RectTransform;

void ExpectRect(const Rect& p_actual, const Rect& p_expected, int p_index) {
  EXPECT_NEAR(p_actual.x, p_expected.x, 0.01f) << "child " << p_index;
  EXPECT_NEAR(p_actual.y, p_expected.y, 0.01f) << "child " << p_index;
  EXPECT_NEAR(p_actual.width, p_expected.width, 0.01f) << "child " << p_index;
  EXPECT_NEAR(p_actual.height, p_expected.height, 0.01f) << "child " << p_index;
}

// The runtime is declared first because members are built in order: the canvas is created while it
// exists and the panel follows in the constructor.
struct LayoutGroups : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  RectTransform* panel = nullptr;

  // A 600 x 1000 panel in the top-left corner of the canvas (canvas y 920..1920).
  LayoutGroups() {
    panel = Engine::CreateUiObject("Panel", canvas->rectTransform());
    // With both anchors on the same point the size delta is the plain size, and the pivot at (0,
    // 1) keeps the top edge at 1920 when the height changes.
    panel->anchorMin({0, 1});
    panel->anchorMax({0, 1});
    panel->pivot({0, 1});
    panel->sizeDelta({600, 1000});
  }
  // Adds the children in sibling order, which is the order the groups place them in. A size of -1
  // is passed where a test does not depend on that preference.
  std::vector<RectTransform*> Children(int p_count, float p_preferredWidth, float p_preferredHeight) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < p_count; ++i) {
      RectTransform* child = Engine::CreateUiObject("Row", panel);
      auto* element = child->gameObject()->AddComponent<Engine::LayoutElement>();
      element->preferredWidth(p_preferredWidth);
      element->preferredHeight(p_preferredHeight);
      out.push_back(child);
    }
    return out;
  }
};

TEST_F(LayoutGroups, AVerticalGroupStacksItsChildrenInsideItsPaddingWithSpacing) {
  auto* group = panel->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  // The order is left, right, top, bottom: 600 - 10 - 20 leaves 570 across, and the first row
  // starts 30 below the top.
  group->padding({10, 20, 30, 40});
  group->spacing(8);
  // The rows need only 3 * 100 + 2 * 8 = 316 of the 930 inside the padding; without this they
  // would be stretched over the rest.
  group->childForceExpandHeight(false);
  const auto rows = Children(3, 100, 100);
  Engine::RunLayout(nullptr);
  for (int i = 0; i < 3; ++i) {
    // Full inner width (570), 100 tall, from 30 below the top, 108 apart.
    const float top = 1920 - 30 - static_cast<float>(i) * 108;
    ExpectRect(rows[static_cast<std::size_t>(i)]->rectInCanvas(), {10, top - 100, 570, 100}, i);
  }
  // The group drives what it writes of its children.
  using Engine::DrivenTransformProperties;
  EXPECT_EQ(rows[0]->drivenByObject(), group);
  EXPECT_TRUE(Engine::HasAny(rows[0]->drivenProperties(), DrivenTransformProperties::SizeDeltaY));
  EXPECT_TRUE(Engine::HasAny(rows[0]->drivenProperties(), DrivenTransformProperties::AnchorMaxX));
  EXPECT_FALSE(Engine::HasAny(rows[0]->drivenProperties(), DrivenTransformProperties::Pivot));
  // An inactive child or one that ignores the layout takes no place.
  rows[0]->gameObject()->SetActive(false);
  // With both earlier rows out of the layout, the third moves up to the first place, without
  // leftover spacing above it.
  rows[1]->GetComponent<Engine::LayoutElement>()->ignoreLayout(true);
  Engine::RunLayout(nullptr);
  ExpectRect(rows[2]->rectInCanvas(), {10, 1920 - 30 - 100, 570, 100}, 2);
  EXPECT_EQ(rows[1]->drivenProperties(), DrivenTransformProperties::None);  // let go
}

TEST_F(LayoutGroups, FlexibleChildrenShareTheSurplusAndAlignmentPlacesTheBlock) {
  auto* group = panel->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
  group->spacing(20);
  group->childForceExpandWidth(false);
  group->childForceExpandHeight(false);
  const auto items = Children(2, 100, 50);
  Engine::RunLayout(nullptr);
  ExpectRect(items[0]->rectInCanvas(), {0, 1870, 100, 50}, 0);
  ExpectRect(items[1]->rectInCanvas(), {120, 1870, 100, 50}, 1);
  group->childAlignment(Engine::TextAnchor::MiddleCenter);
  Engine::RunLayout(nullptr);
  // The 220 wide block centred in 600, each child centred in 1000.
  ExpectRect(items[0]->rectInCanvas(), {190, 920 + 475, 100, 50}, 0);
  // The surplus of 600 - 220 = 380 goes to the flexible item, 100 + 380 = 480. The block then
  // fills the width, so centring no longer shifts it and the first item is back at 0.
  items[1]->GetComponent<Engine::LayoutElement>()->flexibleWidth(1);
  Engine::RunLayout(nullptr);
  ExpectRect(items[0]->rectInCanvas(), {0, 920 + 475, 100, 50}, 0);
  ExpectRect(items[1]->rectInCanvas(), {120, 920 + 475, 480, 50}, 1);
}

TEST_F(LayoutGroups, AGridFillsRowsFromItsStartCorner) {
  auto* grid = panel->gameObject()->AddComponent<Engine::GridLayoutGroup>();
  grid->cellSize({264, 200});
  grid->spacing({24, 24});
  grid->padding({12, 12, 12, 12});
  grid->constraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
  grid->constraintCount(2);
  const auto cards = Children(5, -1, -1);
  Engine::RunLayout(nullptr);
  for (int i = 0; i < 5; ++i) {
    // One step is a cell plus its spacing: 264 + 24 = 288 across, 200 + 24 = 224 down. Card 4
    // lands in column 0 of row 2, with its top at 1460.
    const float x = 12 + static_cast<float>(i % 2) * 288;
    const float top = 1920 - 12 - static_cast<float>(i / 2) * 224;  // NOLINT(bugprone-integer-division): the row
    ExpectRect(cards[static_cast<std::size_t>(i)]->rectInCanvas(), {x, top - 200, 264, 200}, i);
  }
  grid->startCorner(Engine::GridLayoutGroup::Corner::UpperRight);
  Engine::RunLayout(nullptr);
  // The start corner mirrors the order inside the two-column block, so card 0 takes the right
  // column at 12 + 288 = 300, not the panel's right padding at 324.
  ExpectRect(cards[0]->rectInCanvas(), {300, 1920 - 212, 264, 200}, 0);
}

TEST_F(LayoutGroups, AContentSizeFitterGrowsAListWithItsRows) {
  auto* group = panel->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  group->padding({0, 0, 48, 48});
  group->spacing(24);
  group->childForceExpandHeight(false);
  auto* fitter = panel->gameObject()->AddComponent<Engine::ContentSizeFitter>();
  fitter->verticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
  const auto rows = Children(20, -1, 144);
  Engine::RunLayout(nullptr);
  // 96 of padding, 2880 of rows and 456 of gaps make 3432, well past the 1000 the panel started
  // with. Hiding a row later takes off 144 + 24 = 168.
  EXPECT_NEAR(panel->rect().height, 96 + 20 * 144 + 19 * 24, 0.01f);
  EXPECT_NEAR(rows[19]->rectInCanvas().y, 1920 - panel->rect().height + 48, 0.01f);
  rows[5]->gameObject()->SetActive(false);
  Engine::RunLayout(nullptr);
  EXPECT_NEAR(panel->rect().height, 96 + 19 * 144 + 18 * 24, 0.01f);
}

TEST_F(LayoutGroups, AStillLayoutComputesNoRectangleAgain) {
  panel->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  Children(10, 100, 100);
  Engine::DrawList list;
  Engine::BuildDrawList(list, nullptr);
  // The first build settles the layout. The counter is static, so only its difference from here on
  // means anything.
  const auto computed = RectTransform::ComputeCount();
  Engine::BuildDrawList(list, nullptr);
  Engine::BuildDrawList(list, nullptr);
  EXPECT_EQ(RectTransform::ComputeCount(), computed);
}

}  // namespace
