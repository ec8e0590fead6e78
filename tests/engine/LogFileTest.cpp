// The log file the desktop app writes: every line from info up with the date, moved aside into
// numbered files when it grows past its limit, only the newest few kept.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "tests/support/TestRuntime.h"

namespace {

std::string FileText(const std::filesystem::path& p_file) {
  std::ifstream in(p_file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, RotatesPastItsSizeAndKeepsTheNewestFiles) {
  Testing::TempDir dir;
  const std::filesystem::path file = dir / "app.log";
  ASSERT_TRUE(Engine::Log::WriteToFile(file, 4096, 2));
  Engine::Log::SetConsoleEnabled(false);
  for (int i = 0; i < 400; ++i) Engine::Log::Info("line " + std::to_string(i) + " of a long run");
  Engine::Log::Warning("the last line");
  Engine::Log::StopWritingToFile();
  Engine::Log::SetConsoleEnabled(true);
  // Written at once, with the date: the newest line is in the file, the oldest ones are gone.
  const std::string newest = FileText(file);
  EXPECT_NE(newest.find("] [warning] the last line"), std::string::npos) << newest;
  EXPECT_TRUE(newest.starts_with("[20")) << newest;
  EXPECT_LE(std::filesystem::file_size(file), 4096u);
  EXPECT_TRUE(std::filesystem::exists(dir / "app.1.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "app.2.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "app.3.log"));
  EXPECT_EQ((FileText(dir / "app.1.log") + FileText(dir / "app.2.log") + newest).find("line 0 of"), std::string::npos);
  // After the file is closed, nothing more reaches it.
  Engine::Log::Info("after the end");
  EXPECT_EQ(FileText(file).find("after the end"), std::string::npos);
}

TEST(LogFile, AFolderThatCannotHoldItIsAWarningNotACrash) {
  Testing::TempDir dir;
  std::ofstream(dir / "plain") << "a file, not a folder";
  Engine::LogCapture capture;
  EXPECT_FALSE(Engine::Log::WriteToFile(dir / "plain" / "app.log", 4096, 2));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "cannot be opened"), 1) << capture.Dump();
}

}  // namespace
