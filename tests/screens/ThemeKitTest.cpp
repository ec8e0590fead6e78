// The theme kit on its own: a demo screen built only from the builders, rendered in long and CJK
// languages and at a smaller phone, checked on the draw list, and its popup tried with the pointer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawing.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Scenes;
using Engine::Color;
using Engine::RectTransform;
using Localization::LocalizationManager;

// The tolerance is strict and applies to each channel: at 0.03, a channel 7 steps of 255 away
// passes (0.027) and one 8 steps away fails (0.031). Alpha is not compared, so a caller that cares
// about it has to test it as well.
bool Near(const Color& p_a, const Color& p_b, float p_tolerance = 0.03f) {
  return std::fabs(p_a.r - p_b.r) < p_tolerance && std::fabs(p_a.g - p_b.g) < p_tolerance &&
         std::fabs(p_a.b - p_b.b) < p_tolerance;
}

// A screen that uses every piece of the kit once.
struct KitDemo {
  Ui::ScreenParts screen;
  Ui::TopBarParts bar;
  // Filled in the order of creation, both cards, the host row, then the two bottom buttons. The
  // popup test takes back() as the screen's button, so a button appended later changes what it
  // clicks.
  std::vector<Engine::Button*> buttons;
  Ui::PulsingDots* spinner = nullptr;
  // Stays default-constructed unless the constructor was given true, so read its members only in
  // that case.
  Ui::PopupParts popup;

  explicit KitDemo(bool p_withPopup) {
    screen = Ui::Screen("KitDemo");
    bar = Ui::TopBar(screen);
    RectTransform* content = screen.content;
    Ui::Title(content, "CONSOLE_SELECTION_TITLE");
    RectTransform* grid = Ui::Grid("Consoles", content, {480, 330}, 2);
    buttons.push_back(Ui::ConsoleCard(grid, "PS5Card", Console::PS5));
    buttons.push_back(Ui::ConsoleCard(grid, "SwitchCard", Console::Switch));
    RectTransform* waiting = Ui::Row("Waiting", content);
    spinner = Ui::Spinner(waiting);
    Ui::Caption(waiting, "CONNECTING", "Information");
    buttons.push_back(Ui::ListRow(content, "HostRow", "WAITING_FOR_GAME", Theme::kIconWifi));
    RectTransform* icons = Ui::Row("Icons", content);
    Ui::PreferredSize(icons, Theme::kIconSize);
    for (const char* icon :
         {Theme::kIconMicOn, Theme::kIconMicOff, Theme::kIconWifi, Theme::kIconSignal1, Theme::kIconSignal2,
          Theme::kIconSignal3, Theme::kIconErase, Theme::kIconRefresh, Theme::kIconClose}) {
      Ui::Icon(icons, icon, icon, 80, Theme::kAccent2);
    }
    Ui::Body(content, "GAME_2020_AND_BEFORE");
    // The spacer has no height of its own and takes a flexible weight of 1, so the height left
    // over goes between the body text and the two buttons.
    Ui::Flexible(Ui::Spacer(content, 0), 1);
    buttons.push_back(Ui::PrimaryButton(content, "NewerButton", "GAME_2021_AND_LATER"));
    buttons.push_back(Ui::SecondaryButton(content, "CancelButton", "SPLASH_CANCEL"));
    if (p_withPopup) {
      // Built last and under the screen's root instead of the content, because its dim layer has
      // to lie over everything above, the top bar included.
      popup = Ui::Popup(screen.root, "NoGamePopup", Theme::kIconWifi, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT",
                        "SPLASH_OK");
    }
  }
};

// The keypad parts: PIN boxes, the keypad grid, the information line and page dots.
struct KeypadDemo {
  Ui::ScreenParts screen;
  std::vector<Engine::Text*> boxes;
  std::vector<Engine::Button*> keys;
  Ui::PageDots* dots = nullptr;

