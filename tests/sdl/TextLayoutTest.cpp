/*
 * Lays out texts with the real fonts and checks where lines break, where they land, and what size
 * and how many lines result. A test changes the fixture's settings, then calls its layout method,
 * which passes them on with the fonts as they stand at that moment. Expected values are mostly
 * taken from the fonts' own measures or from the rectangle, not written as fixed pixels, so the
 * checks hold whatever the glyphs' exact widths. The last test asks the fonts alone which scripts
 * they cover.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/sdl/SdlFonts.h"
#include "platform/ui/TextLayout.h"

namespace {

using Engine::FontSpec;
using Engine::Rect;
using Engine::TextAnchor;
using Engine::TextSettings;

const std::string kLong = "Rejoignez le même réseau Wi-Fi que la console, puis réessayez.";

// GoogleTest builds a new fixture for each test, so settings changed in one do not reach the next.
struct TextLayouts : ::testing::Test {
  Engine::SdlFonts fonts;
  TextSettings settings;
  TextLayouts() { settings.font.pixelSize = 30; }
  Engine::TextLayoutResult Layout(const std::string& p_text, const Rect& p_rect) {
    return Engine::LayoutText(fonts, p_text, settings, p_rect);
  }
};

// Puts the lines back together to show that no text was lost: a space stands for the one dropped
// at a wrap, an empty separator suits text broken between characters. Empty lines at the start add
// no separator.
std::string Joined(const Engine::TextLayoutResult& p_result, const char* p_separator) {
  std::string out;
  for (const auto& line : p_result.lines) out += (out.empty() ? "" : p_separator) + line.text;
  return out;
}

TEST_F(TextLayouts, WrapsAtSpacesWithinTheWidthAndKeepsEveryWord) {
  const Rect rect{10, 20, 300, 1000};
  const auto result = Layout(kLong, rect);
  ASSERT_GE(result.lines.size(), 3u);
  for (const auto& line : result.lines) {
    EXPECT_LE(line.box.width, rect.width) << line.text;
    EXPECT_FLOAT_EQ(line.box.width, fonts.Width(settings.font, line.text));
    // The space at a break belongs to neither line; if it were kept, the joined text below would
    // have it twice.
    EXPECT_NE(line.text.back(), ' ');
  }
  EXPECT_EQ(Joined(result, " "), kLong);
  // Without wrapping the whole text is one line wider than the rectangle.
  settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
  const auto single = Layout(kLong, rect);
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_GT(single.lines[0].box.width, rect.width);
}

// A rectangle sized to its text's width came back from canvas units a hair narrower at some
// scales (1794 / 1920), and the console name beside the PIN screen's picture broke onto a second
// line that had no room.
TEST_F(TextLayouts, ATextInARectangleOfItsOwnWidthStaysOnOneLine) {
  for (const char* text : {"Xbox One", "Switch", "Where is the game running?"}) {
    const float width = fonts.Width(settings.font, text);
    const float scale = 1794.0f / 1920;
    const float roundTrip = width / scale * scale;  // through canvas units and back
    // The round trip may happen to give the exact width back, so the next smaller float is tried
    // too: a shortfall of a rounding error must not break the line.
    for (const float room : {width, roundTrip, std::nextafter(width, 0.0f)}) {
      EXPECT_EQ(Layout(text, {0, 0, room, 200}).lines.size(), 1u) << text << " in " << room;
    }
  }
}

TEST_F(TextLayouts, JapaneseWrapsBetweenCharactersAndHardBreaksAreKept) {
  const std::string japanese = "ゲームが見つからない場合は、ネットワークを確認してください。";
  const auto result = Layout(japanese, {0, 0, 200, 1000});
  // The sentence has no spaces, so these breaks can only fall between characters.
  ASSERT_GE(result.lines.size(), 3u);
  for (const auto& line : result.lines) EXPECT_LE(line.box.width, 200) << line.text;
  EXPECT_EQ(Joined(result, ""), japanese);
  // The rectangle is wide enough for both names side by side; the second line comes from the
  // newline alone.
  const auto broken = Layout("PS4\nPS5", {0, 0, 600, 600});
  ASSERT_EQ(broken.lines.size(), 2u);
  EXPECT_EQ(broken.lines[1].text, "PS5");
}

// An alignment and a reading direction, with the column and row of the rectangle where the line
// must end up on screen.
struct AlignmentCase {
  TextAnchor alignment;
  bool rightToLeft;
  int column;  // 0 left, 1 centre, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};
void PrintTo(const AlignmentCase& p_case, std::ostream* p_out) {
  *p_out << "alignment " << static_cast<int>(p_case.alignment) << (p_case.rightToLeft ? " rtl" : "");
}

// Takes only the parameter interface, since the fixture already derives from the test class and
// TestWithParam would bring it in a second time.
class TextAlignment : public TextLayouts, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignment, PlacesTheLineInItsRectangle) {
  const AlignmentCase& c = GetParam();
  settings.alignment = c.alignment;
  settings.rightToLeft = c.rightToLeft;
  const Rect rect{100, 200, 600, 300};
  const auto result = Layout("Xbox One", rect);
  ASSERT_EQ(result.lines.size(), 1u);
  const Rect& box = result.lines[0].box;
  // A box 130 wide in this rectangle, which runs from 100 to 700, would start at 100, 335 or 570.
  const float lefts[3] = {rect.x, rect.x + (rect.width - box.width) / 2, rect.xMax() - box.width};
  const float tops[3] = {rect.y, rect.y + (rect.height - box.height) / 2, rect.yMax() - box.height};
  EXPECT_NEAR(box.x, lefts[c.column], 1.0f);
  EXPECT_NEAR(box.y, tops[c.row], 1.0f);
}

// The last two cases read right to left, which mirrors the columns and leaves the rows: upper left
// lands on the right, lower right on the left.
INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignmentCase{TextAnchor::UpperLeft, false, 0, 0},
                                           AlignmentCase{TextAnchor::UpperCenter, false, 1, 0},
                                           AlignmentCase{TextAnchor::MiddleCenter, false, 1, 1},
                                           AlignmentCase{TextAnchor::MiddleRight, false, 2, 1},
                                           AlignmentCase{TextAnchor::LowerLeft, false, 0, 2},
                                           AlignmentCase{TextAnchor::LowerRight, false, 2, 2},
                                           AlignmentCase{TextAnchor::UpperLeft, true, 2, 0},
                                           AlignmentCase{TextAnchor::LowerRight, true, 0, 2}));

TEST_F(TextLayouts, LineSpacingAndVerticalTruncation) {
  settings.lineSpacing = 1.5f;
  const float lineHeight = fonts.LineHeight(settings.font);
  const auto result = Layout(kLong, {0, 0, 300, 1000});
  ASSERT_GE(result.lines.size(), 2u);
  EXPECT_NEAR(result.lines[1].box.y - result.lines[0].box.y, lineHeight * 1.5f, 1.0f);
  // Room for two lines only: the others are cut, unless the text may overflow.
  const float two = lineHeight + lineHeight * 1.5f;
  // With a line height of 36, the second line starts at 54 and ends at 90, while a third would end
  // at 144. The extra pixel keeps rounding from cutting the second.
  EXPECT_EQ(Layout(kLong, {0, 0, 300, two + 1}).lines.size(), 2u);
  settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
  EXPECT_EQ(Layout(kLong, {0, 0, 300, two + 1}).lines.size(), result.lines.size());
}

TEST_F(TextLayouts, BestFitTakesTheLargestSizeThatFits) {
  settings.bestFit = true;
  settings.bestFitMinPixels = 10;
  settings.bestFitMaxPixels = 80;
  const Rect rect{0, 0, 400, 120};
  const auto fitted = Layout(kLong, rect);
  // Strictly between the limits, so the size was found by fitting and is not just one of the
  // bounds.
  EXPECT_GT(fitted.pixelSize, 10);
  EXPECT_LT(fitted.pixelSize, 80);
  EXPECT_LE(fitted.height, rect.height + 0.5f);
  EXPECT_EQ(Joined(fitted, " "), kLong);
  // One pixel more would not fit.
  settings.bestFit = false;
  settings.font.pixelSize = fitted.pixelSize + 1;
  // Lines past the bottom must be kept here, or the height would not show that the larger size is
  // too tall.
  settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
  EXPECT_GT(Layout(kLong, rect).height, rect.height);
  // A short text takes the largest size.
  settings.bestFit = true;
  // The font's own size is still the one set above; best fit goes by its limits instead.
  EXPECT_EQ(Layout("OK", rect).pixelSize, 80);
}

TEST_F(TextLayouts, BadBytesAndEmptyTextsAreLaidOutWithoutFailing) {
  // The bytes ff and fe never occur in UTF-8, and e3 81 is a three-byte character cut short at the
  // end of the text.
  const auto bad = Layout(std::string("ab\xff\xfe cd\xe3\x81"), {0, 0, 300, 300});
  EXPECT_EQ(bad.lines.size(), 1u);
  EXPECT_TRUE(Layout("", {0, 0, 300, 300}).lines.size() <= 1u);
}

TEST(Fonts, CoverTheScriptsOfTheAppsLanguages) {
  Engine::SdlFonts fonts;
  FontSpec font;
  font.pixelSize = 24;
  for (const char* text : {"Où est lancé le jeu ?", "Größe ändern", "Połącz się z siecią Wi-Fi", "¿Dónde está?",
                           "Dove è in esecuzione?", "Onde está a correr?"}) {
    EXPECT_TRUE(fonts.Covers(font, text)) << text;
  }
  // The face is a preference between regional forms, so under each one all three languages must
  // still be covered.
  for (const auto face :
       {Engine::CjkFace::Japanese, Engine::CjkFace::SimplifiedChinese, Engine::CjkFace::TraditionalChinese}) {
    font.cjkFace = face;
    EXPECT_TRUE(fonts.Covers(font, "ゲームはどこで動いていますか？")) << static_cast<int>(face);
    EXPECT_TRUE(fonts.Covers(font, "游戏在哪里运行？")) << static_cast<int>(face);
    EXPECT_TRUE(fonts.Covers(font, "遊戲在哪裡執行？")) << static_cast<int>(face);
  }
  // U+10FFFD, private use (Inter draws a few points of the first private use area).
  EXPECT_FALSE(fonts.Covers(font, "\xf4\x8f\xbf\xbd"));
}

}  // namespace
