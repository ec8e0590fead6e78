// Text from the network was printed raw: a console's player label with escape sequences or
// newlines went as it came into the terminal and the log, and a 1 MB label into one log line.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/PrintableText.h"

using Engine::PrintableText;

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string printed;
};

// The case's name, not its raw bytes (which hold pointers and change between builds).
void PrintTo(const Case& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Printable : public ::testing::TestWithParam<Case> {};

TEST_P(Printable, EscapesWhatCouldMoveTheTerminalOrForgeALine) {
  EXPECT_EQ(PrintableText(GetParam().input), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Labels, Printable,
                         ::testing::Values(Case{"Plain", "Player 1", "Player 1"}, Case{"Empty", "", ""},
                                           Case{"Newlines", "P1\nfake log line\r\n", "P1\\nfake log line\\r\\n"},
                                           Case{"Tab", "a\tb", "a\\tb"},
                                           Case{"TerminalEscape", "\x1b[2J\x1b]0;owned\x07",
                                                "\\x1b[2J\\x1b]0;owned\\x07"},
                                           Case{"NulAndDel", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
                                           Case{"Backslash", "C:\\x1b", "C:\\\\x1b"},
                                           Case{"C1Control",
                                                "a\xc2\x9b"
                                                "31m",
                                                "a\\u009b31m"},
                                           Case{"BidiOverride",
                                                "abc\xe2\x80\xae"
                                                "cba",
                                                "abc\\u202ecba"},
                                           Case{"LineSeparator",
                                                "a\xe2\x80\xa8"
                                                "b",
                                                "a\\u2028b"},
                                           Case{"ValidUtf8Kept", "Sänger ♪ 歌手 🎤", "Sänger ♪ 歌手 🎤"},
                                           Case{"StrayBytes",
                                                "a\xff\xfe"
                                                "b",
                                                "a\\xff\\xfeb"},
                                           Case{"TruncatedSequence", "ok\xe6\xad", "ok\\xe6\\xad"},
                                           Case{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
                                           Case{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(PrintableText, AMegabyteLabelIsCutWithAMarkerSayingHowMuchWasLeftOut) {
  const std::string label(1 << 20, 'A');
  const std::string printed = PrintableText(label);
  EXPECT_EQ(printed, std::string(200, 'A') + "…[+" + std::to_string((1 << 20) - 200) + " bytes]");
}

TEST(PrintableText, TheCutCountsCharactersAndNeverSplitsOneOrAnEscape) {
  // 3-byte characters: 200 of them are kept whole (600 bytes).
  std::string song;
  for (int i = 0; i < 300; ++i) song += "歌";
  EXPECT_EQ(PrintableText(song), song.substr(0, 600) + "…[+300 bytes]");
  // An escape that would cross the limit is left out whole.
  EXPECT_EQ(PrintableText("abcd\x1b", 6), "abcd…[+1 bytes]");
  EXPECT_EQ(PrintableText("abcd\x1b", 8), "abcd\\x1b");
  EXPECT_EQ(PrintableText("short", 5), "short");
}

}  // namespace