  KeypadDemo() {
    screen = Ui::Screen("KeypadDemo");
    Ui::TopBar(screen);
    Ui::ConsolePicture(screen.content, "Console", Console::XB1, 140);
    Ui::Title(screen.content, "PIN_TITLE");
    RectTransform* row = Ui::Row("Boxes", screen.content);
    for (int i = 0; i < 4; ++i) boxes.push_back(Ui::PinBox(row, "Box" + std::to_string(i + 1)).digit);
    // Two boxes get a digit and two stay as built, so one picture shows both states.
    boxes[0]->text("4");
    boxes[1]->text("2");
    Engine::Text* error = Ui::Caption(screen.content, "PIN_INVALID", "Error");
    error->color(Theme::kBad);
    RectTransform* keypad = Ui::Grid("Keypad", screen.content, {Theme::kKeyWidth, Theme::kKeyHeight}, 3);
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
      keys.push_back(Ui::KeypadKey(keypad, std::string("Key") + digit, digit));
    }
    // The nine digits fill three rows of the three-column grid; the erase key and 0 go into a
    // fourth, which makes eleven keys.
    keys.push_back(Ui::KeypadKey(keypad, "KeyErase", "", Theme::kIconErase));
    keys.push_back(Ui::KeypadKey(keypad, "Key0", "0"));
    Ui::InfoLine(screen.content, "Information", "CONNECTING");
    dots = Ui::PageIndicator(screen.content, "Pages", 4);
    // Pages count from zero, so this selects the second of the four dots; the keypad test looks
    // for the accent colour at index 1.
    dots->current(1);
  }
};

struct ThemeKit : ::testing::Test {
  ThemeKit() {
    // The localization state is static and outlives a test. It is cleared before the folder and
    // language are set, and again in the destructor, so no language carries over in either
    // direction.
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    LocalizationManager::CurrentLanguage("ENGLISH");
  }
  ~ThemeKit() override { LocalizationManager::Reset(); }

  // The centre of an object's rectangle in screen pixels, y up (what the event system takes).
  static Engine::Vector2 CentreOf(Engine::Component* p_component) {
    // Corners 0 and 2 are opposite each other, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230). The rectangle is only as current as the last layout, so render before
    // asking.
    const auto corners = p_component->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  // Declared before the renderer, so it is constructed first and destroyed last. Both members
  // exist before the fixture's constructor body touches the localization.
  Testing::TestRuntime rt;
  Testing::ScreenRender render;
};

struct Shot {
  int width;
  int height;
  const char* language;
};
// Every size here is 9:16. The tests derive one scale from the width and use it for heights too,
// so a shot with another shape would need those checks thought over.
const Shot kShots[] = {{1080, 1920, "ENGLISH"},
                       {1080, 1920, "GERMAN"},
                       {1080, 1920, "JAPANESE"},
                       {1080, 1920, "POLISH"},
                       {720, 1280, "ENGLISH"}};

// For example "kit" with the second shot gives "kit-1080x1920-GERMAN.png". Each test passes its
// own stem, which keeps their pictures from overwriting each other.
std::string FileName(const std::string& p_stem, const Shot& p_shot) {
  return p_stem + "-" + std::to_string(p_shot.width) + "x" + std::to_string(p_shot.height) + "-" + p_shot.language +
         ".png";
}

TEST_F(ThemeKit, TheDemoScreenIsCleanInEveryLanguageAndSize) {
  KitDemo demo(false);
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(FileName("kit", shot));
    // Rendering comes first in each pass, because the corners measured below are compared with
    // limits scaled to this shot's size.
    const Engine::DrawList& list = render.Render(shot.width, shot.height, shot.language, FileName("kit", shot));
    EXPECT_THAT(Testing::CheckScreen(list), ::testing::IsEmpty());
    // Every pressable thing is at least a touch target high at the reference scale.
    const float scale = static_cast<float>(shot.width) / Theme::kReferenceResolution.x;
    for (Engine::Button* button : demo.buttons) {
      const auto corners = button->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
      // Corner 1 lies above corner 0, so the difference is the height. Half a pixel is allowed for
      // rounding, since the 720-wide shot shrinks everything to two thirds of the 1080-wide ones.
      EXPECT_GE(corners[1].y - corners[0].y, Theme::kTouchTarget * scale - 0.5f) << button->gameObject()->name();
    }
    // Nothing reaches into the side margins or under the notch.
    for (const auto& command : list.commands) {
      // Only texts must keep to the margins; the background, for one, fills the screen to its
      // edges.
      if (command.op != Engine::DrawOp::Text) continue;
      EXPECT_GE(command.rect.x, Theme::kMargin * scale - 0.5f) << command.text;
      EXPECT_LE(command.rect.xMax(), (Theme::kReferenceResolution.x - Theme::kMargin) * scale + 0.5f) << command.text;
      // In the draw list y counts down from the top, unlike the world corners, so a larger y is
      // further below the notch.
      EXPECT_GE(command.rect.y, Theme::kNotch * scale) << command.text;
    }
  }
  // The gradient runs from the top colour to the bottom colour.
  render.Render(1080, 1920, "ENGLISH");
  // Column 4 is close to the left edge, away from the texts. Rows 2 and 1917 each lie two pixels
  // inside the 1920 rows, where the blend is still well within the tolerance of the end colours.
  EXPECT_TRUE(Near(render.Pixel(4, 2), Theme::kBackgroundTop));
  EXPECT_TRUE(Near(render.Pixel(4, 1917), Theme::kBackgroundBottom));
}

