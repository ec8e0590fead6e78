// A screen's content that needs more height than the window has used to run off the bottom of
// the screen, out of reach. It scrolls instead: the rows past the edge are clipped to the view
// above the gesture bar, and a drag brings the last one into reach.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Screen.h"
#include "platform/ui/Text.h"
#include "scenes/UiBuilders.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using namespace Scenes;

TEST(ScreenContent, ThatDoesNotFitScrollsWithinTheSafeArea) {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  Testing::ScreenFixture app(options);
  const Ui::ScreenParts screen = Ui::Screen("Tall", 10);
  int pressed = 0;
  constexpr int kRows = 16;  // 16 rows of 160 and their gaps: far more than the 1584 units of room
  for (int i = 1; i <= kRows; ++i) {
    Engine::Button* row = Ui::ListRow(screen.content, "Row" + std::to_string(i), "SPLASH_OK");
    if (i == kRows) row->onClick().AddListener([&] { ++pressed; });
  }
  app.Layout();
  Engine::GameObject* last = app.Find("Row" + std::to_string(kRows));
  ASSERT_NE(last, nullptr);
  EXPECT_LT(app.CentreOf(*last).y, 0) << "the last row starts below the window";
  // Nothing is drawn over the gesture bar: the content is clipped to its view.
  const Engine::DrawList& list = app.Render("", 1080, 1920);
  int clips = 0;
  for (const auto& command : list.commands) {
    if (command.op != Engine::DrawOp::PushClip) continue;
    ++clips;
    EXPECT_LE(command.rect.yMax(), 1920 - Theme::kGestureBar + 0.5f);
  }
  EXPECT_GT(clips, 0);
  // A drag up the screen brings the last row into reach.
  app.Drag({540, 300}, {540, 1800}, 20);
  app.Seconds(1);
  EXPECT_GT(app.CentreOf(*last).y, Theme::kGestureBar);
  ASSERT_TRUE(app.Click("Row" + std::to_string(kRows)));
  EXPECT_EQ(pressed, 1);
}

}  // namespace
