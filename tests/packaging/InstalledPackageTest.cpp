// The Debian package on its own: unpacked into a fresh folder and run with the source checkout and
// the build tree out of its reach, the program finds its pictures, term sheets, sounds and voice
// among its installed files: it prints its version, draws two scenes (not blank) and runs the demo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/BuildInfo.h"
#include "tests/sdl/support/SdlTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p_file) {
  std::ifstream in(p_file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many distinct colours the picture has: a scene that failed to load its pictures and fonts
// is one flat colour (or its background's gradient alone, a few dozen).
std::size_t Colours(const fs::path& p_png) {
  const SdlTest::Pixels picture = SdlTest::ReadPng(p_png);
  return std::set<std::uint32_t>(picture.rgba.begin(), picture.rgba.end()).size();
}

}  // namespace

TEST(InstalledPackage, RunsFromItsInstalledFilesAlone) {
  Testing::TempDir work;
  const std::string command = std::string(INSTALLED_PACKAGE_SCRIPT) + " '" + COMPANION_BUILD_DIR + "' '" +
                              COMPANION_SOURCE_DIR + "' '" + work.path().string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << "screenshots: " << Read(work / "screenshot.log") << "\ndemo: " << Read(work / "demo.log");

  EXPECT_EQ(Read(work / "version.txt").substr(0, 10 + Engine::BuildInfo::Version().size()),
            "companion " + std::string(Engine::BuildInfo::Version()));
  // A shipped file it could not find is an error line (a picture) or a missing term (a sheet).
  for (const char* log : {"screenshot.log", "demo.log"}) {
    const std::string text = Read(work / log);
    EXPECT_EQ(text.find("[error]"), std::string::npos) << log << ":\n" << text;
    EXPECT_EQ(text.find("Missing term"), std::string::npos) << log << ":\n" << text;
  }
  // Icons, console silhouettes and texts in two scripts put hundreds of colours on a scene.
  EXPECT_GT(Colours(work / "shots" / "console-selection.png"), 200u);
  EXPECT_GT(Colours(work / "shots" / "pin.png"), 200u);
  // The package carries what the installed program reads.
  for (const char* file : {"usr/share/companion/localization/terms.csv", "usr/share/companion/voice/sung-vowel.wav",
                           "usr/share/companion/sounds/QX18_APP_Connect_Ok.wav", "usr/share/companion/icons/wifi.svg",
                           "usr/share/applications/companion.desktop", "usr/share/man/man1/companion.1.gz",
                           "usr/share/icons/hicolor/scalable/apps/companion.svg",
                           "usr/share/icons/hicolor/256x256/apps/companion.png", "usr/share/doc/companion/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(work / "root" / file)) << file;
  }
}
