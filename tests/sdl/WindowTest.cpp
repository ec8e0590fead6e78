// The window backend on SDL's dummy video driver: real SDL events in, the UI's pointer events,
// keys, focus and sizes out, and frames drawn by the software renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiObjects.h"
#include "tests/sdl/SampleScene.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;

struct Window : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::SdlWindow window{{"Companion test", 540, 960, true, Testing::SampleScene::kBackground}};

  static void Push(SDL_Event p_event) { ASSERT_EQ(SDL_PushEvent(&p_event), 1) << SDL_GetError(); }
  static void Mouse(Uint32 p_type, int p_x, int p_y) {
    SDL_Event event{};
    event.type = p_type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = p_x;
    event.button.y = p_y;
    Push(event);
  }
  static void Key(Uint32 p_type, SDL_Keycode p_key) {
    SDL_Event event{};
    event.type = p_type;
    event.key.keysym.sym = p_key;
    Push(event);
  }
  static void Wheel(int p_x, int p_y, float p_notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<Sint32>(p_notches);
    event.wheel.preciseY = p_notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = p_x;
    event.wheel.mouseY = p_y;
    Push(event);
  }
  static void WindowEvent(Uint8 p_what, int p_width = 0, int p_height = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = p_what;
    event.window.data1 = p_width;
    event.window.data2 = p_height;
    Push(event);
  }
};

TEST_F(Window, OpensReportsItsSizeAndDrawsTheUi) {
  ASSERT_TRUE(window.ok());
  EXPECT_EQ(Engine::Screen::width(), 540);
  EXPECT_EQ(Engine::Screen::height(), 960);
  Testing::SampleScene scene;
  window.Draw();
  EXPECT_FALSE(window.lastDrawList().commands.empty());
  // The button is 600 x 160 units, 520 below the top: at half scale x 120..420, y 260..340.
  const Color button = window.ReadPixel(150, 300);
  EXPECT_NEAR(button.r, Testing::SampleScene::kAccent.r, 0.02f);
  EXPECT_NEAR(button.g, Testing::SampleScene::kAccent.g, 0.02f);
  const Color corner = window.ReadPixel(5, 955);
  EXPECT_NEAR(corner.b, Testing::SampleScene::kBackground.b, 0.02f);
}

TEST_F(Window, MouseClicksReachTheButtonsUnderThem) {
  Testing::SampleScene scene;
  int clicks = 0;
  scene.button->onClick().AddListener([&clicks] { ++clicks; });
  window.Draw();
  // The button spans x 120..420 and y 260..340 in window pixels (half the reference size).
  Mouse(SDL_MOUSEBUTTONDOWN, 200, 300);
  Mouse(SDL_MOUSEBUTTONUP, 200, 300);
  Mouse(SDL_MOUSEBUTTONDOWN, 200, 100);  // on the title: nothing
  Mouse(SDL_MOUSEBUTTONUP, 200, 100);
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Window, TouchesReachTheButtonsAsTheirOwnPointers) {
  Testing::SampleScene scene;
  int clicks = 0;
  scene.button->onClick().AddListener([&clicks] { ++clicks; });
  window.Draw();
  auto finger = [](Uint32 p_type, float p_x, float p_y) {
    SDL_Event event{};
    event.type = p_type;
    event.tfinger.fingerId = 3;
    event.tfinger.x = p_x;
    event.tfinger.y = p_y;
    Push(event);
  };
  // The button's middle: 270 of 540 across, 300 of 960 down.
  finger(SDL_FINGERDOWN, 0.5f, 300.0f / 960);
  finger(SDL_FINGERUP, 0.5f, 300.0f / 960);
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(events.IsPointerOverGameObject(0));  // the mouse never moved
  EXPECT_FALSE(events.IsPointerOverGameObject(4));  // the finger was lifted
}

TEST_F(Window, TheBackKeyFocusAndSizeReachTheEngine) {
  Key(SDL_KEYDOWN, SDLK_AC_BACK);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(window.PumpEvents(events));
  rt.Frame();
  EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Escape));
  EXPECT_FALSE(Engine::Application::isFocused());
  Key(SDL_KEYUP, SDLK_AC_BACK);
  Key(SDL_KEYDOWN, SDLK_7);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(window.PumpEvents(events));
  rt.Frame();
  EXPECT_TRUE(Engine::Input::GetKeyUp(Engine::KeyCode::Escape));
  EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Alpha7));
  EXPECT_TRUE(Engine::Application::isFocused());
  // Closing the window ends the loop.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window.PumpEvents(events));
}

