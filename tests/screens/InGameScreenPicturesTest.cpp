// The in-game screen rendered headless, as a person sees it: waiting for the game, assigned,
// and singing, in English, German and Japanese at the reference size and in English at 720 × 1280.
// The pictures are kept as test artefacts, and each frame's draw list is checked: every text
// inside its rectangle, none cut off, none over another text or a control.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/localization/Languages.h"
#include "platform/ui/RectTransform.h"
#include "tests/screens/InGameFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace {

enum class Moment { Waiting, Assigned, Singing, Paused };

struct Picture {
  Moment moment;
  std::string_view language;
  int width;
  int height;
};

std::string MomentName(Moment p_moment) {
  switch (p_moment) {
    case Moment::Waiting: return "waiting";
    case Moment::Assigned: return "assigned";
    case Moment::Singing: return "singing";
    case Moment::Paused: return "paused";
  }
  return "";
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
  const bool micOn = picture.moment == Moment::Singing || picture.moment == Moment::Paused;
  if (!micOn) options.schedule.micOnAfter = 600;
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  InGameController* screen = OpenInGame();
  ASSERT_NE(screen, nullptr);
  if (picture.moment != Moment::Waiting) {
    ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  }
  if (micOn) {
    ASSERT_TRUE(PumpUntil([&] { return Heard().samples > 48000 / 2; }));
  }
  if (picture.moment == Moment::Paused) {
    *gate = false;  // the microphone goes silent: the game is told to pause
    ASSERT_TRUE(PumpUntil([&] { return Heard().pauses == 1; }));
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

// A label from the game longer than the ring: drawn cut, shrunk to fit, inside the ring.
class InGameLongLabel : public Testing::InGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InGameLongLabel, IsCutAndFitsInsideTheRing) {
  Localization::LocalizationManager::InitializeIfNeeded();
  auto options = Options();
  options.players = {{GetParam(), {1.0f, 0.24f, 0.5f, 1.0f}}};
  options.schedule.micOnAfter = 600;
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  ASSERT_NE(OpenInGame(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  PumpFor(0.5);
  Testing::ScreenRender render;
  const std::string file = std::string("ingame-long-label-") + (GetParam()[0] == 'W' ? "latin" : "cjk") + ".png";
  const Engine::DrawList& list = render.Render(1080, 1920, std::string(Localization::Languages::German), file);
  EXPECT_EQ(Testing::CheckScreen(list), std::vector<std::string>{});
  const Engine::Rect ring = Engine::GameObject::Find("Ring")->GetComponent<Engine::RectTransform>()->rectInCanvas();
  for (const auto& command : list.commands) {
    if (command.op != Engine::DrawOp::Text || command.text.find("\xE2\x80\xA6") == std::string::npos) continue;
    // The canvas is the screen here (1080 wide): canvas units are pixels, y flipped.
    EXPECT_GE(command.rect.x, ring.x);
    EXPECT_LE(command.rect.x + command.rect.width, ring.x + ring.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, InGameLongLabel,
                         ::testing::Values("WWWWWWWWWWWWWWWWWWWW", "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"
                                                                  "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"
                                                                  "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4"),
                         [](const auto& p_info) { return p_info.index == 0 ? std::string("Latin") : std::string("Cjk"); });

std::vector<Picture> Pictures() {
  std::vector<Picture> all;
  for (const Moment moment : {Moment::Waiting, Moment::Assigned, Moment::Singing}) {
    for (const std::string_view language :
         {Localization::Languages::English, Localization::Languages::German, Localization::Languages::Japanese}) {
      all.push_back({moment, language, 1080, 1920});
    }
    all.push_back({moment, Localization::Languages::English, 720, 1280});
  }
  all.push_back({Moment::Paused, Localization::Languages::English, 1080, 1920});
  all.push_back({Moment::Paused, Localization::Languages::German, 1080, 1920});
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
