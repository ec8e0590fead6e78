// Pins: an unknown or mistyped settings key was silently ignored, and a value outside the key's
// values (audio.output = "loud") reached the reader. Each gets a line naming the key and the file
// at load; a wrong value is dropped so the reader gets its default.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SettingsKeys.h"

using Engine::LogLevel;
using Engine::Settings;

namespace {

class SettingsKeys : public ::testing::Test {
 protected:
  ~SettingsKeys() override { Settings::Clear(); }
};

TEST_F(SettingsKeys, EachKeyIsCheckedForItsTypeAndValues) {
  const struct {
    const char* toml;
    LogLevel level;     // of the one line it gives
    const char* line;   // fragment of that line; empty: no line at all
    const char* key;    // read back as text with the default "fallback" (or as a number)
    const char* value;  // what the reader gets
  } cases[] = {
      {"[audio]\noutput = \"silent\"\n", LogLevel::Info, "", "audio.output", "silent"},
      {"[audio]\noutput = \"loud\"\n", LogLevel::Error,
       R"("audio.output" in settings.toml line 2 is "loud", not one of sdl, silent; using the default)", "audio.output",
       "fallback"},
      {"[audio]\noutput = 3\n", LogLevel::Error, "\"audio.output\" in settings.toml line 2 should be a text",
       "audio.output", "fallback"},
      {"audio.microphone = \"file:/tmp/voice.wav\"\n", LogLevel::Info, "", "audio.microphone", "file:/tmp/voice.wav"},
      {"audio.microphone = \"file:\"\n", LogLevel::Error, "not one of default, sdl, tone, none, refused, file:...",
       "audio.microphone", "fallback"},
      // The commands' microphone vocabulary is the setting's too.
      {"audio.microphone = \"tone\"\n", LogLevel::Info, "", "audio.microphone", "tone"},
      {"audio.microphone = \"default\"\n", LogLevel::Info, "", "audio.microphone", "default"},
      {"[audio]\nouptut = \"sdl\"\n", LogLevel::Warning, "unknown key \"audio.ouptut\" in settings.toml line 2",
       "audio.ouptut", "sdl"},
      {"\n\n[pairing]\nhots = \"x\"\n", LogLevel::Warning, "unknown key \"pairing.hots\" in settings.toml line 4",
       "pairing.host", "fallback"},
      {"[audio.output]\nx = 1\n", LogLevel::Error, "\"audio.output\" in settings.toml line 1 should be a text",
       "audio.output", "fallback"},
      // A key is printed with its control characters escaped: it must not move the terminal.
      {"\"a\\u001b[2Jb\" = 1\n", LogLevel::Warning, R"(unknown key "a\x1b[2Jb" in settings.toml line 1)",
       "pairing.host", "fallback"},
      // A free text is never quoted back: it may be a secret.
      {"[pairing]\npass_phrase = 7\n", LogLevel::Error,
       "\"pairing.pass_phrase\" in settings.toml line 2 should be a text", "pairing.pass_phrase", "fallback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    Engine::LogCapture log;
    ASSERT_TRUE(Settings::LoadText(c.toml, "settings.toml"));
    if (std::string(c.line).empty()) {
      EXPECT_EQ(log.Lines().size(), 0u) << log.Dump();
    } else {
      EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
      EXPECT_EQ(log.Count(c.level, c.line), 1) << log.Dump();
    }
    EXPECT_EQ(Settings::GetString(c.key, "fallback"), c.value);
  }
}

TEST_F(SettingsKeys, NumbersAreCheckedForTheirTypeAndRange) {
  const struct {
    const char* toml;
    const char* line;  // empty: accepted
    double read;       // pairing.timeout read with the default 15, or the rate with 8000
  } cases[] = {
      {"pairing.timeout = 30\n", "", 30},
      {"pairing.timeout = 2.5\n", "", 2.5},
      {"pairing.timeout = -1\n", "\"pairing.timeout\" in settings.toml line 1 is outside", 15},
      {"pairing.timeout = \"soon\"\n", "\"pairing.timeout\" in settings.toml line 1 should be a number", 15},
      {"audio.microphone_min_rate = 16000.5\n", "should be a whole number", 8000},
      {"audio.microphone_min_rate = 5\n", "is outside 1000 to 384000", 8000},
      {"audio.microphone_min_rate = 16000\n", "", 16000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    Engine::LogCapture log;
    ASSERT_TRUE(Settings::LoadText(c.toml, "settings.toml"));
    const bool accepted = std::string(c.line).empty();
    EXPECT_EQ(log.Count(LogLevel::Error), accepted ? 0 : 1) << log.Dump();
    if (!accepted) {
      EXPECT_EQ(log.Count(LogLevel::Error, c.line), 1) << log.Dump();
    }
    const double read = std::string(c.toml).starts_with("pairing")
                            ? Settings::GetFloat("pairing.timeout", 15)
                            : static_cast<double>(Settings::GetInt("audio.microphone_min_rate", 8000));
    EXPECT_DOUBLE_EQ(read, c.read);
  }
}

TEST_F(SettingsKeys, EveryKnownKeyIsNamedOnceAndHasADottedName) {
  std::set<std::string_view> seen;
  for (const Engine::SettingKey& key : Engine::KnownSettingKeys()) {
    EXPECT_TRUE(seen.insert(key.key).second) << key.key;
    EXPECT_NE(key.key.find('.'), std::string_view::npos) << key.key;
    EXPECT_EQ(Engine::FindSettingKey(key.key), &key);
  }
  EXPECT_EQ(Engine::FindSettingKey("audio"), nullptr);
}

}  // namespace
