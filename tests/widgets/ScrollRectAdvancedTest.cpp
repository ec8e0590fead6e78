/*
 * Runs a paged carousel through pointer events and checks which page, bullet and internal flags
 * result. The Carousel struct builds the scene, runs one frame to start it, and offers Click, Drag
 * and Settle as the actions of a user; PageShown and BulletsOn read the outcome from the layout
 * and the toggles. Drag returns straight after the release, so a test can inspect the swipe
 * decision before Settle lets the glide finish. Other tests cover very few pages, different window
 * sizes, a narrower view, resizing and the nearest-page search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ScrollRectAdvanced.h"

namespace {

using Engine::Vector2;

// Canvas width in canvas units for the portrait windows used here, whatever their pixel width; a
// full-screen page is expected to be this wide.
constexpr float kReferenceWidth = 1080.0f;
// Neighbouring pages differ in colour, so a pixel tells which page is on screen; from the fifth
// page on the colours repeat.
const Engine::Color kPageColors[] = {Engine::Color::FromRgb(0xFF0000), Engine::Color::FromRgb(0x00FF00),
                                     Engine::Color::FromRgb(0x0000FF), Engine::Color::FromRgb(0xFFFF00)};

// A full-screen carousel as a scene would hold it: a scroll view with pages, a row of bullets
// and next/previous buttons over its bottom corners, driven by pointer events in screen pixels.
struct Carousel {
  Carousel(int p_pages, int p_startingScreen, int p_width = 1080, int p_height = 1920, float p_sideInset = 0) {
    Engine::Screen::ReportSize(p_width, p_height);
    Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
    auto* root = canvas->GetComponent<Engine::RectTransform>();
    view = Engine::CreateStretched("Carousel", root, {p_sideInset, 0});
    view->gameObject()->AddComponent<Engine::Image>()->color(Engine::Color::black());
    scroll = view->gameObject()->AddComponent<Engine::ScrollRect>();
    scroll->vertical(false);
    Engine::RectTransform* content = Engine::CreateUiObject("Pages", view);
    scroll->content(content);
    for (int index = 0; index < p_pages; ++index) {
      Engine::RectTransform* page = Engine::CreateUiObject("Page" + std::to_string(index), content);
      page->gameObject()->AddComponent<Engine::Image>()->color(kPageColors[index % 4]);
      pages.push_back(page);
    }
    carousel = view->gameObject()->AddComponent<ScrollRectAdvanced>();
    // Counts from 1, while CurrentScreen and PageShown count from 0: a start of 2 shows page 1.
    carousel->_startingScreen = p_startingScreen;
    Engine::RectTransform* dots = Engine::CreateUiObject("Dots", root);
    for (int index = 0; index < p_pages; ++index) {
      bullets.push_back(
          Engine::CreateUiObject("Dot" + std::to_string(index), dots)->gameObject()->AddComponent<Engine::Toggle>());
    }
    carousel->Pagination = dots->gameObject();
    // The buttons hang on the canvas root rather than on the view, so a side inset does not move
    // them.
    next = MakeButton("Next", root, {0.9f, 0.05f});
    previous = MakeButton("Previous", root, {0.1f, 0.05f});
    carousel->NextButton = next->gameObject();
    carousel->PrevButton = previous->gameObject();
    // The carousel starts in this frame, not when it is added, which is why the fields assigned
    // after AddComponent still count. Pages, bullets and buttons must all be in place before it.
    rt.Frame();
  }

  static Engine::RectTransform* MakeButton(const std::string& p_name, Engine::RectTransform* p_parent,
                                           Vector2 p_anchor) {
    Engine::RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
    rect->anchorMin(p_anchor);
    rect->anchorMax(p_anchor);
    rect->sizeDelta({160.0f, 160.0f});
    rect->gameObject()->AddComponent<Engine::Image>();
    rect->gameObject()->AddComponent<Engine::Button>();
    return rect;
  }

  // The centre of a rectangle in screen pixels (y up).
  static Vector2 Centre(const Engine::RectTransform* p_rect) {
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre.
    const auto corners = p_rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  void Click(const Engine::RectTransform* p_button) {
    const Vector2 at = Centre(p_button);
    events.PointerDown(at);
    events.PointerUp(at);
    rt.Frame();
  }

  // A drag from the screen's middle by p_units canvas units along x, spread over p_frames frames.
  void Drag(float p_units, int p_frames) {
    // Tests give distances in canvas units, but events take pixels: in a window 540 wide the scale
    // is 0.5, so 150 units become 75 pixels.
    const float pixels = p_units * view->scaleFactor();
    const Vector2 from{static_cast<float>(Engine::Screen::width()) / 2,
                       static_cast<float>(Engine::Screen::height()) / 2};
    events.PointerDown(from);
    for (int frame = 1; frame <= p_frames; ++frame) {
      // Moves in equal steps, one per frame, so the frame count sets the duration: 150 units over
      // 20 frames is 7.5 units a frame.
      events.PointerMove({from.x + pixels * static_cast<float>(frame) / static_cast<float>(p_frames), from.y});
      rt.Frame();
    }
    // No frame runs after the release, so callers see the state that the end of the drag left
    // behind.
    events.PointerUp({from.x + pixels, from.y});
  }

  // Long enough for a glide to end; the tests that call it then expect an exact page.
  void Settle() { rt.Frames(180); }

  // The page whose left edge lies at the view's left edge, or -1.
  int PageShown() const {
    const float left = view->rectInCanvas().x;
    for (std::size_t index = 0; index < pages.size(); ++index) {
      // Measured from the view's own left edge, so it also holds for an inset view. During a glide
      // no page is within half a unit for long, and the answer is usually -1.
      if (std::fabs(pages[index]->rectInCanvas().x - left) < 0.5f) return static_cast<int>(index);
    }
    return -1;
  }

  std::vector<bool> BulletsOn() const {
    std::vector<bool> on;
    for (const Engine::Toggle* bullet : bullets) on.push_back(bullet->isOn());
    return on;
  }
  static std::vector<bool> Only(int p_index, int p_count) {
    std::vector<bool> on(static_cast<std::size_t>(p_count), false);
    // Needs p_index below p_count; with no pages there is no valid index, so callers must not ask.
    on[static_cast<std::size_t>(p_index)] = true;
    return on;
  }

  // Declared first, so the runtime exists before the constructor body creates objects and is
  // destroyed after the other members. The raw pointers below are not deleted here.
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::RectTransform* view = nullptr;
  Engine::ScrollRect* scroll = nullptr;
  ScrollRectAdvanced* carousel = nullptr;
  std::vector<Engine::RectTransform*> pages;
  std::vector<Engine::Toggle*> bullets;
  Engine::RectTransform* next = nullptr;
  Engine::RectTransform* previous = nullptr;
};

TEST(ScrollRectAdvanced, StartsOnTheStartingScreenWithItsBulletOn) {
  Carousel c(3, 2);
  EXPECT_EQ(c.carousel->_screens, 3);
  EXPECT_EQ(c.carousel->CurrentScreen(), 1);
  EXPECT_EQ(c.PageShown(), 1);
  EXPECT_EQ(c.BulletsOn(), Carousel::Only(1, 3));
}

// Drags by distance and duration: quick and far enough changes page at once, otherwise the
// carousel snaps to the nearest page.
struct DragCase {
  const char* name;
  int start;  // from 1
  float units;
  int frames;
  int expectedPage;  // from 0
  // Tells whether the release counted as a quick swipe, not whether the page changed: at either
  // end it is true and the page stays.
  bool fastSwipe;
};

TEST(ScrollRectAdvanced, DragsEndInAFastSwipeOrASnap) {
  // Both distance and time decide: 150 units in 20 frames is a swipe, but 150 in 40 frames or 80
  // in 20 is not. Without a swipe the nearest page wins, so 700 units, more than half of the
  // 1080-unit page, moves on while 150 returns.
  const DragCase cases[] = {
      {"quick left swipe: next page", 2, -150.0f, 20, 2, true},
      {"slow left drag: snaps back", 2, -150.0f, 40, 1, false},
      {"slow long left drag: snaps to the next", 2, -700.0f, 40, 2, false},
      {"quick right swipe: previous page", 2, 150.0f, 20, 0, true},
      {"quick but short: snaps back", 2, -80.0f, 20, 1, false},
      // Past an end the elastic view gives less than the finger moves: a longer swipe is needed.
      {"quick left swipe on the last page: stays", 3, -400.0f, 20, 2, true},
      {"quick right swipe on the first page: stays", 1, 400.0f, 20, 0, true},
  };
  for (const DragCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A new scene for each case, so no position or flag carries over from the last one.
    Carousel c(3, test.start);
    c.Drag(test.units, test.frames);
    EXPECT_EQ(c.carousel->fastSwipe, test.fastSwipe);
    c.Settle();
    EXPECT_FALSE(c.carousel->_lerp);
    EXPECT_EQ(c.carousel->CurrentScreen(), test.expectedPage);
    EXPECT_EQ(c.PageShown(), test.expectedPage);
    EXPECT_EQ(c.BulletsOn(), Carousel::Only(test.expectedPage, 3));
  }
}

TEST(ScrollRectAdvanced, FastSwipeAtTheLastPageStartsNoSnap) {
  Carousel c(3, 3);
  c.Drag(-400.0f, 20);
  EXPECT_TRUE(c.carousel->fastSwipe);
  // There is no page beyond the last to glide to, even though the swipe was recognised.
  EXPECT_FALSE(c.carousel->_lerp);
}

TEST(ScrollRectAdvanced, ADragStopsTheGlide) {
  Carousel c(3, 1);
  c.Click(c.next);
  EXPECT_TRUE(c.carousel->_lerp);
  const Vector2 from{540.0f, 960.0f};
  c.events.PointerDown(from);
  c.events.PointerMove({from.x - 40.0f, from.y});
  // Checked while the pointer is still down, because a release may start a new snap.
  EXPECT_FALSE(c.carousel->_lerp);
  c.events.PointerUp({from.x - 40.0f, from.y});
}

TEST(ScrollRectAdvanced, BulletsFollowThePageAndSwitchNearTheTarget) {
  Carousel c(4, 1);
  c.Drag(-700.0f, 40);  // a slow drag most of the way to page 1, then a snap
  int frames = 0;
  // The frame limit keeps a glide that never ends from hanging the test.
  while (c.carousel->_lerp && frames < 300) {
    // The view's left edge is at 0 here, so the page's x is the distance still to go.
    const float remaining = std::fabs(c.pages[1]->rectInCanvas().x);
    // Nothing is checked within the last 10 units, since the bullet may switch there before the
    // glide is over.
    if (remaining >= 10.0f) {
      EXPECT_EQ(c.BulletsOn(), Carousel::Only(0, 4)) << remaining << " units from the page";
    }
    c.rt.Frame();
    ++frames;
  }
  EXPECT_EQ(c.BulletsOn(), Carousel::Only(1, 4));
  // Much tighter than PageShown's half unit: the glide must finish on the page, not just near it.
  EXPECT_NEAR(c.pages[1]->rectInCanvas().x, 0.0f, 0.005f);
}

TEST(ScrollRectAdvanced, NextAndPreviousButtonsStopAtTheEnds) {
  Carousel c(3, 1);
  c.Click(c.previous);
  c.Settle();
  EXPECT_EQ(c.PageShown(), 0);
  EXPECT_FALSE(c.carousel->_lerp);
  // The repeated 2 is a click on the last page, which must change nothing; the 0 repeated in the
  // way back does the same for the first.
  for (int expected : {1, 2, 2}) {
    c.Click(c.next);
    EXPECT_EQ(c.BulletsOn(), Carousel::Only(expected, 3)) << "bullets switch with the click";
    c.Settle();
    EXPECT_EQ(c.PageShown(), expected);
  }
  for (int expected : {1, 0, 0}) {
    c.Click(c.previous);
    c.Settle();
    EXPECT_EQ(c.PageShown(), expected);
    EXPECT_EQ(c.BulletsOn(), Carousel::Only(expected, 3));
  }
}

TEST(ScrollRectAdvanced, OnePageOrNoneIsSafe) {
  // A division by the page count, or by one less, would give infinity or NaN for these counts,
  // which the finite check on the content's position would catch.
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    Carousel c(count, 1);
    EXPECT_EQ(c.carousel->_screens, count);
    EXPECT_EQ(c.carousel->CurrentScreen(), 0);
    c.Click(c.next);
    c.Click(c.previous);
    c.Drag(-300.0f, 10);
    c.Settle();
    EXPECT_EQ(c.carousel->CurrentScreen(), 0);
    const Engine::Vector3 at = c.scroll->content()->localPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    // With no pages there is neither a page nor a bullet to compare.
    if (count == 1) {
      EXPECT_EQ(c.PageShown(), 0);
      EXPECT_EQ(c.BulletsOn(), Carousel::Only(0, 1));
    }
  }
}

// At half the reference size the pages sit one view width apart in canvas units, so they never
// overlap, and each fills the view.
TEST(ScrollRectAdvanced, PagesAreLaidOutInCanvasUnitsAtHalfSize) {
  Carousel c(3, 1, 540, 960);
  for (std::size_t index = 0; index < c.pages.size(); ++index) {
    const Engine::Rect rect = c.pages[index]->rectInCanvas();
    EXPECT_NEAR(rect.x, kReferenceWidth * static_cast<float>(index), 0.5f);
    EXPECT_NEAR(rect.width, kReferenceWidth, 0.5f);
  }
  c.Drag(-150.0f, 20);
  c.Settle();
  EXPECT_EQ(c.PageShown(), 1);

  // The picture agrees: the middle of the window shows the second page's colour only.
  Engine::HeadlessRenderer renderer{540, 960};
  ASSERT_TRUE(renderer.ok());
  renderer.RenderFrame(Engine::Color::black());
  const std::filesystem::path folder(COMPANION_TEST_ARTEFACTS);
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(renderer.SavePng((folder / "carousel-540x960-page2.png").string()));
  // Near both edges and in the middle of a 540-pixel row, so a strip of a neighbouring page would
  // be seen. Half-way up, the row also stays clear of the buttons in the lower corners.
  for (const int x : {20, 270, 520}) {
    const Engine::Color pixel = renderer.Pixel(x, 480);
    EXPECT_NEAR(pixel.r, kPageColors[1].r, 0.02f) << "x " << x;
    EXPECT_NEAR(pixel.g, kPageColors[1].g, 0.02f) << "x " << x;
  }
}

// A carousel narrower than the screen: its pages sit one view width apart, not one screen width.
TEST(ScrollRectAdvanced, PagesOfANarrowCarouselAreOneViewWidthApart) {
  // 240 units on each side leave a view 1080 - 480 = 600 wide.
  Carousel c(3, 1, 540, 960, 240.0f);
  const float width = c.view->rectInCanvas().width;
  ASSERT_NEAR(width, kReferenceWidth - 480.0f, 0.5f);
  for (std::size_t index = 0; index < c.pages.size(); ++index) {
    const Engine::Rect rect = c.pages[index]->rectInCanvas();
    // The view no longer starts at 0, so page positions are taken relative to it.
    EXPECT_NEAR(rect.x - c.view->rectInCanvas().x, width * static_cast<float>(index), 0.5f);
    EXPECT_NEAR(rect.width, width, 0.5f);
  }
  c.Drag(-150.0f, 20);
  c.Settle();
  EXPECT_EQ(c.PageShown(), 1);
  c.Click(c.next);
  c.Settle();
  EXPECT_EQ(c.PageShown(), 2);
}

TEST(ScrollRectAdvanced, AResizedWindowLaysThePagesOutAgainOnTheSamePage) {
  Carousel c(3, 2);
  ASSERT_EQ(c.PageShown(), 1);
  Engine::Screen::ReportSize(1920, 1080);
  c.rt.Frame();
  const Engine::Vector2 view = c.view->rect().size();
  ASSERT_LT(view.y, 1000.0f) << "the landscape view is lower than the portrait one";
  for (std::size_t index = 0; index < c.pages.size(); ++index) {
    const Engine::Rect rect = c.pages[index]->rectInCanvas();
    EXPECT_NEAR(rect.width, view.x, 0.5f);
    EXPECT_NEAR(rect.height, view.y, 0.5f);
    // Page 1 stays in view, so the three pages must sit at minus one, zero and plus one view
    // width.
    EXPECT_NEAR(rect.x, view.x * (static_cast<float>(index) - 1.0f), 0.5f);
  }
  EXPECT_EQ(c.carousel->CurrentScreen(), 1);
  // A swipe after the resize also shows that the snap targets moved with the pages; old targets
  // would miss the new page edges.
  c.Drag(-150.0f, 20);
  c.Settle();
  EXPECT_EQ(c.PageShown(), 2);
  EXPECT_EQ(c.BulletsOn(), Carousel::Only(2, 3));
}

TEST(ScrollRectAdvanced, FindClosestFromKeepsTheFirstOfEqualDistances) {
  const std::vector<Engine::Vector3> positions = {{0, 0, 0}, {-100, 0, 0}, {-200, 0, 0}};
  // -50 is 50 away from both 0 and -100, and the earlier entry wins.
  EXPECT_EQ(ScrollRectAdvanced::FindClosestFrom({-50, 0, 0}, positions).x, 0.0f);
  // -160 is about 40 from -200 and 60 from -100; the small y offset does not change the order.
  EXPECT_EQ(ScrollRectAdvanced::FindClosestFrom({-160, 5, 0}, positions).x, -200.0f);
  // An empty list gives the zero vector instead of reading a first element.
  EXPECT_EQ(ScrollRectAdvanced::FindClosestFrom({-160, 5, 0}, {}).x, 0.0f);
}

}  // namespace
