// The console used to be drawn four ways (a large picture with a grey name, a small one beside its
// name, a picture with a caption, a card's picture with a white name): every screen that shows a
// console now shows its silhouette at one size with its name under it in one style.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ScenesController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/AppScenes.h"
#include "scenes/Theme.h"
#include "screens/ConsoleSelectionController.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace Theme = Scenes::Theme;
using Engine::GameObject;

struct Visit {
  std::string scene;
  Console console;
  int badges;  // the consoles the screen shows
};

void PrintTo(const Visit& p_visit, std::ostream* p_out) {
  *p_out << p_visit.scene << " " << ConsoleSelectionController::Name(p_visit.console);
}

// The screens that show a console, each built alone (the others are empty stand-ins).
class ConsoleBadge : public ::testing::TestWithParam<Visit> {
 protected:
  ConsoleBadge() {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    for (const std::string& name : {ScenesController::SplashScene, ScenesController::InGameScene}) {
      Engine::SceneManager::RegisterScene(name, Scenes::BuildPlaceholderScene);
    }
    Engine::SceneManager::RegisterScene(ScenesController::ConsoleSelectionScene, Scenes::BuildConsoleSelectionScene);
    Engine::SceneManager::RegisterScene(ScenesController::GameSelectionScene, Scenes::BuildGameSelectionScene);
    Engine::SceneManager::RegisterScene(ScenesController::PinScene, Scenes::BuildPinScene);
    Engine::SceneManager::RegisterScene(ScenesController::ConnectionScene, Scenes::BuildConnectionScene);
    Engine::SceneManager::RegisterScene(ScenesController::TutorialScene, Scenes::BuildTutosScene);
    rt.runtime->Start();
    rt.Frame();
  }
  ~ConsoleBadge() override { Localization::LocalizationManager::Reset(); }

  Testing::TestRuntime rt;
};

// The console whose silhouette p_image shows, or None.
Console ShownConsole(const Engine::Image& p_image) {
  for (const Console console : {Console::PS4, Console::PS5, Console::XB1, Console::Switch, Console::Steam}) {
    if (p_image.sprite() && p_image.sprite() == Theme::ConsoleSprite(console)) return console;
  }
  return Console::None;
}

TEST_P(ConsoleBadge, EveryConsoleIsItsSilhouetteWithItsNameUnderIt) {
  const Visit& visit = GetParam();
  // The screens read the selected console as they are built; the tutorials show the console's
  // pages when opened from that console's screen (the PIN screen, the connection).
  ConsoleSelectionController::SelectedConsole(visit.console);
  if (visit.scene == ScenesController::TutorialScene) {
    ScenesController::LoadScene(visit.console == Console::Steam ? ScenesController::ConnectionScene
                                                                : ScenesController::PinScene);
    rt.Frame();
  }
  ScenesController::LoadScene(visit.scene);
  rt.Frame();
  rt.Frames(3);  // the carousel sizes its pages
  // Drawn at the reference size, where a canvas unit is a pixel.
  Testing::ScreenRender render;
  const Engine::DrawList& list = render.Lay(1080, 1920, "GERMAN");

  int badges = 0;
  for (Engine::Image* picture : Engine::Object::FindObjectsOfType<Engine::Image>()) {
    const Console console = ShownConsole(*picture);
    if (console == Console::None || !picture->gameObject()->activeInHierarchy()) continue;
    SCOPED_TRACE(Testing::SourcePath(picture->GetInstanceID()));
    ++badges;
    const auto drawn = list.From(picture->GetInstanceID());
    ASSERT_EQ(drawn.size(), 1u);
    const Engine::Rect box = drawn[0]->rect;
    EXPECT_NEAR(box.height, Theme::kConsolePictureHeight, 0.5f);
    EXPECT_NEAR(box.width, 2 * Theme::kConsolePictureHeight, 0.5f);
    const Engine::Transform* name = picture->transform()->parent()->Find("ConsoleName");
    ASSERT_NE(name, nullptr) << "no name beside the picture";
    const auto* text = name->gameObject()->GetComponent<Engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Theme::ConsoleDisplayName(console));
    EXPECT_EQ(text->fontSize(), Theme::kLabelText.size);
    EXPECT_EQ(text->fontStyle(), Engine::FontStyle::Bold);
    EXPECT_EQ(text->color(), Theme::kLabelText.color);
    // One line under the picture (y grows downwards on the screen), centred on it.
    const auto lines = list.From(text->GetInstanceID());
    ASSERT_EQ(lines.size(), 1u);
    const Engine::Rect under = lines[0]->rect;
    EXPECT_GE(under.y, box.y + box.height - 0.5f);
    EXPECT_LE(under.y, box.y + box.height + Theme::kTargetGap);
    EXPECT_NEAR(under.x + under.width / 2, box.x + box.width / 2, 1.0f);
  }
  EXPECT_EQ(badges, visit.badges);
}

INSTANTIATE_TEST_SUITE_P(Screens, ConsoleBadge,
                         ::testing::Values(Visit{ScenesController::ConsoleSelectionScene, Console::None, 5},
                                           Visit{ScenesController::GameSelectionScene, Console::PS4, 1},
                                           Visit{ScenesController::PinScene, Console::XB1, 1},
                                           Visit{ScenesController::ConnectionScene, Console::Steam, 1},
                                           // From the PIN screen: the PIN page; from the connection: the Steam page.
                                           Visit{ScenesController::TutorialScene, Console::PS5, 1},
                                           Visit{ScenesController::TutorialScene, Console::Steam, 1}),
                         [](const ::testing::TestParamInfo<Visit>& p_info) {
                           return p_info.param.scene + "_" +
                                  std::string(ConsoleSelectionController::Name(p_info.param.console));
                         });

}  // namespace
