// The layout used to run in full every frame, before the window found that nothing had changed:
// a still screen paid for a whole layout 60 times a second. It now runs only when something it
// reads changed. Here in the window (SDL's dummy video driver, software renderer): a row laid out
// by a group, a text that sizes itself and a box placed after it. Each change must lay the row out
// again and move the box on screen; a frame that changed nothing must not lay anything out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "tests/sdl/SampleScene.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;
using Engine::Rect;

constexpr Color kBackground = Testing::SampleScene::kBackground;
constexpr Color kBox = Testing::SampleScene::kGood;

struct Row {
  Engine::RectTransform* row = nullptr;
  Engine::HorizontalLayoutGroup* group = nullptr;
  Engine::Text* label = nullptr;
  Engine::Image* box = nullptr;
  Engine::LayoutElement* boxSize = nullptr;
};

// A row of 1000 x 200 canvas units (a 540-pixel window shows it at half size): the label as
// wide as its text, then a box of 200 units.
Row MakeRow() {
  Row row;
  Engine::RectTransform* root = Engine::CreateCanvas("Canvas")->rectTransform();
  row.row = Engine::CreateUiObject("Row", root);
  row.row->sizeDelta({1000, 200});
  row.group = row.row->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
  row.group->childControlWidth(true);
  row.group->childControlHeight(true);
  row.group->childForceExpandWidth(false);
  Engine::RectTransform* label = Engine::CreateUiObject("Label", row.row);
  row.label = label->gameObject()->AddComponent<Engine::Text>();
  row.label->text("Hi");
  row.label->fontSize(80);
  row.label->color(Color::white());
  Engine::RectTransform* box = Engine::CreateUiObject("Box", row.row);
  row.box = box->gameObject()->AddComponent<Engine::Image>();
  row.box->color(kBox);
  row.boxSize = box->gameObject()->AddComponent<Engine::LayoutElement>();
  row.boxSize->preferredWidth(200);
  return row;
}

struct Change {
  std::string name;
  std::function<void(Row&, SDL_Window*)> apply;
  // How the box's drawn rectangle (pixels) must differ from before.
  std::function<bool(const Rect& p_before, const Rect& p_after)> moved;
};

void PrintTo(const Change& p_change, std::ostream* p_out) { *p_out << p_change.name; }

SDL_Window* WindowTitled(const std::string& p_title) {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* found = SDL_GetWindowFromID(id);
    if (found && p_title == SDL_GetWindowTitle(found)) return found;
  }
  return nullptr;
}

class LayoutRevision : public ::testing::TestWithParam<Change> {
 protected:
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::SdlWindow window{{"Layout revision", 540, 960, true, kBackground}};

  [[nodiscard]] Rect BoxOnScreen() const {
    const auto drawn = window.lastDrawList().From(box->GetInstanceID());
    return drawn.size() == 1 ? drawn[0]->rect : Rect{};
  }
  [[nodiscard]] Color Pixel(Engine::Vector2 p_at) const {
    return window.ReadPixel(static_cast<int>(p_at.x), static_cast<int>(p_at.y));
  }
  // The frame as the app runs it: events, the frame's hooks, then the window's drawing.
  void Frame() {
    EXPECT_TRUE(window.PumpEvents(events));
    rt.Frame();
    window.Draw();
  }
  // Frames until the layout settles (a pass that moved something is followed by one more).
  void Settle() {
    for (int i = 0; i < 3; ++i) Frame();
  }
  Engine::Image* box = nullptr;
};

bool Near(const Color& p_a, const Color& p_b) {
  return std::abs(p_a.r - p_b.r) < 0.02f && std::abs(p_a.g - p_b.g) < 0.02f && std::abs(p_a.b - p_b.b) < 0.02f;
}

