// The layout read an overlong form as the character it hides ("\xC0\xAF" as '/', "\xE0\x80\x80"
// as U+0000) and a surrogate as a code point, where every other reader of text rejects them: a
// text is now measured and drawn with one U+FFFD per bad byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TextLayout.h"

namespace {

std::vector<char32_t> CodePoints(std::string_view p_text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < p_text.size();) points.push_back(Engine::NextCodePoint(p_text, at));
  return points;
}

TEST(CodePoints, BadBytesReadAsOneReplacementEach) {
  const char32_t r = 0xFFFD;
  EXPECT_EQ(CodePoints("S\xC3\xA4ng \xE6\xAD\x8C\xF0\x9F\x8E\xA4"),
            (std::vector<char32_t>{U'S', U'ä', U'n', U'g', U' ', U'歌', U'🎤'}));
  EXPECT_EQ(CodePoints("a\xC0\xAF"), (std::vector<char32_t>{U'a', r, r}));
  EXPECT_EQ(CodePoints(std::string("\xE0\x80\x80", 3)), (std::vector<char32_t>{r, r, r}));
  EXPECT_EQ(CodePoints("\xED\xA0\x80"), (std::vector<char32_t>{r, r, r}));
  EXPECT_EQ(CodePoints("ok\xE6\xAD"), (std::vector<char32_t>{U'o', U'k', r, r}));
  EXPECT_EQ(CodePoints("\xFF\xFE"), (std::vector<char32_t>{r, r}));
}

}  // namespace
