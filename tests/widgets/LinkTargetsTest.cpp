/*
 * Wires linkable floats to widgets and checks that setting the source reaches each target. The
 * first test fans one number out to four components that share a rectangle and an LED below it;
 * the second chains two steps, with a smoother's output linkable feeding a meter as frames
 * advance.
 */
#include <gtest/gtest.h>

#include "binding/link/Linkables.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ModulatorAnimation.h"
#include "widgets/RectTransformFloat.h"
#include "widgets/SmoothFloat.h"

namespace {

// A float linkable wired to every animated value at once pushes into each of them.
TEST(WidgetLinkTargets, LinkableFloatPushesIntoTheAnimatedValues) {
  Testing::TestRuntime rt;
  Engine::RectTransform* rect = Engine::CreateUiObject("rect", nullptr);
  auto* smooth = rect->gameObject()->AddComponent<SmoothFloat>();
  auto* meter = rect->gameObject()->AddComponent<ModulatorAnimation>();
  auto* led = Engine::CreateUiObject("led", rect)->gameObject()->AddComponent<Engine::Image>();
  // With a single LED the meter's level and that LED's alpha are the same number, so 0.5 can be
  // read straight from the image.
  meter->MicrophoneUI.ModulatorActiveLeds.emplace_back(led);
  auto* driver = rect->gameObject()->AddComponent<RectTransformFloat>();
  driver->rectTransform = rect;
  driver->driven = Engine::DrivenTransformProperties::SizeDeltaY;
  auto* curved = rect->gameObject()->AddComponent<CurvedRectTransformFloat>();
  curved->rectTransform = rect;
  curved->driven = Engine::DrivenTransformProperties::AnchoredPositionX;
  // Maps 0..1 onto 0..10, so an input of 0.5 must arrive as 5.
  curved->curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 10.0f);

  Haldor::Link::LinkableFloat linkable;
  linkable.links = {smooth, meter, driver, curved};
  linkable.Value(0.5f);

  EXPECT_FLOAT_EQ(smooth->Target.Value(), 0.5f);
  EXPECT_TRUE(smooth->Target.IsConstantValue);
  EXPECT_FLOAT_EQ(meter->Value(), 0.5f);
  EXPECT_FLOAT_EQ(led->color().a, 0.5f);
  EXPECT_FLOAT_EQ(rect->sizeDelta().y, 0.5f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 5.0f) << "the curved kind reads through its curve";
}

// A smoothed value pushes on into another linkable's targets every frame.
TEST(WidgetLinkTargets, SmoothFloatDrivesAMeter) {
  Testing::TestRuntime rt;
  auto* smooth = Engine::GameObject::Create("smooth")->AddComponent<SmoothFloat>();
  auto* meter = Engine::GameObject::Create("meter")->AddComponent<ModulatorAnimation>();
  smooth->smoothedValue.links = {meter};
  smooth->MaxSpeed.Value(10.0f);
  smooth->Target.Value(1.0f);
  rt.Frame();
  // The run must stay too short for the smoothing to finish: the bounds below are strict, so a
  // value that had already reached 1 would fail.
  rt.Frames(5, 0.05);
  EXPECT_GT(meter->Value(), 0.0f);
  EXPECT_LT(meter->Value(), 1.0f);
  // Exact equality, since the meter is handed the smoothed number itself.
  EXPECT_EQ(meter->Value(), smooth->smoothedValue.Value());
}

}  // namespace