TEST_F(ThemeKit, TheKeypadPartsAreCleanAndBigEnoughToPress) {
  KeypadDemo demo;
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(FileName("kit-keypad", shot));
    EXPECT_THAT(
        Testing::CheckScreen(render.Render(shot.width, shot.height, shot.language, FileName("kit-keypad", shot))),
        ::testing::IsEmpty());
    const float scale = static_cast<float>(shot.width) / Theme::kReferenceResolution.x;
    for (Engine::Button* key : demo.keys) {
      const auto corners = key->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
      // Keys are measured in width as well as height, because they sit side by side in a grid of
      // fixed cells.
      EXPECT_GE(corners[2].x - corners[0].x, Theme::kTouchTarget * scale - 0.5f) << key->gameObject()->name();
      EXPECT_GE(corners[1].y - corners[0].y, Theme::kTouchTarget * scale - 0.5f) << key->gameObject()->name();
    }
  }
  // The current page's dot is the accent one.
  const auto dots = demo.dots->gameObject()->GetComponentsInChildren<Engine::Image>();
  // Checked before indexing: the indices 1 and 3 below stand for pages only if the images found
  // are exactly the four dots.
  ASSERT_EQ(dots.size(), 4u);
  EXPECT_EQ(dots[1]->color(), Theme::kAccent);
  EXPECT_NE(dots[0]->color(), Theme::kAccent);
  // An index past the end is clamped to the last page, so 9 of 4 pages becomes 3. The dot is
  // recoloured at once, without a frame in between.
  demo.dots->current(9);
  EXPECT_EQ(demo.dots->current(), 3);
  EXPECT_EQ(dots[3]->color(), Theme::kAccent);
}

TEST_F(ThemeKit, EveryIconAndSilhouetteIsReadFromItsSvg) {
  for (const char* icon : {Theme::kIconBack, Theme::kIconHelp, Theme::kIconClose, Theme::kIconErase,
                           Theme::kIconRefresh, Theme::kIconMicOn, Theme::kIconMicOff, Theme::kIconWifi,
                           Theme::kIconSignal1, Theme::kIconSignal2, Theme::kIconSignal3}) {
    Engine::Sprite* sprite = Theme::IconSprite(icon);
    ASSERT_NE(sprite, nullptr) << icon;
    ASSERT_NE(sprite->texture(), nullptr) << icon;
    // Something is drawn, and it is white to be tinted.
    bool inked = false;
    for (int y = 0; y < sprite->texture()->height() && !inked; ++y) {
      for (int x = 0; x < sprite->texture()->width() && !inked; ++x) {
        const Color pixel = sprite->texture()->GetPixel(x, y);
        // Alpha is tested separately because Near ignores it, and a fully transparent white pixel
        // would otherwise count as ink. White matters since tinting multiplies the colours. The
        // first match ends both loops.
        inked = pixel.a > 0.9f && Near(pixel, Color::white());
      }
    }
    EXPECT_TRUE(inked) << icon;
    // The same pointer shows that the second request was served from the first result.
    EXPECT_EQ(Theme::IconSprite(icon), sprite) << "read once per runtime";
  }
  for (Console console : {Console::PS4, Console::PS5, Console::XB1, Console::Switch, Console::Steam}) {
    Engine::Sprite* sprite = Theme::ConsoleSprite(console);
    ASSERT_NE(sprite, nullptr) << static_cast<int>(console);
    EXPECT_EQ(sprite->texture()->width(), 2 * sprite->texture()->height());
  }
  EXPECT_EQ(Theme::ConsoleSprite(Console::None), nullptr);
}

