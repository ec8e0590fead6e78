/*
 * Checks the rectangle arithmetic of the UI: anchors, pivot, position and size delta in,
 * rectangles in parent, canvas and screen space out. A table drives a parent and child pair
 * through different windows and scaler settings, and single tests cover offsets, rotation,
 * caching, sibling order, canvas order, driven properties and the scaler's match modes. Rectangles
 * are computed when they are read, so a test may change a transform or the window and read the new
 * value directly, without a layout pass. Window pixels become canvas units by dividing by the
 * scale factor.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;

// The table fills this by position, so the field order is part of the data: swapping two Vector2
// fields would still compile and silently change the cases.
struct RectCase {
  std::string name;
  Vector2 screen;  // window in pixels
  float match;     // canvas scaler: 0 width, 1 height
  // Parent under the canvas (stretched to the whole canvas when its anchors span 0..1).
  Vector2 parentMin, parentMax, parentPivot, parentPosition, parentSize;
  // The child's own values, measured against the parent rectangle above. The size is a delta added
  // to the anchor span, so it may be negative.
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect inParent;           // expected, from the parent's lower-left corner
  Rect inCanvas;           // expected, canvas units
  Vector2 worldLowerLeft;  // expected, screen pixels
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then show the name instead of raw bytes.
void PrintTo(const RectCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

// Equal to the reference resolution, so the scale factor is 1 and canvas units match pixels.
const Vector2 kFull{1080, 1920};
const Vector2 kStretchMin{0, 0};
const Vector2 kStretchMax{1, 1};
const Vector2 kCentre{0.5f, 0.5f};

// Size is anchor span times parent size plus size delta, and the pivot sits at the anchored
// position from its reference point between the anchors. In NestedHalfAnchorsInStretchedPanel the
// parent is 1000 x 1840 at (40, 40); the child spans 500 x 920, less 20 each way gives 480 x 900,
// and it starts at 500 + 10 = 510 in the parent, 550 in the canvas. In WideScreenMatchWidth the
// scale is 1440 / 1080 = 4/3, so the canvas is only 1440 units tall and x 972 becomes pixel 1296.
const RectCase kCases[] = {
    {"CentredFixedSize",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     kCentre,
     kCentre,
     kCentre,
     {},
     {200, 100},
     {440, 910, 200, 100},
     {440, 910, 200, 100},
     {440, 910}},
    {"StretchWithOffsets",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     kStretchMin,
     kStretchMax,
     kCentre,
     {0, -24},
     {-96, -144},
     {48, 48, 984, 1776},
     {48, 48, 984, 1776},
     {48, 48}},
    {"TopLeftCornerPivotTopLeft",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     {0, 1},
     {0, 1},
     {0, 1},
     {48, -96},
     {300, 144},
     {48, 1680, 300, 144},
     {48, 1680, 300, 144},
     {48, 1680}},
    {"BottomRightCornerPivotBottomRight",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     {1, 0},
     {1, 0},
     {1, 0},
     {-48, 48},
     {144, 144},
     {888, 48, 144, 144},
     {888, 48, 144, 144},
     {888, 48}},
    {"TopBarStretchedHorizontally",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 192},
     {0, 1728, 1080, 192},
     {0, 1728, 1080, 192},
     {0, 1728}},
    {"NestedInAnOffsetPanel",
     kFull,
     0,
     kCentre,
     kCentre,
     {0, 0},
     {100, -200},
     {600, 400},
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 20},
     {-40, 50},
     {20, 20, 560, 50},
     {660, 780, 560, 50},
     {660, 780}},
    {"NestedHalfAnchorsInStretchedPanel",
     kFull,
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {0, 0},
     {-80, -80},
     {0.5f, 0},
     {1, 0.5f},
     {0, 0},
     {10, 10},
     {-20, -20},
     {510, 10, 480, 900},
     {550, 50, 480, 900},
     {550, 50}},
    {"HalfSizeScreenMatchWidth",
     {540, 960},
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     kCentre,
     kCentre,
     kCentre,
     {100, 0},
     {200, 100},
     {540, 910, 200, 100},
     {540, 910, 200, 100},
     {270, 455}},
    {"LargeScreenStretchWithOffsets",
     {1440, 2560},
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     kStretchMin,
     kStretchMax,
     kCentre,
     {0, 0},
     {-96, -96},
     {48, 48, 984, 1824},
     {48, 48, 984, 1824},
     {64, 64}},
    // A wider window than the reference: matching the height keeps 1920 units tall.
    {"WideScreenMatchHeight",
     {1440, 1920},
     1,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     {1, 1},
     {1, 1},
     {1, 1},
     {0, 0},
     {100, 100},
     {1340, 1820, 100, 100},
     {1340, 1820, 100, 100},
     {1340, 1820}},
    {"WideScreenMatchWidth",
     {1440, 1920},
     0,
     kStretchMin,
     kStretchMax,
     kCentre,
     {},
     {},
     {1, 1},
     {1, 1},
     {1, 1},
     {0, 0},
     {108, 108},
     {972, 1332, 108, 108},
     {972, 1332, 108, 108},
     {1296, 1776}},
};

class RectLayout : public ::testing::TestWithParam<RectCase> {
 protected:
  Testing::TestRuntime rt;
};

// Takes a label instead of a child index, since one case compares the same object in several
// spaces.
void ExpectRect(const Rect& p_actual, const Rect& p_expected, const char* p_what) {
  EXPECT_NEAR(p_actual.x, p_expected.x, 0.01f) << p_what;
  EXPECT_NEAR(p_actual.y, p_expected.y, 0.01f) << p_what;
  EXPECT_NEAR(p_actual.width, p_expected.width, 0.01f) << p_what;
  EXPECT_NEAR(p_actual.height, p_expected.height, 0.01f) << p_what;
}

TEST_P(RectLayout, GivesTheExpectedRectangles) {
  const RectCase& c = GetParam();
  // The window size and the match value together fix the scale factor: 540 x 960 matched by width
  // gives 0.5, so canvas x 540 is expected at pixel 270.
  Engine::Screen::ReportSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas", 0, c.match);
  RectTransform* parent = Engine::CreateUiObject("Parent", canvas->rectTransform());
  parent->anchorMin(c.parentMin);
  parent->anchorMax(c.parentMax);
  parent->pivot(c.parentPivot);
  parent->anchoredPosition(c.parentPosition);
  parent->sizeDelta(c.parentSize);
  RectTransform* child = Engine::CreateUiObject("Child", parent);
  child->anchorMin(c.anchorMin);
  child->anchorMax(c.anchorMax);
  child->pivot(c.pivot);
  child->anchoredPosition(c.position);
  child->sizeDelta(c.size);

  ExpectRect(child->rectInParent(), c.inParent, "in parent");
  ExpectRect(child->rectInCanvas(), c.inCanvas, "in canvas");
  // Corner 0 is the lower left and corner 2 the upper right. Nothing is rotated here, so their
  // difference is the plain size in pixels.
  const auto corners = child->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, c.worldLowerLeft.x, 0.01f);
  EXPECT_NEAR(corners[0].y, c.worldLowerLeft.y, 0.01f);
  // The upper-right corner is the lower-left one plus the size in pixels.
  const float scale = canvas->scaleFactor();
  EXPECT_NEAR(corners[2].x - corners[0].x, c.inCanvas.width * scale, 0.01f);
  EXPECT_NEAR(corners[2].y - corners[0].y, c.inCanvas.height * scale, 0.01f);
  // Offsets agree with anchored position and size.
  const Vector2 offsetMin = child->offsetMin();
  const Vector2 offsetMax = child->offsetMax();
  EXPECT_NEAR(offsetMax.x - offsetMin.x, c.size.x, 0.01f);
  EXPECT_NEAR(offsetMax.y - offsetMin.y, c.size.y, 0.01f);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(kCases),
                         [](const auto& p_info) { return p_info.param.name; });

// The window size is left at the runtime's default, and the expected numbers in these tests count
// on a canvas of 1080 x 1920 units.
struct UiFixture : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
};

using RectTransforms = UiFixture;

TEST_F(RectTransforms, OffsetsSetTheCornersAgainstTheAnchors) {
  RectTransform* panel = Engine::CreateUiObject("Panel", canvas->rectTransform());
  panel->anchorMin({0, 0});
  panel->anchorMax({1, 1});
  panel->offsetMin({48, 96});
  // Offsets run from the anchors to the corners, so a negative upper offset pulls the edge
  // inwards: 1080 - 48 - 48 = 984 wide and 1920 - 96 - 192 = 1632 tall.
  panel->offsetMax({-48, -192});
  ExpectRect(panel->rectInCanvas(), {48, 96, 984, 1632}, "stretched by offsets");
  EXPECT_EQ(panel->offsetMin(), (Vector2{48, 96}));
  EXPECT_EQ(panel->offsetMax(), (Vector2{-48, -192}));
  // The anchors stay stretched, so a width of 500 takes a size delta of 500 - 1080 = -580. Asking
  // for a size is not the same as setting the delta.
  panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_NEAR(panel->rect().width, 500, 0.01f);
}

TEST_F(RectTransforms, RotationAndScaleMoveTheCornersAboutThePivot) {
  RectTransform* box = Engine::CreateUiObject("Box", canvas->rectTransform());
  box->sizeDelta({200, 100});
  box->localEulerAngles({0, 0, 90});
  box->localScale({2, 1, 1});
  // 400 x 100 scaled about the centre, then turned a quarter: 100 wide, 400 tall.
  ExpectRect(box->rectInCanvas(), {490, 760, 100, 400}, "turned");
  const Vector2 centre{540, 960};
  // The turned box reaches 200 up and 50 sideways. Without the turn it would reach 200 sideways
  // and 50 up, so both answers would flip.
  EXPECT_TRUE(box->ContainsScreenPoint(centre + Vector2{0, 190}));
  EXPECT_FALSE(box->ContainsScreenPoint(centre + Vector2{190, 0}));
}

TEST_F(RectTransforms, LayoutIsComputedOnlyWhenSomethingChanged) {
  RectTransform* panel = Engine::CreateUiObject("Panel", canvas->rectTransform());
  RectTransform* child = Engine::CreateUiObject("Child", panel);
  (void)child->rectInCanvas();
  // The read just before brings the chain up to date. Taking the count earlier would mix that
  // first computation into the comparison.
  const auto before = RectTransform::ComputeCount();
  for (int i = 0; i < 10; ++i) (void)child->rectInCanvas();
  EXPECT_EQ(RectTransform::ComputeCount(), before);
  panel->sizeDelta({100, 100});  // unchanged value: still nothing to do
  (void)child->rectInCanvas();
  EXPECT_EQ(RectTransform::ComputeCount(), before);
  panel->anchoredPosition({10, 0});
  ExpectRect(child->rectInCanvas(), {500, 910, 100, 100}, "moved with its parent");
  // One computation for the panel and one for the child. The canvas above them did not change and
  // is not computed again.
  EXPECT_EQ(RectTransform::ComputeCount(), before + 2);
  // A new window size reaches the whole tree.
  Engine::Screen::ReportSize(540, 960);
  // Halving both window sides halves the scale factor and leaves the canvas at 1080 x 1920 units.
  // Only the world corner moves, to 500 * 0.5 = 250.
  ExpectRect(child->rectInCanvas(), {500, 910, 100, 100}, "same canvas units");
  EXPECT_NEAR(child->GetWorldCorners()[0].x, 250, 0.01f);
}

// The order goes from A B C to C A B, then C B A once A is sent to index 2, and finally A C B.
// Moving one sibling shifts the others without leaving a gap.
TEST_F(RectTransforms, SiblingOrderFollowsSetSiblingIndex) {
  RectTransform* a = Engine::CreateUiObject("A", canvas->rectTransform());
  RectTransform* b = Engine::CreateUiObject("B", canvas->rectTransform());
  RectTransform* c = Engine::CreateUiObject("C", canvas->rectTransform());
  c->SetAsFirstSibling();
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetSiblingIndex(2);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  a->SetAsFirstSibling();
  EXPECT_EQ(a->GetSiblingIndex(), 0);
}

// The fixture's canvas keeps the default order 0 and so belongs between -1 and 10, although it was
// created first.
TEST_F(RectTransforms, RootCanvasesDrawBySortingOrder) {
  Engine::Canvas* popups = Engine::CreateCanvas("Popups", 10);
  Engine::Canvas* back = Engine::CreateCanvas("Back", -1);
  const auto order = Engine::Canvas::RootCanvasesInDrawOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], back);
  EXPECT_EQ(order[1], canvas);
  EXPECT_EQ(order[2], popups);
  // A canvas under another is not a root.
  Engine::GameObject::Create("Nested", canvas->transform())->AddComponent<Engine::Canvas>();
  EXPECT_EQ(Engine::Canvas::RootCanvasesInDrawOrder().size(), 3u);
}

}  // namespace

namespace {

// Two trackers hold properties of one transform at the same time, and each gives back only what it
// claimed itself.
TEST(DrivenProperties, ATrackerClaimsPropertiesAndLetsThemGo) {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  RectTransform* rect = Engine::CreateUiObject("Driven", canvas->rectTransform());
  using Engine::DrivenTransformProperties;
  {
    // The inner scope matters: leaving it destroys both trackers, which is what releases the
    // remaining properties checked after it.
    Engine::DrivenRectTransformTracker tracker;
    tracker.Add(canvas, rect, DrivenTransformProperties::Rotation);
    tracker.Add(canvas, rect, DrivenTransformProperties::Scale);
    // Claims add up as bits: 16 for rotation and 32 + 64 + 128 = 224 for the three scale axes.
    EXPECT_EQ(static_cast<int>(rect->drivenProperties()), 16 + 224);
    EXPECT_EQ(rect->drivenByObject(), canvas);
    EXPECT_TRUE(Engine::HasAny(rect->drivenProperties(), DrivenTransformProperties::ScaleY));
    EXPECT_FALSE(Engine::HasAny(rect->drivenProperties(), DrivenTransformProperties::PivotX));
    Engine::DrivenRectTransformTracker other;
    other.Add(rect, rect, DrivenTransformProperties::SizeDelta);
    tracker.Clear();
    // Only the other tracker's claim on the size delta is left, 4096 + 8192. Clearing the first
    // one must not touch it.
    EXPECT_EQ(static_cast<int>(rect->drivenProperties()), 12288);
  }
  EXPECT_EQ(rect->drivenProperties(), DrivenTransformProperties::None);
  EXPECT_EQ(rect->drivenByObject(), nullptr);
}

}  // namespace

namespace {

// The screens' canvas fits the whole 1080 x 1920 reference in any window: the smaller of the
// two ratios, so the canvas grows along the other axis and never loses part of the reference.
struct FitCase {
  const char* name;
  Engine::Vector2 screen;
  Engine::CanvasScaler::ScreenMatchMode mode;
  // Pixels per canvas unit, so a smaller value gives a larger canvas.
  float scale;
};
void PrintTo(const FitCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ScalerFits : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScalerFits, ScalesByTheRatioItsModeChooses) {
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Fitted");
  // The canvas helper adds the scaler itself. The screen size is handed to ScaleFor, so no window
  // size has to be reported first.
  auto* scaler = canvas->gameObject()->GetComponent<Engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  scaler->referenceResolution({1080, 1920});
  scaler->screenMatchMode(GetParam().mode);
  EXPECT_NEAR(scaler->ScaleFor(GetParam().screen), GetParam().scale, 1e-4f);
  // Expanded, the reference is always inside the canvas.
  if (GetParam().mode == Engine::CanvasScaler::ScreenMatchMode::Expand) {
    // Screen divided by scale is the canvas size. For 1280 x 800 at 800 / 1920 that is 3072 x
    // 1920, and the small slack absorbs rounding.
    EXPECT_GE(GetParam().screen.x / GetParam().scale, 1080 - 0.01f);
    EXPECT_GE(GetParam().screen.y / GetParam().scale, 1920 - 0.01f);
  }
}

using Mode = Engine::CanvasScaler::ScreenMatchMode;
// At 1280 x 800 the ratios are about 1.185 across and 0.417 down, so Expand takes the second and
// Shrink the first. MatchWidthByDefault gets the same number as Shrink, but because it follows the
// width, not because that ratio is larger.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScalerFits,
    ::testing::Values(FitCase{"ReferencePhone", {1080, 1920}, Mode::Expand, 1.0f},
                      FitCase{"ShortPhoneFitsItsHeight", {1080, 1794}, Mode::Expand, 1794.0f / 1920},
                      FitCase{"TallPhoneFitsItsWidth", {1080, 2400}, Mode::Expand, 1.0f},
                      FitCase{"TabletFitsItsHeight", {1536, 2048}, Mode::Expand, 2048.0f / 1920},
                      FitCase{"LandscapeFitsItsHeight", {1280, 800}, Mode::Expand, 800.0f / 1920},
                      FitCase{"ShrinkTakesTheLarger", {1280, 800}, Mode::Shrink, 1280.0f / 1080},
                      FitCase{"MatchWidthByDefault", {1280, 800}, Mode::MatchWidthOrHeight, 1280.0f / 1080}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
