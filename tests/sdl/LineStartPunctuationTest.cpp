// Japanese and Chinese lines never begin with a closing mark: a comma, full stop or closing
// bracket stays on the line of what comes before it (unless a single word is wider than the
// whole line and has to be cut).
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlFonts.h"
#include "platform/ui/TextLayout.h"

namespace {

const std::string kMarks[] = {"、", "。", "，", "！", "？", "）", "」", "ー"};

bool StartsWithMark(const std::string& p_line) {
  for (const std::string& mark : kMarks) {
    if (p_line.rfind(mark, 0) == 0) return true;
  }
  return false;
}

TEST(LineStartPunctuation, NoLineBeginsWithAClosingMark) {
  Engine::SdlFonts fonts;
  Engine::TextSettings settings;
  settings.font.pixelSize = 30;
  const std::string texts[] = {
      "パソコンでゲームを起動したままにしてください。アプリがWi-Fi上のゲームを探します。",
      "请确认游戏正在运行并显示 PIN 码，且手机连接的是同一个 Wi-Fi。仍然不行？请重新启动。",
      "「ゲーム」を選んでください（次へ）、それから歌います！",
  };
  int wrapped = 0;
  for (const std::string& text : texts) {
    for (float width = 200; width <= 700; width += 7) {
      const auto result = Engine::LayoutText(fonts, text, settings, {0, 0, width, 2000});
      std::string joined;
      for (const auto& line : result.lines) {
        EXPECT_FALSE(StartsWithMark(line.text)) << "width " << width << ": " << line.text;
        joined += line.text;
      }
      wrapped += result.lines.size() > 1 ? 1 : 0;
      // Nothing is lost but the spaces where a line broke.
      std::string compact = text;
      std::erase(compact, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, compact) << "width " << width;
    }
  }
  EXPECT_GT(wrapped, 60);
}

}  // namespace