TEST_F(ThemeKit, ThePopupDimsTheScreenAndOnlyItsButtonTakesThePointer) {
  KitDemo demo(true);
  int screenClicks = 0;
  int okClicks = 0;
  // Both counters are captured by reference and live until the end of the test, so each click
  // below can be told apart by which one moved.
  demo.buttons.back()->onClick().AddListener([&] { ++screenClicks; });
  demo.popup.ok->onClick().AddListener([&] { ++okClicks; });
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(FileName("kit-popup", shot));
    EXPECT_THAT(
        Testing::CheckScreen(render.Render(shot.width, shot.height, shot.language, FileName("kit-popup", shot))),
        ::testing::IsEmpty());
  }
  // The loop ended on the 720-wide shot. Rendering again at full size gives the draw list and the
  // click positions below the same layout.
  render.Render(1080, 1920, "ENGLISH");
  // The shadow is drawn before the card and reaches past it on every side.
  const Engine::DrawList& list = render.list();
  // The shadow is a sibling of the card, not its child, so it is looked up under the card's
  // parent.
  const auto* shadow = demo.popup.card->parentRect()->gameObject()->transform()->Find("Shadow");
  ASSERT_NE(shadow, nullptr);
  auto* shadowImage = shadow->gameObject()->GetComponent<Engine::Image>();
  auto* cardImage = demo.popup.card->gameObject()->GetComponent<Engine::Image>();
  const auto shadowCommands = list.From(shadowImage->GetInstanceID());
  const auto cardCommands = list.From(cardImage->GetInstanceID());
  ASSERT_FALSE(shadowCommands.empty());
  ASSERT_FALSE(cardCommands.empty());
  // From gives positions in the draw list, and what comes earlier is painted underneath.
  EXPECT_LT(shadowCommands.front(), cardCommands.front());

  Engine::EventSystem events;
  // Press and release at the same point, which the event system takes as a click on whatever is
  // topmost there.
  auto click = [&](Engine::Vector2 p_at) {
    events.PointerDown(p_at);
    events.PointerUp(p_at);
  };
  // A press on the screen's button lands on the dim layer.
  click(CentreOf(demo.buttons.back()));
  EXPECT_EQ(screenClicks, 0);
  click(CentreOf(demo.popup.ok));
  EXPECT_EQ(okClicks, 1);
  // Once the popup is hidden the screen's button takes presses again.
  demo.popup.root->SetActive(false);
  render.Render(1080, 1920, "ENGLISH");
  click(CentreOf(demo.buttons.back()));
  EXPECT_EQ(screenClicks, 1);
}

TEST_F(ThemeKit, TheWaitingDotsPulseInTurnWithTheClock) {
  KitDemo demo(false);
  rt.Frame(0.1);
  std::vector<float> before;
  for (int i = 0; i < 3; ++i)
    before.push_back(demo.spinner->AlphaAt(static_cast<std::size_t>(i), Engine::Time::time()));
  // Dots are out of phase with each other...
  EXPECT_GT(std::fabs(before[0] - before[1]), 0.05f);
  EXPECT_GT(std::fabs(before[1] - before[2]), 0.05f);
  // ... each moves with time, and comes back after one period.
  const float start = Engine::Time::time();
  // AlphaAt takes the time as an argument, so later moments can be asked for without moving the
  // clock. No frame has run since the first readings, so start is the time they were taken at.
  EXPECT_GT(std::fabs(demo.spinner->AlphaAt(0, start + Theme::kPulseSeconds / 2) - before[0]), 0.3f);
  EXPECT_NEAR(demo.spinner->AlphaAt(0, start + Theme::kPulseSeconds), before[0], 1e-3f);
  // The frame applies them to the dots' images.
  rt.Frame(0.25);
  const auto dots = demo.spinner->gameObject()->GetComponentsInChildren<Engine::Image>();
  ASSERT_EQ(dots.size(), 3u);
  // Compared at the clock's new time: an image still holding the alpha from before the 0.25 s
  // frame would miss the tight tolerance.
  EXPECT_NEAR(dots[1]->color().a, demo.spinner->AlphaAt(1, Engine::Time::time()), 1e-4f);
}

}  // namespace
