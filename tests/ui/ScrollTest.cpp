#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::RectTransform;
using Engine::ScrollRect;
using Engine::Vector2;

struct ScrollViews : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Vector2> changes;
  const Vector2 centre{540, 960};

  // A 600 x 800 view of a 2000 tall list, scrolling vertically, shown from its top.
  ScrollViews() {
    RectTransform* view = Engine::CreateUiObject("Scroll View", canvas->rectTransform());
    view->sizeDelta({600, 800});
    view->gameObject()->AddComponent<Engine::Image>();
    view->gameObject()->AddComponent<Engine::RectMask2D>();
    content = Engine::CreateUiObject("Content", view);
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
  scroll->inertia(false);
  Fling({0, 30}, 4);  // the finger moves up: the list scrolls down
  // The drag counts from where it began, at the first move past the threshold.
  EXPECT_NEAR(content->anchoredPosition().y, 120 - 30, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 90.0f / 1200, 1e-4f);
  EXPECT_FALSE(changes.empty());
  scroll->verticalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->anchoredPosition().y, 900, 0.01f);
  scroll->normalizedPosition({0, 0});
  EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.01f);
}

TEST_F(ScrollViews, AFlingGlidesOnWithInertiaAndStopsAtAClampedEnd) {
  scroll->movementType(ScrollRect::MovementType::Clamped);
  Fling({0, 80}, 8);
  const float released = content->anchoredPosition().y;
  EXPECT_LT(released, 1200);
  EXPECT_GT(scroll->velocity().y, 2000);
  rt.Frame(1.0 / 60);
  const float first = content->anchoredPosition().y - released;
  EXPECT_GT(first, 0);
  float previousSpeed = scroll->velocity().y;
  for (int i = 0; i < 20 && scroll->velocity().y > 0; ++i) {
    rt.Frame(1.0 / 60);
    if (scroll->velocity().y > 0) {
      EXPECT_LT(scroll->velocity().y, previousSpeed);  // slowing down
    }
    previousSpeed = scroll->velocity().y;
  }
  rt.Frames(120, 1.0 / 60);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 1200);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  EXPECT_EQ(scroll->velocity(), (Vector2{}));
  EXPECT_NEAR(changes.back().y, 0, 1e-4f);
}

TEST_F(ScrollViews, AnElasticEdgeGivesLessThanThePullAndSpringsBack) {
  Fling({0, -40}, 5);  // pulling the top of the list down, past its end
  const float pulled = content->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -160);  // the finger went 160 from where the drag began
  rt.Frames(120, 1.0 / 60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

}  // namespace
