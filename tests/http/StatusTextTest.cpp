// Status lines, failure texts and the UTF-8 reading of bodies.
#include <gtest/gtest.h>

#include "platform/http/StatusText.h"
#include "platform/http/Utf8.h"

namespace {

TEST(StatusText, TheStandardPhraseWinsAndAMissingOneIsSupplied) {
  struct Case {
    const char* line;
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 503 Service Unavailable\r\n", "503 Service Unavailable"},
      {"HTTP/1.1 503\r\n", "503 Service Unavailable"},                  // no phrase at all
      {"HTTP/1.1 503 \r\n", "503 Service Unavailable"},                 // an empty phrase
      {"HTTP/1.1 503 Down for upkeep\r\n", "503 Service Unavailable"},  // another phrase
      {"HTTP/1.0 403 Verboten\r\n", "403 Forbidden"},
      {"HTTP/2 404\r\n", "404 Not Found"},
      {"HTTP/1.1 599 Custom Trouble\r\n", "599 Custom Trouble"},  // no standard phrase: the server's
      {"HTTP/1.1 599\r\n", "599 Unknown Status"},
  };
  for (const auto& entry : cases) {
    const auto status = Http::ParseStatusLine(entry.line);
    ASSERT_TRUE(status) << entry.line;
    EXPECT_EQ(Http::StatusFailureText(status->code, status->phrase), entry.failure) << entry.line;
  }
}

TEST(StatusText, OtherLinesAreNotStatusLines) {
  for (const char* line : {"Content-Type: text/plain\r\n", "\r\n", "HTTP/1.1\r\n", "HTTP/1.1 20\r\n",
                           "HTTP/1.1 2000 OK\r\n", "HTTP/1.1 abc OK\r\n", "HTTP/1.1 099 Low\r\n"}) {
    EXPECT_FALSE(Http::ParseStatusLine(line).has_value()) << line;
  }
}

TEST(Utf8, ValidTextPassesAndEachBrokenSequenceBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"S\xC3\xA4nger \xE2\x82\xAC \xF0\x9F\x8E\xA4", "S\xC3\xA4nger \xE2\x82\xAC \xF0\x9F\x8E\xA4"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC3", r},  // cut short at the end
      {"\xE2\x82"
       "x",
       r + "x"},                            // cut short: one replacement for the two bytes
      {"\xC0\xAF", r + r},                  // overlong form
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(Http::DecodeUtf8(input), expected) << input;
}

}  // namespace
