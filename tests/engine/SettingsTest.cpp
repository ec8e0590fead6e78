/*
 * Checks the order in which Settings answers a dotted key: a value set in code, then the loaded
 * text, then the default the caller passes. Settings is reached through static calls, so what one
 * test loads would still be there for the next, and the fixture clears it. A LogCapture counts the
 * messages that a bad value or file leaves.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/TestRuntime.h"

using Engine::Settings;

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  // The destructor runs even when an ASSERT ends the test early.
  ~SettingsFile() override { Settings::Clear(); }
};

TEST_F(SettingsFile, ValuesOfTheFileWinOverDefaultsAndOverridesWinOverTheFile) {
  ASSERT_TRUE(
      Settings::LoadText("[pairing]\nhost = \"pair.example\"\ntimeout = 15\n[transport]\nport = 9050\n"
                         "ratio = 0.5\nsealed = true\n",
                         "test"));
  EXPECT_EQ(Settings::GetString("pairing.host", "default"), "pair.example");
  EXPECT_EQ(Settings::GetInt("transport.port", 1), 9050);
  EXPECT_DOUBLE_EQ(Settings::GetFloat("transport.ratio", 1), 0.5);
  EXPECT_DOUBLE_EQ(Settings::GetFloat("pairing.timeout", 1), 15.0);  // a whole number is a number too
  EXPECT_TRUE(Settings::GetBool("transport.sealed", false));
  EXPECT_EQ(Settings::GetString("pairing.missing", "fallback"), "fallback");
  Settings::SetString("pairing.host", "override.example");
  EXPECT_EQ(Settings::GetString("pairing.host", "default"), "override.example");
}

TEST_F(SettingsFile, AWrongTypeWarnsOnceAndGivesTheDefault) {
  Engine::LogCapture log;
  ASSERT_TRUE(Settings::LoadText("[transport]\nport = \"nine\"\npass = \"hunter2\"\n", "test"));
  EXPECT_EQ(Settings::GetInt("transport.port", 9050), 9050);
  // Provokes a wrong-type read on the secret-looking value too, so the check for "hunter2" below
  // has something to catch.
  EXPECT_EQ(Settings::GetInt("transport.pass", 3), 3);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "\"transport.port\" should be a whole number"), 1);
  EXPECT_FALSE(log.Contains("hunter2"));  // values are never logged
}

TEST_F(SettingsFile, AMalformedFileGivesOneErrorAndTheDefaults) {
  Testing::TempDir dir;
  const auto file = dir / "settings.toml";
  // The broken header comes first, so the valid port = 3 after it must be dropped as well: the
  // read below gives 7.
  std::ofstream(file) << "[=a]\nport = 3\n";
  Engine::LogCapture log;
  EXPECT_FALSE(Settings::LoadFile(file));
  EXPECT_EQ(Settings::GetInt("port", 7), 7);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Settings: cannot read"), 1);
  EXPECT_TRUE(Settings::LoadFile(dir / "absent.toml"));  // no file: defaults, no error
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
