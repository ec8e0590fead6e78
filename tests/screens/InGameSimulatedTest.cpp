// The in-game screen with a simulated assignment and no link, as `companion screenshot --scene
// InGameScene` draws it for the docs: it used to leave at once for the screen before it (the
// link was down), so the screenshot failed. It stays, and shows the label, the colour and the
// microphone state it was given.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/localization/Languages.h"
#include "platform/ui/Image.h"
#include "scenes/Theme.h"
#include "tests/screens/InGameFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace {

using Mic = InGameController::SimulatedMic;

struct Case {
  const char* name;
  const char* player;
  Mic mic;
  const char* word;  // the microphone state's word, or the first word of the waiting text
};
void PrintTo(const Case& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class InGameSimulated : public Testing::InGameTest, public ::testing::WithParamInterface<Case> {
 protected:
  ~InGameSimulated() override { InGameController::Simulate(std::nullopt); }
};

const Engine::DrawCommand* Shown(const Engine::DrawList& p_list, const std::string& p_text) {
  for (const auto& command : p_list.commands) {
    if (command.op == Engine::DrawOp::Text && command.text.starts_with(p_text) && command.color.a > 0.9f)
      return &command;
  }
  return nullptr;
}
bool Drawn(const Engine::DrawList& p_list, const std::string& p_text) { return Shown(p_list, p_text) != nullptr; }

TEST_P(InGameSimulated, StaysWithoutALinkAndShowsWhatItWasGiven) {
  const Case& c = GetParam();
  Localization::LocalizationManager::InitializeIfNeeded();
  InGameController::Simulated simulated;
  simulated.player = c.player;
  simulated.color = Engine::Color::FromRgb(0xFF5252);
  simulated.mic = c.mic;
  simulated.energy = 0.04f;  // -14 dBFS
  InGameController::Simulate(simulated);
  ASSERT_NE(OpenInGame(), nullptr);
  PumpFor(1.0);
  EXPECT_EQ(ActiveScene(), ScenesController::InGameScene);

  Testing::ScreenRender render;
  const Engine::DrawList& list = render.Render(1080, 1920, std::string(Localization::Languages::English),
                                               std::string("ingame-simulated-") + c.name + ".png");
  EXPECT_EQ(Testing::CheckScreen(list), std::vector<std::string>{});
  const Engine::DrawCommand* word = Shown(list, c.word);
  ASSERT_NE(word, nullptr) << c.word;
  // The microphone state reads at arm's length: large text (the canvas is the screen here).
  if (c.player[0] != '\0') {
    EXPECT_GE(word->font.pixelSize, Scenes::Theme::kLargeTextSize) << c.word;
  }
  EXPECT_EQ(Drawn(list, "Player 2"), std::string(c.player) == "Player 2");  // a line that begins so
  const auto* fill = Engine::GameObject::Find("Level")->GetComponent<Engine::Image>();
  EXPECT_EQ(fill->color(), Engine::Color::FromRgb(0xFF5252));
  // Only a microphone that is on hears the voice: the ring fills then, and only then.
  if (c.mic == Mic::On) {
    EXPECT_GT(fill->fillAmount(), 0.5f);
  } else {
    EXPECT_LT(fill->fillAmount(), 0.01f);
  }
  // Nothing reached the game, and nothing records.
  EXPECT_FALSE(InGameController::IsRecording());
}

INSTANTIATE_TEST_SUITE_P(States, InGameSimulated,
                         ::testing::Values(Case{"MicOn", "Player 2", Mic::On, "Microphone on"},
                                           Case{"MicOff", "Player 2", Mic::Off, "Microphone off"},
                                           Case{"Paused", "Player 2", Mic::Paused, "Paused"},
                                           Case{"Waiting", "", Mic::Off, "Waiting"}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
