// The in-game screen rendered headless, as a person sees it: waiting for the game, assigned,
// and singing, in English, German and Japanese at the reference size and in English at 720 × 1280.
// The pictures are kept as test artefacts, and each frame's draw list is checked: every text
// inside its rectangle, none cut off, none over another text or a control.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/localization/Languages.h"
#include "tests/screens/InGameFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace {

enum class Moment { Waiting, Assigned, Singing };

struct Picture {
  Moment moment;
  std::string_view language;
  int width;
  int height;
};

std::string MomentName(Moment p_moment) {
  return p_moment == Moment::Waiting ? "waiting" : p_moment == Moment::Assigned ? "assigned" : "singing";
}
std::string PictureName(const Picture& p_picture) {
  return "ingame-" + MomentName(p_picture.moment) + "-" + std::string(p_picture.language) + "-" +
         std::to_string(p_picture.width) + "x" + std::to_string(p_picture.height);
}
void PrintTo(const Picture& p_picture, std::ostream* p_out) { *p_out << PictureName(p_picture); }

class InGamePicture : public Testing::InGameTest, public ::testing::WithParamInterface<Picture> {};

TEST_P(InGamePicture, IsRenderedAndKept) {
  const Picture& picture = GetParam();
  Engine::Screen::ReportSize(picture.width, picture.height);
  Localization::LocalizationManager::InitializeIfNeeded();
  Localization::LocalizationManager::CurrentLanguage(picture.language);
  auto options = Options();
  options.players = {{"P1", {0.21f, 0.79f, 1.0f, 1.0f}}};
  if (picture.moment == Moment::Waiting) options.schedule.assignAfter = 600;
  if (picture.moment != Moment::Singing) options.schedule.micOnAfter = 600;
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  if (picture.moment != Moment::Waiting) {
    ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  }
  if (picture.moment == Moment::Singing) {
    ASSERT_TRUE(PumpUntil([&] { return Heard().samples > 48000 / 2; }));
  }
  PumpFor(0.5);  // the state changes have eased in

  Testing::ScreenRender render;
  const Engine::DrawList& list =
      render.Render(picture.width, picture.height, std::string(picture.language), PictureName(picture) + ".png");
  EXPECT_TRUE(std::filesystem::exists(Testing::ScreenArtefactsFolder() / (PictureName(picture) + ".png")));
  EXPECT_EQ(Testing::CheckScreen(list), std::vector<std::string>{});
  // What the moment must show is drawn: the label, or the waiting text.
  bool labelDrawn = false;
  for (const auto& command : list.commands) {
    if (command.op == Engine::DrawOp::Text && command.text == "P1") labelDrawn = true;
  }
  EXPECT_EQ(labelDrawn, picture.moment != Moment::Waiting);
}

std::vector<Picture> Pictures() {
  std::vector<Picture> all;
  for (const Moment moment : {Moment::Waiting, Moment::Assigned, Moment::Singing}) {
    for (const std::string_view language :
         {Localization::Languages::English, Localization::Languages::German, Localization::Languages::Japanese}) {
      all.push_back({moment, language, 1080, 1920});
    }
    all.push_back({moment, Localization::Languages::English, 720, 1280});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, InGamePicture, ::testing::ValuesIn(Pictures()),
                         [](const auto& p_info) {
                           std::string name = PictureName(p_info.param);
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
