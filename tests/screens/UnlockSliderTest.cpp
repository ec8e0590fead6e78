// The slide-to-disconnect control, dragged through the UI layer's pointer events: let go near
// the end it validates, anywhere else it springs back to 0 and cannot be dragged meanwhile.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "screens/UnlockSliderHandler.h"
#include "tests/screens/InGameFixture.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::RectTransform;
using Engine::Vector2;

constexpr double kFrame = 1.0 / 60;
constexpr float kTrackLeft = 540 - 400;  // an 800-unit track centred on the 1080 × 1920 canvas
constexpr float kTrackWidth = 800;
constexpr float kRow = 960;

class UnlockSlider : public ::testing::Test {
 protected:
  UnlockSlider() {
    Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
    RectTransform* rect = Engine::CreateUiObject("Slider", canvas->rectTransform());
    rect->sizeDelta({kTrackWidth, 160});
    rect->gameObject()->AddComponent<Engine::Image>();
    RectTransform* fill = Engine::CreateStretched("Fill", Engine::CreateStretched("Fill Area", rect));
    RectTransform* handle = Engine::CreateUiObject("Handle", Engine::CreateStretched("Handle Area", rect));
    handle->anchorMin({0, 0});
    handle->anchorMax({0, 1});
    handle->sizeDelta({144, 0});
    handle->gameObject()->AddComponent<Engine::Image>();
    slider = rect->gameObject()->AddComponent<Engine::Slider>();
    slider->fillRect(fill);
    slider->handleRect(handle);
    unlock = rect->gameObject()->AddComponent<UnlockSliderHandler>();
    unlock->MinValidateValue = 0.1f;
    unlock->PullBackDuration = 1.0f;
    unlock->OnValidate.AddListener([this] { ++validated; });
    rt.Frame(kFrame);  // the handler starts and finds its slider
  }

  // Presses at the start of the track, drags to p_value and lets go there.
  void SlideTo(float p_value) {
    const float x = kTrackLeft + p_value * kTrackWidth;
    events.PointerDown({kTrackLeft, kRow});
    events.PointerMove({(kTrackLeft + x) / 2, kRow});
    events.PointerMove({x, kRow});
    events.PointerUp({x, kRow});
  }
  void Frames(double p_seconds) {
    for (double t = 0; t < p_seconds - 1e-9; t += kFrame) rt.Frame(kFrame);
  }

  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Slider* slider = nullptr;
  UnlockSliderHandler* unlock = nullptr;
  int validated = 0;
};

struct Release {
  float at;
  bool validates;
};
void PrintTo(const Release& p_release, std::ostream* p_out) { *p_out << "release at " << p_release.at; }

class Releases : public UnlockSlider, public ::testing::WithParamInterface<Release> {};

TEST_P(Releases, NearTheEndValidatesAndAnywhereElseSpringsBack) {
  SlideTo(GetParam().at);
  if (GetParam().validates) {
    EXPECT_EQ(validated, 1);
    EXPECT_FALSE(unlock->IsPullingBack());
    Frames(1.5);
    EXPECT_NEAR(slider->value(), GetParam().at, 1e-4f) << "a validated slider stays where it was let go";
    return;
  }
  EXPECT_EQ(validated, 0);
  EXPECT_TRUE(unlock->IsPullingBack());
  EXPECT_FALSE(slider->interactable());
  EXPECT_LE(slider->value(), GetParam().at);
  Frames(0.5);
  const float halfway = slider->value();
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, GetParam().at);
  Frames(0.6);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(slider->interactable());
  EXPECT_FALSE(unlock->IsPullingBack());
  EXPECT_EQ(validated, 0);
}

INSTANTIATE_TEST_SUITE_P(WithThresholdOneTenth, Releases,
                         ::testing::Values(Release{1.0f, true}, Release{0.95f, true}, Release{0.9f, false},
                                           Release{0.5f, false}),
                         [](const auto& p_info) {
                           return "At" + std::to_string(static_cast<int>(p_info.param.at * 100));
                         });

