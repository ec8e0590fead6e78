/*
 * Checks scrolling by drag, fling, wheel, scrollbar and keys against positions worked out by hand.
 * The view fixture holds a 2000 tall list in an 800 tall window, leaving 1200 units to scroll, and
 * the bar fixture adds a scrollbar linked to that view. Tests send pointer events, run frames so
 * that time passes, and then read the content's position, the normalised position and the bar,
 * which must agree. Vertical normalised positions run from 1 at the top to 0 at the bottom.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::RectTransform;
using Engine::ScrollRect;
using Engine::Vector2;

// The view is centred on the screen and covers x 240 to 840 and y 560 to 1360, which decides
// whether a pointer position hits it.
struct ScrollViews : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  // Collects the positions reported by onValueChanged, oldest first.
  std::vector<Vector2> changes;
  const Vector2 centre{540, 960};

  // A 600 x 800 view of a 2000 tall list, scrolling vertically, shown from its top.
  ScrollViews() {
    RectTransform* view = Engine::CreateUiObject("Scroll View", canvas->rectTransform());
    view->sizeDelta({600, 800});
    view->gameObject()->AddComponent<Engine::Image>();
    view->gameObject()->AddComponent<Engine::RectMask2D>();
    content = Engine::CreateUiObject("Content", view);
    // Anchored to the view's top edge with the pivot at its own top, the content has y = 0 at the
    // start of the list, y = 1200 at its end, and a negative y when pulled past the start.
    content->anchorMin({0, 1});
    content->anchorMax({1, 1});
    content->pivot({0.5f, 1});
    content->sizeDelta({0, 2000});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content(content);
    scroll->horizontal(false);
    scroll->onValueChanged().AddListener([this](Vector2 p_at) { changes.push_back(p_at); });
    rt.Frame();
  }
  // Drags by p_step units a frame for p_frames frames, then lets go.
  void Fling(Vector2 p_step, int p_frames) {
    // A frame follows each move, so the drag is spread over time and gains a speed. No frame
    // follows the release, so the caller reads the position exactly as it was let go.
    Vector2 at = centre;
    events.PointerDown(at);
    for (int i = 0; i < p_frames; ++i) {
      at += p_step;
      events.PointerMove(at);
      rt.Frame(1.0 / 60);
    }
    events.PointerUp(at);
  }
};

TEST_F(ScrollViews, DraggingMovesTheContentAndNormalisedPositionsFollow) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // Keeps the content where the drag leaves it, without gliding on.
  scroll->inertia(false);
  Fling({0, 30}, 4);  // the finger moves up: the list scrolls down
  // The drag counts from where it began, at the first move past the threshold.
  EXPECT_NEAR(content->anchoredPosition().y, 120 - 30, 0.01f);
  // 90 of the 1200 units are scrolled, so the position is 1 - 0.075 = 0.925.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 90.0f / 1200, 1e-4f);
  EXPECT_FALSE(changes.empty());
  scroll->verticalNormalizedPosition(0.25f);
  // Going the other way, (1 - 0.25) * 1200 = 900.
  EXPECT_NEAR(content->anchoredPosition().y, 900, 0.01f);
  scroll->normalizedPosition({0, 0});
  EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.01f);
}

// Follows a fling from release to rest: still moving, ever slower, then stopped exactly at the end
// with no speed left.
TEST_F(ScrollViews, AFlingGlidesOnWithInertiaAndStopsAtAClampedEnd) {
  scroll->movementType(ScrollRect::MovementType::Clamped);
  // The first move only starts the drag, so the content travels 7 * 80 = 560 and is still short of
  // 1200 when released. The finger's speed is 80 * 60 = 4800 units a second.
  Fling({0, 80}, 8);
  const float released = content->anchoredPosition().y;
  EXPECT_LT(released, 1200);
  EXPECT_GT(scroll->velocity().y, 2000);
  rt.Frame(1.0 / 60);
  const float first = content->anchoredPosition().y - released;
  EXPECT_GT(first, 0);
  float previousSpeed = scroll->velocity().y;
  // The limit of 20 keeps the loop finite if the speed were never to reach zero.
  for (int i = 0; i < 20 && scroll->velocity().y > 0; ++i) {
    rt.Frame(1.0 / 60);
    if (scroll->velocity().y > 0) {
      EXPECT_LT(scroll->velocity().y, previousSpeed);  // slowing down
    }
    previousSpeed = scroll->velocity().y;
  }
  // Two more seconds, so that the glide has surely reached the end before the exact comparison.
  rt.Frames(120, 1.0 / 60);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 1200);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  EXPECT_EQ(scroll->velocity(), (Vector2{}));
  EXPECT_NEAR(changes.back().y, 0, 1e-4f);
}

// Relies on the default movement type, which lets the content pass its end against a resistance.
// The finger moves 200 in total, of which the first 40 start the drag.
TEST_F(ScrollViews, AnElasticEdgeGivesLessThanThePullAndSpringsBack) {
  Fling({0, -40}, 5);  // pulling the top of the list down, past its end
  const float pulled = content->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -160);  // the finger went 160 from where the drag began
  // Two seconds for the spring; it is only required to come close, hence the wider tolerances.
  rt.Frames(120, 1.0 / 60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(ScrollViews, TheWheelMovesTheContentByItsSensitivityAndStopsAtAClampedEnd) {
  scroll->scrollSensitivity(50);
  events.Scroll(centre, {0, -2});  // towards the user: further down the list
  // Two notches at a sensitivity of 50 move the list by 100.
  EXPECT_NEAR(content->anchoredPosition().y, 100, 0.01f);
  events.Scroll(centre, {1, 0});  // a sideways wheel (right: further on) turns a view that only moves vertically
  EXPECT_NEAR(content->anchoredPosition().y, 150, 0.01f);
  // y = 1560 is above the view's top edge at 1360.
  events.Scroll(centre + Vector2{0, 600}, {0, -2});  // outside the view: nothing
  EXPECT_NEAR(content->anchoredPosition().y, 150, 0.01f);
  rt.Frame();
  EXPECT_FALSE(changes.empty());

  scroll->movementType(ScrollRect::MovementType::Clamped);
  // Ten notches would move the list by 500 from 150, to -350, so this result can only come from
  // the clamp.
  events.Scroll(centre, {0, 10});
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f) << "clamped at the top";
  scroll->movementType(ScrollRect::MovementType::Elastic);
  events.Scroll(centre, {0, 2});
  EXPECT_NEAR(content->anchoredPosition().y, -100, 0.01f) << "elastic: past the top for a moment";
  rt.Frames(60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f) << "and back";
}

// A 40 x 800 bar at the view's right edge, drawn from the bottom to the top.
struct ScrollBars : ScrollViews {
  Engine::Scrollbar* bar = nullptr;
  RectTransform* handle = nullptr;
  // Values the bar itself reports; it has to stay empty while only the view moves.
  std::vector<float> values;

  // The base constructor has already built the view, so scroll is ready to be linked to the bar.
  ScrollBars() {
    RectTransform* track = Engine::CreateUiObject("Scrollbar", canvas->rectTransform());
    track->sizeDelta({40, 800});
    track->anchoredPosition({340, 0});
    track->gameObject()->AddComponent<Engine::Image>();
    handle = Engine::CreateUiObject("Handle", track);
    // The handle has no size of its own; its length comes from the bar, as the share in view times
    // the track's 800.
    handle->sizeDelta({0, 0});
    handle->gameObject()->AddComponent<Engine::Image>();
    bar = track->gameObject()->AddComponent<Engine::Scrollbar>();
    bar->handleRect(handle);
    // Puts value 1 at the top, matching the view's normalised position, so the two can be compared
    // directly.
    bar->direction(Engine::Scrollbar::Direction::BottomToTop);
    bar->onValueChanged().AddListener([this](float p_value) { values.push_back(p_value); });
    scroll->verticalScrollbar(bar);
    rt.Frame();
  }
  // The handle's vertical span on screen.
  std::pair<float, float> HandleSpan() const {
    // Corners 0 and 1 are the lower and upper left ones, so their y values are the bottom and top
    // of the handle.
    const auto corners = handle->GetWorldCorners();
    return {corners[0].y, corners[1].y};
  }
};

// Tests the link in both directions: the view sets the bar's size and value, and the bar in turn
// scrolls the view.
TEST_F(ScrollBars, TheBarShowsTheShareInViewAndWhereAndDraggingItScrolls) {
  EXPECT_NEAR(bar->size(), 0.4f, 1e-4f);  // 800 of 2000 in view
  EXPECT_NEAR(bar->value(), 1, 1e-4f);
  EXPECT_NEAR(HandleSpan().first, 1360 - 320, 0.5f);
  EXPECT_NEAR(HandleSpan().second, 1360, 0.5f);

  scroll->verticalNormalizedPosition(0.25f);
  rt.Frame();
  EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
  EXPECT_TRUE(values.empty()) << "the view's own moves do not echo back through the bar";
  // The track begins at y 560 and the handle can travel 800 - 320 = 480, so a value of 0.25 lifts
  // it by 120.
  EXPECT_NEAR(HandleSpan().first, 560 + 0.25f * 480, 0.5f);

  // The handle's centre is at 560 + 120 + 160 = 840: gripped there and moved up by 240 pixels.
  events.PointerDown({860, 850});
  events.PointerMove({860, 970});
  events.PointerMove({860, 1090});
  events.PointerUp({860, 1090});
  // 240 of 480 units of travel add 0.5 to the value of 0.25. The whole distance counts here,
  // including the first move.
  EXPECT_NEAR(bar->value(), 0.75f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-3f);
  // A quarter of the 1200 units lies above the view.
  EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
  ASSERT_FALSE(values.empty());

  // A press on the track below the handle goes one handle's length down.
  events.PointerDown({860, 600});
  events.PointerUp({860, 600});
  // The handle now starts at 560 + 0.75 * 480 = 920, so y 600 is below it. The step equals the
  // bar's size: 0.75 - 0.4 = 0.35.
  EXPECT_NEAR(bar->value(), 0.35f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.35f, 1e-3f);
}

// Goes from too long to fitting and back, since a bar that was hidden must also be able to return.
// Each change of content height is followed by a frame before the bar is read.
TEST_F(ScrollBars, AnAutoHiddenBarShowsOnlyWhileTheContentIsLargerThanTheView) {
  scroll->verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
  rt.Frame();
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  content->sizeDelta({0, 600});
  rt.Frame();
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  // With 600 of content in a view of 800 the share is capped at 1.
  EXPECT_FLOAT_EQ(bar->size(), 1);
  content->sizeDelta({0, 4000});
  rt.Frame();
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  // 800 of 4000 is in view.
  EXPECT_NEAR(bar->size(), 0.2f, 1e-4f);
}

// Uses a bar without a scroll view, so its value changes only through the calls and keys in this
// test.
TEST(Scrollbars, StepsRoundTheValueAndTheKeysAlongItMoveIt) {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  RectTransform* track = Engine::CreateUiObject("Scrollbar", canvas->rectTransform());
  track->sizeDelta({800, 40});
  track->gameObject()->AddComponent<Engine::Image>();
  auto* bar = track->gameObject()->AddComponent<Engine::Scrollbar>();
  // Five steps include both ends: 0, 0.25, 0.5, 0.75 and 1. That is why 0.3 becomes 0.25, and why
  // a key moves by 0.25.
  bar->numberOfSteps(5);
  bar->value(0.3f);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  bar->Select();
  events.Move(Engine::MoveDirection::Right);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  bar->direction(Engine::Scrollbar::Direction::RightToLeft);
  // In this direction the value grows towards the left, so Right lowers it from 0.5 to 0.25.
  events.Move(Engine::MoveDirection::Right);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f) << "towards the end the key points at";
  events.Move(Engine::MoveDirection::Up);  // across it: nothing else to go to
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  EXPECT_EQ(events.currentSelectedGameObject(), track->gameObject());
}

}  // namespace
