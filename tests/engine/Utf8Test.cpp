// The one UTF-8 reader: well-formed characters and every kind of ill-formed sequence, with the
// bytes each one spans (what a caller skips or replaces with one U+FFFD).
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Utf8.h"

namespace {

struct Case {
  const char* name;
  std::string bytes;
  // 0 can serve as the mark because no case reads U+0000.
  char32_t point;  // 0 when not well-formed
  std::size_t length;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
void PrintTo(const Case& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Utf8Reading : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Reading, GivesTheCharacterOrTheIllFormedPrefix) {
  const Engine::Utf8Char read = Engine::ReadUtf8(GetParam().bytes, 0);
  EXPECT_EQ(read.wellFormed, GetParam().point != 0);
  EXPECT_EQ(static_cast<std::uint32_t>(read.point), static_cast<std::uint32_t>(GetParam().point));
  EXPECT_EQ(read.length, GetParam().length);
  // IsUtf8 judges the whole text, ReadUtf8 only its start, so they agree only when one character
  // fills all the bytes.
  EXPECT_EQ(Engine::IsUtf8(GetParam().bytes), GetParam().point != 0 && GetParam().length == GetParam().bytes.size());
}

// An ill-formed length covers the bytes that could still have begun a character. E6 AD lacks only
// its last byte and spans 2; in E0 80 AF the 80 may not follow E0, so only 1 is spanned. After E2
// 82 the "x" is left to be read on its own. The names become test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Reading,
    ::testing::Values(Case{"Ascii", "A", U'A', 1}, Case{"TwoBytes", "\xC3\xA4", U'ä', 2},
                      Case{"ThreeBytes", "\xE6\xAD\x8C", U'歌', 3}, Case{"FourBytes", "\xF0\x9F\x8E\xA4", U'🎤', 4},
                      Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                      Case{"OverlongTwoBytes", "\xC0\xAF", 0, 1}, Case{"OverlongThreeBytes", "\xE0\x80\xAF", 0, 1},
                      Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", 0, 1}, Case{"Surrogate", "\xED\xA0\x80", 0, 1},
                      Case{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", 0, 1},
                      Case{"CutShortAtTheEnd", "\xE6\xAD", 0, 2},
                      Case{"CutShortBeforeAnotherCharacter", "\xE2\x82x", 0, 2},
                      Case{"LoneContinuationByte", "\x80", 0, 1}, Case{"NeverABeginning", "\xFF", 0, 1}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(Utf8, ReadsFromTheMiddleOfALongTextAndNeverPastItsEnd) {
  // The three-byte character takes positions 100000 to 100002, and a lone first byte sits at
  // 100003, the last position. That byte announces two more, but the length must stay 1.
  const std::string text = std::string(100000, 'a') + "\xE6\xAD\x8C\xE6";
  EXPECT_EQ(Engine::ReadUtf8(text, 100000).length, 3u);
  const Engine::Utf8Char last = Engine::ReadUtf8(text, 100003);
  EXPECT_FALSE(last.wellFormed);
  EXPECT_EQ(last.length, 1u);
  // Cutting at 100003 drops just the lone byte, which alone makes the whole text ill-formed.
  EXPECT_TRUE(Engine::IsUtf8(text.substr(0, 100003)));
  EXPECT_FALSE(Engine::IsUtf8(text));
  EXPECT_TRUE(Engine::IsUtf8(""));
}

}  // namespace