TEST_F(Window, AnUnchangedFrameIsNeitherDrawnNorShownAndAChangeOrAnUncoveringIsDrawnAgain) {
  ASSERT_TRUE(window.ok());
  EXPECT_FALSE(window.presentWaitsForRefresh());
  Testing::SampleScene scene;
  rt.Frame();
  window.Draw();
  const auto commands = window.stats().commandsDrawn;
  const Color meter = window.ReadPixel(100, 375);
  window.Draw();
  window.Draw();
  EXPECT_EQ(window.framesDrawn(), 1);
  EXPECT_EQ(window.framesSkipped(), 2);
  EXPECT_EQ(window.stats().commandsDrawn, commands) << "nothing executed for unchanged frames";
  EXPECT_EQ(window.ReadPixel(100, 375), meter) << "the picture stays";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a fill changed", [&] { scene.meter->fillAmount(0.9f); }},
      {"uncovered", [] { WindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
      {"resized", [] { WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 960); }},
      {"invalidated", [&] { window.Invalidate(); }},
  };
  for (const Step& step : steps) {
    const long long drawn = window.framesDrawn();
    step.change();
    EXPECT_TRUE(window.PumpEvents(events));
    rt.Frame();
    window.Draw();
    EXPECT_EQ(window.framesDrawn(), drawn + 1) << step.what;
    // Drawn again in part or whole, the picture is the new frame: filled to 0.9, the meter ends at 430.
    EXPECT_NEAR(window.ReadPixel(400, 375).g, Testing::SampleScene::kGood.g, 0.02f) << step.what;
    EXPECT_NEAR(window.ReadPixel(150, 300).r, Testing::SampleScene::kAccent.r, 0.02f) << step.what;
    window.Draw();
    EXPECT_EQ(window.framesDrawn(), drawn + 1) << step.what << ", then unchanged";
  }
}

// Without a GPU the window draws in software into its own surface: a changed level is drawn and
// sent to the display only in its own region, and the rest of the picture stays as it was.
TEST_F(Window, AChangedLevelIsDrawnAndShownOnlyInItsRegion) {
  ASSERT_TRUE(window.ok());
  EXPECT_EQ(window.renderer(), Engine::WindowRenderer::SoftwarePartial);
  Testing::SampleScene scene;
  rt.Frame();
  window.Draw();
  EXPECT_EQ(window.lastPresented().width, 540);
  EXPECT_EQ(window.lastPresented().height, 960);
  for (const float level : {0.9f, 0.2f, 0.9f}) {
    scene.meter->fillAmount(level);
    rt.Frame();
    window.Draw();
    const Engine::Rect shown = window.lastPresented();
    EXPECT_TRUE(shown.Contains({400, 375})) << level;
    EXPECT_FALSE(shown.Contains({150, 300})) << "the button did not change, " << level;
    EXPECT_LT(shown.width * shown.height, 540 * 960 / 10) << level;
    // The meter ends at 430 when full to 0.9; at 0.2 the track shows there.
    const Color end = window.ReadPixel(400, 375);
    if (level > 0.5f) {
      EXPECT_NEAR(end.g, Testing::SampleScene::kGood.g, 0.02f) << level;
    } else {
      EXPECT_GT(std::abs(end.g - Testing::SampleScene::kGood.g), 0.1f) << level;
    }
    EXPECT_NEAR(window.ReadPixel(150, 300).r, Testing::SampleScene::kAccent.r, 0.02f) << level;
  }
}

// A radial fill that moves on (the in-game level ring) is drawn again only around the part of
// its sweep that changed, not over its whole square.
TEST_F(Window, ARadialFillThatMovesOnRedrawsOnlyTheChangedPartOfItsSweep) {
  ASSERT_TRUE(window.ok());
  Engine::RectTransform* root = Engine::CreateCanvas("Ring canvas")->rectTransform();
  Engine::RectTransform* area = Engine::CreateUiObject("Ring", root);
  area->sizeDelta({800, 800});
  auto* ring = area->gameObject()->AddComponent<Engine::Image>();
  ring->color(Testing::SampleScene::kGood);
  ring->type(Engine::Image::Type::Filled);
  ring->fillMethod(Engine::Image::FillMethod::Radial360);
  ring->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
  ring->fillClockwise(true);
  ring->fillAmount(0.30f);
  rt.Frame();
  window.Draw();
  const auto drawn = window.lastDrawList().From(ring->GetInstanceID());
  ASSERT_EQ(drawn.size(), 1u);
  const Engine::Rect square = drawn[0]->rect;
  // A point of the square at a turn's fraction clockwise from the top, at 0.35 of its width.
  auto at = [&](float p_turn) {
    const float angle = p_turn * 2 * 3.14159265f;
    return Engine::Vector2{square.center().x + 0.35f * square.width * std::sin(angle),
                           square.center().y - 0.35f * square.width * std::cos(angle)};
  };
  auto pixel = [&](Engine::Vector2 p_at) {
    return window.ReadPixel(static_cast<int>(p_at.x), static_cast<int>(p_at.y));
  };
  EXPECT_NEAR(pixel(at(0.20f)).g, Testing::SampleScene::kGood.g, 0.02f);
  EXPECT_GT(std::abs(pixel(at(0.31f)).g - Testing::SampleScene::kGood.g), 0.1f) << "not filled yet";

  ring->fillAmount(0.32f);
  rt.Frame();
  window.Draw();
  const Engine::Rect shown = window.lastPresented();
  EXPECT_TRUE(shown.Contains(at(0.31f)));
  EXPECT_LT(shown.width * shown.height, square.width * square.height / 4) << "only the sweep's end";
  EXPECT_NEAR(pixel(at(0.31f)).g, Testing::SampleScene::kGood.g, 0.02f) << "newly filled";
  EXPECT_NEAR(pixel(at(0.20f)).g, Testing::SampleScene::kGood.g, 0.02f) << "filled before, kept";
  EXPECT_GT(std::abs(pixel(at(0.60f)).g - Testing::SampleScene::kGood.g), 0.1f) << "still empty";
}

