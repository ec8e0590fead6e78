// The in-game screen rendered headless, as a person sees it: waiting for the game, assigned,
// and singing, in English, German and Japanese at the reference size and in English at 720 × 1280.
// The pictures are kept as test artefacts, and each frame's draw list is checked: every text
// inside its rectangle, none cut off, none over another text or a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/localization/Languages.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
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
    case Moment::Waiting:
      return "waiting";
    case Moment::Assigned:
      return "assigned";
    case Moment::Singing:
      return "singing";
    case Moment::Paused:
      return "paused";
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
                         ::testing::Values("WWWWWWWWWWWWWWWWWWWW",
                                           "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"
                                           "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"
                                           "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4"),
                         [](const auto& p_info) {
                           return p_info.index == 0 ? std::string("Latin") : std::string("Cjk");
                         });

// The player label used to take the assigned colour as it came: a blue #0073FF label over the
// singing glow read at 3.3:1, a purple one at 2.5:1. Whatever colour the game assigns, the label
// reaches 4.5:1 against the pixels behind it and keeps the colour's hue; the ring keeps the
// colour itself.
struct PlayerColour {
  const char* name;
  std::uint32_t rgb;
};
void PrintTo(const PlayerColour& p_colour, std::ostream* p_out) { *p_out << p_colour.name; }

float Hue(const Engine::Color& p_color) {
  const float high = std::max({p_color.r, p_color.g, p_color.b});
  const float low = std::min({p_color.r, p_color.g, p_color.b});
  const float range = high - low;
  if (range <= 1e-6f) return 0;
  float hue = 0;
  if (high == p_color.r) {
    hue = std::fmod((p_color.g - p_color.b) / range + 6, 6.0f);
  } else if (high == p_color.g) {
    hue = (p_color.b - p_color.r) / range + 2;
  } else {
    hue = (p_color.r - p_color.g) / range + 4;
  }
  return hue * 60;
}

class InGamePlayerColour : public Testing::InGameTest, public ::testing::WithParamInterface<PlayerColour> {};

TEST_P(InGamePlayerColour, TheLabelReadsOverTheGlowInTheColoursHue) {
  const Engine::Color assigned = Engine::Color::FromRgb(GetParam().rgb);
  Localization::LocalizationManager::InitializeIfNeeded();
  auto options = Options();
  options.players = {{"P1", {assigned.r, assigned.g, assigned.b, 1.0f}}};
  ASSERT_NO_FATAL_FAILURE(Connect(options));
  ASSERT_NE(OpenInGame(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return InGameController::IsAssign(); }));
  ASSERT_TRUE(PumpUntil([&] { return Heard().samples > 48000 / 2; }));
  PumpFor(0.5);  // singing: the glow of the colour is behind the label

  Testing::ScreenRender render;
  const std::string file = std::string("ingame-player-colour-") + GetParam().name + ".png";
  const Engine::DrawList& list = render.Render(1080, 1920, std::string(Localization::Languages::English), file);
  Testing::ContrastRule rule;
  rule.strict = {"Ring/Player/Label"};
  EXPECT_EQ(Testing::CheckContrast(list, rule), std::vector<std::string>{});
  const Engine::Color label = Engine::GameObject::Find("Label")->GetComponent<Engine::Text>()->color();
  const float saturation =
      std::max({assigned.r, assigned.g, assigned.b}) - std::min({assigned.r, assigned.g, assigned.b});
  if (saturation > 0.2f) {
    const float apart = std::fabs(Hue(label) - Hue(assigned));
    EXPECT_LT(std::min(apart, 360 - apart), 8.0f) << "the label is still the player's colour";
  }
  const Engine::Color ring = Engine::GameObject::Find("Level")->GetComponent<Engine::Image>()->color();
  EXPECT_NEAR(ring.r, assigned.r, 0.01f);
  EXPECT_NEAR(ring.g, assigned.g, 0.01f);
  EXPECT_NEAR(ring.b, assigned.b, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Colours, InGamePlayerColour,
                         ::testing::Values(PlayerColour{"blue", 0x0073FF}, PlayerColour{"purple", 0x6A1B9A},
                                           PlayerColour{"red", 0xD32F2F}, PlayerColour{"green", 0x2E7D32},
                                           PlayerColour{"yellow", 0xFFEB3B}, PlayerColour{"black", 0x000000},
                                           PlayerColour{"white", 0xFFFFFF}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Screens, InGamePicture, ::testing::ValuesIn(Pictures()), [](const auto& p_info) {
  std::string name = PictureName(p_info.param);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
});

}  // namespace
