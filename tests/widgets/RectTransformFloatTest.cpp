/*
 * Drives single numbers of a rectangle through a component and compares the whole rectangle before
 * and after. Read flattens the rectangle into a snapshot indexed by Slot, and each table case
 * names the slots that a property number may change. Further tests cover claiming and releasing
 * the driven properties, a missing rectangle, and the kind that passes its value through a curve.
 * The fixture's Driver helper gives most of them the same order: disable, configure, enable.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/RectTransformFloat.h"

namespace {

using Engine::DrivenTransformProperties;

// Every drivable number of a rectangle, in a fixed order.
enum Slot {
  // The order must match the list returned by Read, because the tests use these values as indexes
  // into the snapshot. A new entry also needs the array size of 17 raised.
  PosX,
  PosY,
  PosZ,
  RotX,
  RotY,
  RotZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  MinX,
  MinY,
  MaxX,
  MaxY,
  SizeX,
  SizeY,
  PivX,
  PivY
};
using Snapshot = std::array<float, 17>;

Snapshot Read(const Engine::RectTransform& p_rect) {
  const auto pos = p_rect.anchoredPosition3D();
  const auto rot = p_rect.localEulerAngles();
  const auto scale = p_rect.localScale();
  // The anchored position is taken in its 3D form so that z is captured too; anchors, size and
  // pivot have two components each.
  return {pos.x,
          pos.y,
          pos.z,
          rot.x,
          rot.y,
          rot.z,
          scale.x,
          scale.y,
          scale.z,
          p_rect.anchorMin().x,
          p_rect.anchorMin().y,
          p_rect.anchorMax().x,
          p_rect.anchorMax().y,
          p_rect.sizeDelta().x,
          p_rect.sizeDelta().y,
          p_rect.pivot().x,
          p_rect.pivot().y};
}

struct DrivenCase {
  int driven;
  // Slots expected to take the value; an empty set means that the rectangle must not change at
  // all.
  std::set<int> written;
};
void PrintTo(const DrivenCase& p_case, std::ostream* p_out) { *p_out << "driven " << p_case.driven; }

class RectTransformFloatDriven : public ::testing::TestWithParam<DrivenCase> {
 protected:
  // A component configured while disabled, then enabled: it claims and writes.
  RectTransformFloat* Driver(int p_driven, RectTransformFloat* p_component) {
    // A component added to an active object is already enabled, with no rectangle to claim.
    // Disabling it first makes the later enable run with the rectangle and property in place.
    p_component->enabled(false);
    p_component->rectTransform = rect;
    // The cast lets the table pass combined numbers and ones that have no meaning.
    p_component->driven = static_cast<DrivenTransformProperties>(p_driven);
    p_component->enabled(true);
    return p_component;
  }

  Testing::TestRuntime rt;
  Engine::RectTransform* rect = Engine::CreateUiObject("rect", nullptr);
};

// The value lands in exactly the selected components; all others keep theirs.
TEST_P(RectTransformFloatDriven, WritesOnlyTheSelectedComponents) {
  const DrivenCase& c = GetParam();
  // Distinct non-zero angles, so that a driver which resets the other axes while writing one is
  // noticed.
  rect->localEulerAngles({10.0f, 20.0f, 30.0f});
  auto* driver = Driver(c.driven, rect->gameObject()->AddComponent<RectTransformFloat>());
  // Taken after enabling, because enabling already writes the driver's initial value; the
  // comparison then shows the effect of the Value call alone.
  const Snapshot before = Read(*rect);
  constexpr float kValue = 0.3f;
  driver->Value(kValue);
  const Snapshot after = Read(*rect);
  for (int slot = 0; slot < static_cast<int>(after.size()); ++slot) {
    if (c.written.contains(slot)) {
      EXPECT_FLOAT_EQ(after[slot], kValue) << "slot " << slot;
    } else {
      EXPECT_FLOAT_EQ(after[slot], before[slot]) << "slot " << slot;
    }
  }
  EXPECT_FLOAT_EQ(driver->Value(), kValue);
}

// Combined properties are sums of the single ones: 6 = 2 + 4 for x and y, 224 = 32 + 64 + 128 for
// the three scales. Only the listed sums write, so 10 = 2 + 8 changes nothing although 2 and 8
// each work alone. The number in the test name keeps names unique, which the framework requires.
INSTANTIATE_TEST_SUITE_P(
    Table, RectTransformFloatDriven,
    ::testing::Values(DrivenCase{2, {PosX}}, DrivenCase{4, {PosY}}, DrivenCase{6, {PosX, PosY}}, DrivenCase{8, {PosZ}},
                      DrivenCase{14, {PosX, PosY, PosZ}}, DrivenCase{16, {RotZ}}, DrivenCase{32, {ScaleX}},
                      DrivenCase{64, {ScaleY}}, DrivenCase{128, {ScaleZ}}, DrivenCase{224, {ScaleX, ScaleY, ScaleZ}},
                      DrivenCase{256, {MinX}}, DrivenCase{512, {MinY}}, DrivenCase{768, {MinX, MinY}},
                      DrivenCase{1024, {MaxX}}, DrivenCase{2048, {MaxY}}, DrivenCase{3072, {MaxX, MaxY}},
                      DrivenCase{3840, {MinX, MinY, MaxX, MaxY}}, DrivenCase{4096, {SizeX}}, DrivenCase{8192, {SizeY}},
                      DrivenCase{12288, {SizeX, SizeY}}, DrivenCase{16384, {PivX}}, DrivenCase{32768, {PivY}},
                      DrivenCase{49152, {PivX, PivY}},
                      // Numbers outside the table write nothing.
                      DrivenCase{0, {}}, DrivenCase{1, {}}, DrivenCase{10, {}}, DrivenCase{18, {}},
                      DrivenCase{65536, {}}),
    [](const ::testing::TestParamInfo<DrivenCase>& p_info) { return "driven" + std::to_string(p_info.param.driven); });

TEST_F(RectTransformFloatDriven, RotationOf45KeepsTheOtherAngles) {
  rect->localEulerAngles({10.0f, 20.0f, 0.0f});
  Driver(16, rect->gameObject()->AddComponent<RectTransformFloat>())->Value(45.0f);
  EXPECT_FLOAT_EQ(rect->localEulerAngles().x, 10.0f);
  EXPECT_FLOAT_EQ(rect->localEulerAngles().y, 20.0f);
  EXPECT_FLOAT_EQ(rect->localEulerAngles().z, 45.0f);
}

TEST_F(RectTransformFloatDriven, ClaimsTheDrivenPropertiesOnlyWhileEnabled) {
  auto* driver = rect->gameObject()->AddComponent<RectTransformFloat>();
  // Stored before a rectangle is assigned, so the 12 found in the width further down can only have
  // been written by enabling.
  driver->value.Value(12.0f);
  Driver(4096, driver);
  EXPECT_EQ(rect->drivenProperties(), DrivenTransformProperties::SizeDeltaX);
  EXPECT_EQ(rect->drivenByObject(), driver);
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 12.0f) << "enabling writes the value";
  driver->enabled(false);
  EXPECT_EQ(rect->drivenProperties(), DrivenTransformProperties::None);
  EXPECT_EQ(rect->drivenByObject(), nullptr);
  driver->enabled(true);
  EXPECT_EQ(rect->drivenProperties(), DrivenTransformProperties::SizeDeltaX) << "claimed once again, not twice";
}

TEST_F(RectTransformFloatDriven, WithoutARectangleNothingIsClaimedOrWritten) {
  auto* driver = rect->gameObject()->AddComponent<RectTransformFloat>();
  // The property is set but the rectangle stays null, so the disable, the enable and the write
  // below each run without a target.
  driver->driven = DrivenTransformProperties::PivotX;
  driver->enabled(false);
  driver->enabled(true);
  driver->Value(0.9f);
  EXPECT_EQ(rect->drivenProperties(), DrivenTransformProperties::None);
  // 0.5 is the pivot the rectangle was created with, not the 0.9 sent to the driver.
  EXPECT_FLOAT_EQ(rect->pivot().x, 0.5f);
}

TEST_F(RectTransformFloatDriven, CurvedValueIsTheCurveAtTheReference) {
  auto* curved = rect->gameObject()->AddComponent<CurvedRectTransformFloat>();
  curved->curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 100.0f);
  // The reference holds the raw input; enabling writes the curve's output for it, 0.5 on a 0..100
  // line, which is 50.
  curved->value.Value(0.5f);
  Driver(2, curved);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 50.0f);
  // Setter and getter are not symmetrical here: 0.25 goes in raw and 25 comes back through the
  // curve. Assigning the getter's result back would run it through the curve a second time.
  curved->Value(0.25f);
  EXPECT_FLOAT_EQ(curved->Value(), 25.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 25.0f);
}

}  // namespace