// A resize used to reach the layout only at the next draw: a click that came in the same batch of
// events as the resize was hit-tested against the old layout and missed the button that moved.
TEST_F(Window, AClickRightAfterAResizeLandsOnTheNewLayout) {
  ASSERT_TRUE(window.ok());
  // A column whose button a layout group keeps at the bottom of the canvas.
  Engine::Canvas* canvas = Engine::CreateCanvas("Column");
  Engine::RectTransform* column = Engine::CreateStretched("Stack", canvas->rectTransform());
  auto* group = column->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  group->childControlWidth(true);
  group->childControlHeight(true);
  group->childForceExpandHeight(false);
  Engine::RectTransform* gap = Engine::CreateUiObject("Gap", column);
  gap->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleHeight(1);
  Engine::RectTransform* rect = Engine::CreateUiObject("Bottom", column);
  rect->gameObject()->AddComponent<Engine::LayoutElement>()->preferredHeight(200);
  rect->gameObject()->AddComponent<Engine::Image>();
  auto* button = rect->gameObject()->AddComponent<Engine::Button>();
  int clicks = 0;
  button->onClick().AddListener([&clicks] { ++clicks; });
  window.Draw();
  // 540 x 960 at half scale: the button is the bottom 100 pixels. The window grows to 540 x 1400:
  // the canvas is taller, the button is the bottom 100 of 1400, where nothing was before.
  SDL_Window* handle = nullptr;
  for (Uint32 id = 1; id < 64 && !handle; ++id) {
    SDL_Window* found = SDL_GetWindowFromID(id);
    if (found && std::string(SDL_GetWindowTitle(found)) == "Companion test") handle = found;
  }
  ASSERT_NE(handle, nullptr);
  SDL_SetWindowSize(handle, 540, 1400);
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 1350);
  Mouse(SDL_MOUSEBUTTONUP, 270, 1350);
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(Engine::Screen::height(), 1400);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Window, TheWheelScrollsTheViewUnderThePointer) {
  Testing::SampleScene scene;
  scene.scroll->movementType(Engine::ScrollRect::MovementType::Clamped);
  window.Draw();
  Engine::RectTransform* content = scene.scroll->content();
  // The scroll view spans x 70..470 and y 460..750 in window pixels.
  Wheel(270, 600, -2);  // two notches towards the user: further down the list
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_NEAR(content->anchoredPosition().y, 120, 0.01f);
  Wheel(270, 300, -2);  // over the button: no scroll view there
  Wheel(270, 600, 5);   // back up, stopped at the top
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
}

TEST_F(Window, TheArrowsMoveTheSelectionAndReturnPressesIt) {
  Testing::SampleScene scene;
  int clicks = 0;
  scene.button->onClick().AddListener([&clicks] { ++clicks; });
  window.Draw();
  Key(SDL_KEYDOWN, SDLK_DOWN);  // nothing selected: the top-left selectable, the button
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(events.currentSelectedGameObject(), scene.button->gameObject());
  EXPECT_EQ(scene.button->currentSelectionState(), Engine::Selectable::SelectionState::Selected);
  Key(SDL_KEYUP, SDLK_DOWN);
  Key(SDL_KEYDOWN, SDLK_DOWN);   // the slider below it
  Key(SDL_KEYDOWN, SDLK_RIGHT);  // a tenth further
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(events.currentSelectedGameObject(), scene.slider->gameObject());
  EXPECT_NEAR(scene.slider->value(), 0.4f, 1e-5f);
  Key(SDL_KEYDOWN, SDLK_UP);
  Key(SDL_KEYDOWN, SDLK_RETURN);
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(clicks, 1);
  rt.Frame();
  EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Return)) << "keys still reach the engine's input";
  // A click elsewhere ends the keyboard selection.
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
  Mouse(SDL_MOUSEBUTTONUP, 20, 20);
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

}  // namespace
