/*
 * Sets levels on a four-LED meter and reads back which images are enabled and how opaque they are.
 * The fixture builds the meter afresh for each test, the parameter table covers normal and
 * out-of-range levels, and separate tests cover object activation and a meter with no usable LED.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ModulatorAnimation.h"

namespace {

struct MeterCase {
  const char* name;
  float value;
  std::vector<bool> enabled;
  // A lit LED's alpha is level times LED count minus its index, held to 0..1: at 0.6, index 2 gets
  // 2.4 - 2 = 0.4.
  std::vector<float> alpha;
};
void PrintTo(const MeterCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ModulatorMeter : public ::testing::TestWithParam<MeterCase> {
 protected:
  void SetUp() override {
    Engine::RectTransform* root = Engine::CreateUiObject("meter", nullptr);
    meter = root->gameObject()->AddComponent<ModulatorAnimation>();
    for (int index = 0; index < 4; ++index) {
      auto* led =
          Engine::CreateUiObject("led" + std::to_string(index), root)->gameObject()->AddComponent<Engine::Image>();
      // Starts at alpha 0.5 with unequal channels, so a redraw that fails to set alpha, or that
      // overwrites the colour, shows up.
      led->color({0.2f, 0.4f, 0.6f, 0.5f});
      meter->MicrophoneUI.ModulatorActiveLeds.emplace_back(led);
    }
  }
  Engine::Image* Led(int p_index) const { return meter->MicrophoneUI.ModulatorActiveLeds[p_index].Get(); }

  // A member, so the runtime exists before SetUp creates the first object.
  Testing::TestRuntime rt;
  ModulatorAnimation* meter = nullptr;
};

TEST_P(ModulatorMeter, LightsTheLedsUpToTheValue) {
  const MeterCase& c = GetParam();
  meter->Value(c.value);
  for (int index = 0; index < 4; ++index) {
    EXPECT_EQ(Led(index)->enabled(), c.enabled[index]) << "LED " << index;
    EXPECT_NEAR(Led(index)->color().a, c.alpha[index], 1e-6f) << "LED " << index;
    EXPECT_FLOAT_EQ(Led(index)->color().r, 0.2f) << "the colour itself is kept";
    EXPECT_FLOAT_EQ(Led(index)->color().b, 0.6f);
  }
}

// NaN compares false with everything, so clamping by comparisons alone could let it through; the
// table expects it to draw like zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Levels, ModulatorMeter,
                         ::testing::Values(MeterCase{"Zero", 0.0f, {false, false, false, false}, {0, 0, 0, 0}},
                                           MeterCase{"SixTenths", 0.6f, {true, true, true, false}, {1, 1, 0.4f, 0}},
                                           MeterCase{"One", 1.0f, {true, true, true, true}, {1, 1, 1, 1}},
                                           MeterCase{"AboveOne", 3.0f, {true, true, true, true}, {1, 1, 1, 1}},
                                           MeterCase{"Negative", -1.0f, {false, false, false, false}, {0, 0, 0, 0}},
                                           MeterCase{"NotANumber", kNaN, {false, false, false, false}, {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<MeterCase>& p_info) { return p_info.param.name; });

// Runs once on the parameterised fixture through TEST_F, so it must not call GetParam.
TEST_F(ModulatorMeter, StartAndRedrawActivateTheLedObjects) {
  Led(0)->gameObject()->SetActive(false);
  Led(3)->gameObject()->SetActive(false);
  rt.Frame();
  EXPECT_TRUE(Led(0)->gameObject()->activeSelf()) << "activated when the meter starts";
  // Switched off again after the start, so only the redraw below can bring it back. At 0.1 the
  // level is 0.4 LEDs, which leaves this last one unlit: its object is active while its image is
  // disabled.
  Led(3)->gameObject()->SetActive(false);
  meter->Value(0.1f);
  EXPECT_TRUE(Led(3)->gameObject()->activeSelf()) << "activated again by a redraw, even when unlit";
  EXPECT_FALSE(Led(3)->enabled());
}

TEST(ModulatorMeterEmpty, WithoutLedsDrawsNothing) {
  Testing::TestRuntime rt;
  auto* meter = Engine::GameObject::Create("meter")->AddComponent<ModulatorAnimation>();
  // An empty slot in the list rather than an empty list: setting the value and running a frame
  // must both get past it, and the value is still stored.
  meter->MicrophoneUI.ModulatorActiveLeds.emplace_back(nullptr);
  meter->Value(0.5f);
  rt.Frame();
  EXPECT_FLOAT_EQ(meter->Value(), 0.5f);
}

}  // namespace