TEST_P(LayoutRevision, AChangeLaysOutAndMovesThePictureAndAStillFrameLaysOutNothing) {
  ASSERT_TRUE(window.ok());
  Row row = MakeRow();
  box = row.box;
  Settle();
  const Rect before = BoxOnScreen();
  ASSERT_GT(before.width, 0);
  ASSERT_TRUE(Near(Pixel(before.center()), kBox));

  // Still frames: drawn from the memory of the last one, and laid out not at all.
  const long long settled = Engine::LayoutPassCount();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Engine::LayoutPassCount(), settled) << "an unchanged frame laid the UI out";

  GetParam().apply(row, WindowTitled("Layout revision"));
  Frame();
  EXPECT_GT(Engine::LayoutPassCount(), settled) << "the change was not laid out";
  const Rect after = BoxOnScreen();
  EXPECT_TRUE(GetParam().moved(before, after))
      << "box before " << before.x << "," << before.y << " " << before.width << "x" << before.height << ", after "
      << after.x << "," << after.y << " " << after.width << "x" << after.height;
  EXPECT_TRUE(Near(Pixel(after.center()), kBox)) << "the box is drawn where the layout put it";
  if (!after.Contains(before.center())) {
    EXPECT_FALSE(Near(Pixel(before.center()), kBox)) << "the box is gone from where it was";
  }

  // And still again once it settled.
  Settle();
  const long long again = Engine::LayoutPassCount();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Engine::LayoutPassCount(), again);
}

const Change kChanges[] = {
    {"ALongerText", [](Row& p_row, SDL_Window*) { p_row.label->text("Hello there"); },
     [](const Rect& p_before, const Rect& p_after) { return p_after.x > p_before.x + 20; }},
    {"ALargerFont", [](Row& p_row, SDL_Window*) { p_row.label->fontSize(120); },
     [](const Rect& p_before, const Rect& p_after) { return p_after.x > p_before.x + 10; }},
    {"AMovedRectangle",
     [](Row& p_row, SDL_Window*) {
       p_row.row->anchoredPosition({0, 400});
     },
     [](const Rect& p_before, const Rect& p_after) { return p_after.y < p_before.y - 150; }},
    {"AWiderLayoutElement", [](Row& p_row, SDL_Window*) { p_row.boxSize->preferredWidth(400); },
     [](const Rect& p_before, const Rect& p_after) { return p_after.width > p_before.width + 80; }},
    {"AGroupsSpacing", [](Row& p_row, SDL_Window*) { p_row.group->spacing(100); },
     [](const Rect& p_before, const Rect& p_after) { return p_after.x > p_before.x + 40; }},
    {"AHiddenText", [](Row& p_row, SDL_Window*) { p_row.label->gameObject()->SetActive(false); },
     [](const Rect& p_before, const Rect& p_after) { return p_after.x < p_before.x - 20; }},
    {"ADisabledGroup",
     [](Row& p_row, SDL_Window*) {
       p_row.group->enabled(false);
       // Without its group the box keeps its own size.
       p_row.box->rectTransform()->sizeDelta({300, 300});
     },
     [](const Rect& p_before, const Rect& p_after) { return p_after.width > p_before.width; }},
    {"AResizedWindow", [](Row&, SDL_Window* p_window) { SDL_SetWindowSize(p_window, 810, 1440); },
     [](const Rect& p_before, const Rect& p_after) {
       // Three quarters of the canvas instead of half: the box is half as wide again.
       return std::abs(p_after.width - p_before.width * 1.5f) < 2;
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, LayoutRevision, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& p_info) { return p_info.param.name; });

// What only changes the picture (a colour) is drawn, and costs no layout.
TEST(LayoutRevisionPicture, AColourChangeIsDrawnWithoutALayoutPass) {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::SdlWindow window{{"Layout revision colour", 540, 960, true, kBackground}};
  ASSERT_TRUE(window.ok());
  Row row = MakeRow();
  for (int i = 0; i < 3; ++i) {
    rt.Frame();
    window.Draw();
  }
  const long long settled = Engine::LayoutPassCount();
  const long long drawn = window.framesDrawn();
  row.box->color(Testing::SampleScene::kAccent);
  rt.Frame();
  window.Draw();
  EXPECT_EQ(window.framesDrawn(), drawn + 1);
  EXPECT_EQ(Engine::LayoutPassCount(), settled);
  const auto box = window.lastDrawList().From(row.box->GetInstanceID());
  ASSERT_EQ(box.size(), 1u);
  const Color shown =
      window.ReadPixel(static_cast<int>(box[0]->rect.center().x), static_cast<int>(box[0]->rect.center().y));
  EXPECT_TRUE(Near(shown, Testing::SampleScene::kAccent));
}

}  // namespace
