// The draw-list checks find what breaks a screen, and only that.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/localization/LocalizationManager.h"
#include "scenes/UiBuilders.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Scenes;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct ScreenChecks : ::testing::Test {
  ScreenChecks() {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    screen = Ui::Screen("Checked");
  }
  ~ScreenChecks() override { Localization::LocalizationManager::Reset(); }

  Engine::Text* Fixed(const std::string& p_name, const std::string& p_text, Engine::Vector2 p_size, Engine::Vector2 p_at) {
    Engine::Text* text = Ui::PlainText(screen.root, p_name, p_text, Theme::kBodyText);
    text->rectTransform()->sizeDelta(p_size);
    text->rectTransform()->anchoredPosition(p_at);
    return text;
  }
  std::vector<std::string> Problems() { return Testing::CheckScreen(render.Render(1080, 1920, "ENGLISH")); }

  Testing::TestRuntime rt;
  Testing::ScreenRender render;
  Ui::ScreenParts screen;
};

TEST_F(ScreenChecks, ATextThatFitsAloneIsClean) {
  Fixed("Fits", "Hello", {600, 120}, {0, 0});
  EXPECT_THAT(Problems(), IsEmpty());
}

TEST_F(ScreenChecks, ATextWithMoreLinesThanRoomIsCutOff) {
  Fixed("Short", "A sentence long enough to need three or four lines at this width", {300, 60}, {0, 0});
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/Short: \"A sentence long enough")));
  EXPECT_THAT(Problems()[0], HasSubstr("is cut off"));
}

TEST_F(ScreenChecks, AWordWiderThanItsRectangleIsReported) {
  Engine::Text* text = Fixed("Narrow", "Verbindungseinstellungen", {200, 200}, {0, 0});
  text->horizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  const auto problems = Problems();
  ASSERT_FALSE(problems.empty());
  EXPECT_THAT(problems, Contains(HasSubstr("Checked/Narrow")));
}

TEST_F(ScreenChecks, TwoTextsOnTopOfEachOtherOverlap) {
  Fixed("First", "First text", {600, 80}, {0, 0});
  Fixed("Second", "Second text", {600, 80}, {0, 30});
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/First \"First text\" overlaps Checked/Second")));
}

TEST_F(ScreenChecks, ATextOverAnotherControlOverlapsIt_ButNotItsOwnLabel) {
  Engine::Button* button = Ui::PrimaryButton(screen.root, "Go", "SPLASH_OK");
  button->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta({600, 160});
  EXPECT_THAT(Problems(), IsEmpty());
  Fixed("Stray", "Over the button", {500, 80}, {0, 0});
  // Over the label too, which is a text of its own.
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/Go/Label \"OK\" overlaps Checked/Stray"),
                                      HasSubstr("Checked/Stray \"Over the button\" overlaps the control Checked/Go")));
}

TEST_F(ScreenChecks, WhatAPopupCoversIsNotChecked) {
  Fixed("First", "First text", {600, 80}, {0, 600});
  Fixed("Second", "Second text", {600, 80}, {0, 630});
  Ui::Popup(screen.root, "Popup", Theme::kIconWifi, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT", "SPLASH_OK");
  EXPECT_THAT(Problems(), IsEmpty());
}

}  // namespace
