// Pins: a settings file with a dotted key or table header of tens of thousands of parts crashed
// every command at start-up (the TOML parser recurses once per part and overflows the stack), and a
// settings file of any size was read whole. Such files are refused with an error naming the file and
// the line, and the defaults apply.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SettingsScan.h"
#include "tests/support/TestRuntime.h"

using Engine::Settings;

namespace {

std::string Dotted(std::size_t p_parts) {
  std::string key = "a";
  for (std::size_t i = 1; i < p_parts; ++i) key += ".a";
  return key;
}

class HostileSettings : public ::testing::Test {
 protected:
  ~HostileSettings() override { Settings::Clear(); }

  // Loads the text from a file after a valid one, so a refusal must also drop the old values.
  void LoadAfterAValidFile(const std::string& p_text) {
    ASSERT_TRUE(Settings::LoadText("[transport]\nport = 9100\n", "earlier"));
    std::ofstream(file_, std::ios::binary) << p_text;
    EXPECT_FALSE(Settings::LoadFile(file_));
    EXPECT_EQ(Settings::GetInt("transport.port", 9050), 9050);
  }

  Testing::TempDir dir_;
  std::filesystem::path file_ = dir_ / "settings.toml";
};

TEST_F(HostileSettings, DeepKeysAndTableHeadersAreRefusedWithTheFileAndLine) {
  const std::string deep = Dotted(40000);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"dotted key", "# settings\n[audio]\noutput = \"sdl\"\n" + deep + " = 1\n"},
      {"table header", "# settings\n\n\n[" + deep + "]\n"},
      {"array of tables header", "# settings\n\n\n[[" + deep + "]]\n"},
      {"key of an inline table", "# settings\n[audio]\n\nx = { " + deep + " = 1 }\n"},
      {"quoted parts", "# settings\n\n\n" +
                           [] {
                             std::string key = "\"q\"";
                             for (int i = 0; i < 40000; ++i) key += ".\"q.r\"";
                             return key;
                           }() +
                           " = 1\n"},
      {"spaced parts", "# a\n# b\n# c\n" +
                           [] {
                             std::string key = "a";
                             for (int i = 0; i < 40000; ++i) key += " . 'b'";
                             return key;
                           }() +
                           " = 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::LogCapture log;
    LoadAfterAValidFile(c.text);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Settings: cannot read " + file_.string() +
                                                     " (a key or table header of more than 32 parts at line 4)"),
              1)
        << log.Dump();
  }
}

TEST_F(HostileSettings, DotsInStringsCommentsAndValuesAreNotKeyParts) {
  const std::string dots(500, '.');
  const std::string text = "# " + dots + "\n[audio]\nname = \"" + dots + "\\\"" + dots + "\"\nliteral = '" + dots +
                           "'\nlong = \"\"\"\n" + dots + "\n\"" + dots + "\"\"\"\"\nraw = '''" + dots +
                           "'''\nratio = 0.5\nlist = [1.5, 2.5, 3.5]\n" + Dotted(32) + " = 7\n";
  Engine::LogCapture log;
  ASSERT_TRUE(Settings::LoadText(text, "test")) << log.Dump();
  EXPECT_DOUBLE_EQ(Settings::GetFloat("audio.ratio", 0), 0.5);
  EXPECT_EQ(Settings::GetInt("audio." + Dotted(32), 0), 7);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Dump();  // the keys are unknown: warnings only
}

TEST_F(HostileSettings, AKeyOneDotPastTheLimitIsRefused) {
  const auto failure = Engine::FindOverlongKey("x = 1\n\n" + Dotted(Engine::kMaxSettingsKeyParts + 1) + " = 1\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->line, 3u);
  EXPECT_FALSE(Engine::FindOverlongKey(Dotted(Engine::kMaxSettingsKeyParts) + " = 1\n").has_value());
}

TEST_F(HostileSettings, AFiftyMegabyteFileIsRefusedWithoutReadingIt) {
  {
    std::ofstream out(file_, std::ios::binary);
    const std::string line = "# padding padding padding padding padding padding padding padding padding\n";
    for (std::size_t written = 0; written < 50u * 1024 * 1024; written += line.size()) out << line;
  }
  ASSERT_TRUE(Settings::LoadText("[transport]\nport = 9100\n", "earlier"));
  Engine::LogCapture log;
  EXPECT_FALSE(Settings::LoadFile(file_));
  EXPECT_EQ(Settings::GetInt("transport.port", 9050), 9050);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                      "Settings: cannot read " + file_.string() + " (larger than 1024 KiB); using the defaults"),
            1)
      << log.Dump();
}

// Nested arrays and inline tables are bounded by the parser itself (256 levels): refused with an
// error, no crash.
TEST_F(HostileSettings, DeepArraysAndInlineTablesAreRefusedWithAnError) {
  const std::string arrays = "x = " + std::string(40000, '[') + std::string(40000, ']') + "\n";
  std::string tables = "x = ";
  for (int i = 0; i < 40000; ++i) tables += "{a=";
  tables += "1" + std::string(40000, '}') + "\n";
  for (const std::string& text : {arrays, tables}) {
    Engine::LogCapture log;
    LoadAfterAValidFile(text);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Settings: cannot read " + file_.string()), 1) << log.Dump();
  }
}

}  // namespace