TEST_F(UnlockSlider, AConstantCurveHoldsTheReleasePointForTheDurationThenDropsToZero) {
  unlock->PullBackCurve = Engine::AnimationCurve::Constant(0, 1, 1);
  SlideTo(0.6f);
  Frames(0.9);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
  EXPECT_FALSE(slider->interactable());
  Frames(0.2);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(slider->interactable());
}

TEST_F(UnlockSlider, CannotBeDraggedWhileItSpringsBack) {
  unlock->PullBackCurve = Engine::AnimationCurve::Constant(0, 1, 1);
  SlideTo(0.6f);
  Frames(0.2);
  SlideTo(1.0f);  // a drag to the very end, ignored: no validation, the hold goes on
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
  EXPECT_EQ(validated, 0);
  Frames(1.0);
  EXPECT_EQ(slider->value(), 0.0f);
  // Back at rest it can be dragged again.
  SlideTo(0.97f);
  EXPECT_EQ(validated, 1);
}

TEST_F(UnlockSlider, WithoutASliderOnItsObjectItLogsAndStaysInert) {
  Engine::LogCapture log;
  auto* lone = Engine::GameObject::Create("Lone")->AddComponent<UnlockSliderHandler>();
  int raised = 0;
  lone->OnValidate.AddListener([&raised] { ++raised; });
  rt.Frame(kFrame);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "needs a slider on the same scene object"), 1);
  Engine::PointerEventData drag;
  lone->OnEndDrag(drag);
  rt.Frame(kFrame);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(lone->IsPullingBack());
}

// The in-game screen's own control: sliding it to the end disconnects, and the dropped link
// takes the screen back to where it came from.
class InGameSlider : public Testing::InGameTest {};

TEST_F(InGameSlider, SlidingItToTheEndDisconnects) {
  ASSERT_NO_FATAL_FAILURE(Connect(Options()));
  ASSERT_NE(OpenInGame(), nullptr);
  rt.Frame(Testing::kFrameSeconds);
  Engine::EventSystem events;
  const Engine::GameObject* control = Engine::GameObject::Find("Disconnect");
  ASSERT_NE(control, nullptr);
  // The value runs along the handle's area.
  const auto* area = control->GetComponent<Engine::Slider>()->handleRect()->transform()->parent()->gameObject();
  const Engine::Rect track = area->GetComponent<RectTransform>()->rectInCanvas();
  const float scale = control->GetComponent<RectTransform>()->scaleFactor();
  const float y = track.center().y * scale;
  // Half-way is not enough: it springs back and the link stays. While it travels, its word
  // fades out (the slider's value through an animator setter), and it comes back after.
  const auto* word = Engine::GameObject::Find("SlideWord")->GetComponent<Engine::Text>();
  ASSERT_NE(word, nullptr);
  events.PointerDown({track.x * scale, y});
  events.PointerMove({track.center().x * scale, y});
  rt.Frame(Testing::kFrameSeconds);
  EXPECT_LT(word->color().a, 0.3f);
  events.PointerUp({track.center().x * scale, y});
  PumpFor(0.5);
  EXPECT_EQ(sim->ConnectedPhones(), 1);
  EXPECT_EQ(control->GetComponent<Engine::Slider>()->value(), 0.0f);
  EXPECT_FLOAT_EQ(word->color().a, 1.0f);

  events.PointerDown({track.x * scale, y});
  events.PointerMove({track.center().x * scale, y});
  events.PointerMove({(track.x + track.width) * scale, y});
  events.PointerUp({(track.x + track.width) * scale, y});
  ASSERT_TRUE(PumpUntil([&] { return ActiveScene() == ScenesController::PinScene; }));
  EXPECT_TRUE(PumpUntil([&] { return sim->ConnectedPhones() == 0; }));
}

}  // namespace
