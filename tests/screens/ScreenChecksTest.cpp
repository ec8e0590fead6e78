// The draw-list checks find what breaks a screen, and only that.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "scenes/UiBuilders.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Scenes;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives each test its own canvas called "Checked", so the paths in the expected messages begin
// with "Checked/". Localization is reset before the shipped sheets are set and again at the end,
// because it is static state that would carry over into the next test.
struct ScreenChecks : ::testing::Test {
  ScreenChecks() {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    screen = Ui::Screen("Checked");
  }
  ~ScreenChecks() override { Localization::LocalizationManager::Reset(); }

  // Adds a text straight under the canvas root with an explicit size and offset. Later calls are
  // drawn over earlier ones, and that order also decides which text an overlap message names
  // first.
  Engine::Text* Fixed(const std::string& p_name, const std::string& p_text, Engine::Vector2 p_size,
                      Engine::Vector2 p_at) {
    Engine::Text* text = Ui::PlainText(screen.root, p_name, p_text, Theme::kBodyText);
    text->rectTransform()->sizeDelta(p_size);
    text->rectTransform()->anchoredPosition(p_at);
    return text;
  }
  // Draws a fresh frame on every call, so a test can change the scene between two calls. The frame
  // stays available through render.list() until the next render.
  std::vector<std::string> Problems() { return Testing::CheckScreen(render.Render(1080, 1920, "ENGLISH")); }

  // Declared first so that the runtime exists before the constructor builds the screen, and is
  // destroyed after the renderer and the screen parts.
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
  // With overflow on, the word runs past its 200 units instead of being wrapped. One such line may
  // raise more than one problem, so the test only asks that the text be named.
  text->horizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  const auto problems = Problems();
  ASSERT_FALSE(problems.empty());
  EXPECT_THAT(problems, Contains(HasSubstr("Checked/Narrow")));
}

TEST_F(ScreenChecks, TwoTextsOnTopOfEachOtherOverlap) {
  Fixed("First", "First text", {600, 80}, {0, 0});
  // The two rectangles are 80 high and 30 apart, so they share a band of 50 units. The pair is
  // reported once, not once from each side.
  Fixed("Second", "Second text", {600, 80}, {0, 30});
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/First \"First text\" overlaps Checked/Second")));
}

TEST_F(ScreenChecks, ATextOverAnotherControlOverlapsIt_ButNotItsOwnLabel) {
  Engine::Button* button = Ui::PrimaryButton(screen.root, "Go", "SPLASH_OK");
  button->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta({600, 160});
  // The label lies over its button here, yet the button is its ancestor, so nothing is reported.
  // The stray text added next has no such tie.
  EXPECT_THAT(Problems(), IsEmpty());
  Fixed("Stray", "Over the button", {500, 80}, {0, 0});
  // Over the label too, which is a text of its own.
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/Go/Label \"OK\" overlaps Checked/Stray"),
                                      HasSubstr("Checked/Stray \"Over the button\" overlaps the control Checked/Go")));
}

TEST_F(ScreenChecks, WhatAPopupCoversIsNotChecked) {
  Fixed("First", "First text", {600, 80}, {0, 600});
  Fixed("Second", "Second text", {600, 80}, {0, 630});
  // The texts overlap by the same 50 units as in the plain overlap test. Built last, the popup
  // draws over both, which is why the list comes back empty.
  Ui::Popup(screen.root, "Popup", Theme::kIconWifi, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT", "SPLASH_OK");
  EXPECT_THAT(Problems(), IsEmpty());
}

// Fault pinned: a text squeezed to nothing by the layout draws no line, so the checks above,
// which look at drawn lines, passed a screen whose console names had gone.
TEST_F(ScreenChecks, ATextSqueezedToNothingIsReportedAndARequiredOneFails) {
  Fixed("Title", "Where is the game?", {900, 120}, {0, 400});
  Fixed("Name", "Xbox One", {600, 10}, {0, 0});  // no room for one line
  EXPECT_THAT(Problems(), ElementsAre(HasSubstr("Checked/Name: \"Xbox One\" draws no line")));
  const auto& list = render.list();
  EXPECT_THAT(Testing::CheckRequiredTexts(list, {"Checked/Title"}), IsEmpty());
  // "Name" matches the end of "Checked/Name" and fails as undrawn. "Missing/Name" does not, since
  // the whole given path has to match, so it counts as no such text.
  EXPECT_THAT(Testing::CheckRequiredTexts(list, {"Name", "Missing/Name"}),
              ElementsAre(HasSubstr("Checked/Name: \"Xbox One\" is required but it is not drawn"),
                          HasSubstr("Missing/Name: no such text is on screen")));
}

TEST_F(ScreenChecks, ARequiredTextOutOfTheWindowOrUnderAPopupIsNotSeen) {
  Fixed("Below", "Under the window's edge", {600, 80}, {0, -1200});
  Fixed("Behind", "Behind the popup", {600, 80}, {0, 300});
  // Only "Below" fails in this first pass, which shows that "Behind" was visible before the popup.
  // The second pass can then blame the popup alone, while the popup's own title still passes.
  EXPECT_THAT(Testing::CheckRequiredTexts(render.Render(1080, 1920, "ENGLISH"), {"Below", "Behind"}),
              ElementsAre(HasSubstr("Checked/Below: \"Under the window's edge\" is required but none of its lines")));
  Ui::Popup(screen.root, "Popup", Theme::kIconWifi, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT", "SPLASH_OK");
  EXPECT_THAT(Testing::CheckRequiredTexts(render.Render(1080, 1920, "ENGLISH"), {"Behind", "Popup/Frame/Card/Title"}),
              ElementsAre(HasSubstr("Checked/Behind")));
}

// Fault pinned: the accent outline of a chosen card counted as a layer over the card's name, so
// that name went unchecked while the card was chosen. An outline's clear middle hides nothing;
// a filled face over the name does.
TEST_F(ScreenChecks, AnOutlineOverATextDoesNotHideIt) {
  Engine::Text* name = Fixed("Name", "Xbox One", {600, 120}, {0, 0});
  // The outline is a child stretched over the text, so it draws after it, as a later layer. Only
  // its sprite changes between the two checks, so the differing results come from the sprite's
  // shape.
  Engine::Image* outline = Ui::Rounded(Engine::CreateStretched("Outline", name->rectTransform()), Theme::kAccent);
  outline->sprite(Theme::OutlineSprite());
  EXPECT_THAT(Testing::CheckRequiredTexts(render.Render(1080, 1920, "ENGLISH"), {"Name"}), IsEmpty());
  outline->sprite(Theme::RoundedSprite());
  EXPECT_THAT(Testing::CheckRequiredTexts(render.Render(1080, 1920, "ENGLISH"), {"Name"}),
              ElementsAre(HasSubstr("Checked/Name")));
}

}  // namespace
