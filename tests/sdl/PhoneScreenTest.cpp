// The app on a phone: the whole screen when the display is a phone's (or when asked), and touch
// as the phone delivers it, each touch once although SDL also reports it as a mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Screen.h"
#include "platform/sdl/PhoneDisplay.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/EventSystem.h"
#include "tests/sdl/SampleScene.h"
#include "tests/support/TestRuntime.h"

namespace {

struct DisplayCase {
  const char* name;
  int width;
  int height;
  float diagonalDpi;
  bool phone;
};

void Push(SDL_Event p_event) { ASSERT_EQ(SDL_PushEvent(&p_event), 1) << SDL_GetError(); }

}  // namespace

TEST(PhoneDisplay, APortraitSmallDisplayIsAPhonesAndNothingElse) {
  const std::vector<DisplayCase> cases = {
      {"phone, true density", 1080, 2340, 400, true},
      {"phone, scaled session (logical pixels)", 360, 720, 0, true},
      {"phone, no density, unscaled", 720, 1440, 96, true},
      {"phone lying on its side", 2340, 1080, 400, false},
      {"portrait desktop monitor", 1080, 1920, 92, false},
      {"portrait monitor, density unknown", 1440, 2560, 0, false},
      {"small tablet, portrait", 1200, 1920, 280, false},
      {"laptop", 1920, 1080, 140, false},
      {"portrait virtual screen at 96 dpi", 800, 1100, 96, false},
      {"square", 700, 700, 0, false},
      {"nothing known", 0, 0, 0, false},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(Engine::IsPhoneDisplay(c.width, c.height, c.diagonalDpi), c.phone) << c.name;
  }
}

TEST(PhoneScreen, FullScreenWhenAskedAndOnAPhoneOnly) {
  Testing::TestRuntime rt;
  {
    // The dummy video driver's display is a landscape 1024 x 768: not a phone's.
    Engine::SdlWindowOptions options;
    options.software = true;
    options.fullScreen = Engine::FullScreen::OnPhone;
    Engine::SdlWindow window(options);
    ASSERT_TRUE(window.ok());
    EXPECT_FALSE(window.fullScreen());
    EXPECT_EQ(Engine::Screen::width(), 540);
    EXPECT_EQ(Engine::Screen::height(), 960);
  }
  Engine::SdlWindowOptions options;
  options.software = true;
  options.fullScreen = Engine::FullScreen::Always;
  Engine::SdlWindow window(options);
  ASSERT_TRUE(window.ok());
  EXPECT_TRUE(window.fullScreen());
  SDL_DisplayMode display{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &display), 0) << SDL_GetError();
  EXPECT_EQ(Engine::Screen::width(), display.w);
  EXPECT_EQ(Engine::Screen::height(), display.h);
}

TEST(PhoneScreen, ATouchIsOneClickThoughSdlAlsoReportsItAsAMouse) {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::SdlWindow window{{"Companion test", 540, 960, true, Testing::SampleScene::kBackground}};
  ASSERT_TRUE(window.ok());
  Testing::SampleScene scene;
  int clicks = 0;
  scene.button->onClick().AddListener([&clicks] { ++clicks; });
  window.Draw();
  // A tap on the button's middle (270, 300 of 540 x 960), as a touch screen delivers it: the
  // finger, then SDL's mouse made from the same touch.
  for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_Event finger{};
    finger.type = type;
    finger.tfinger.fingerId = 1;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 300.0f / 960;
    Push(finger);
    SDL_Event mouse{};
    mouse.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 270;
    mouse.button.y = 300;
    Push(mouse);
  }
  // A drag off the button and back is no click: the finger moved away before it was lifted.
  for (const auto& [type, y] :
       {std::pair{SDL_FINGERDOWN, 300.0f}, {SDL_FINGERMOTION, 700.0f}, {SDL_FINGERUP, 700.0f}}) {
    SDL_Event finger{};
    finger.type = type;
    finger.tfinger.fingerId = 2;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = y / 960;
    Push(finger);
  }
  EXPECT_TRUE(window.PumpEvents(events));
  EXPECT_EQ(clicks, 1);
}
