// Pins: a key read by the code but missing from the registry gives every user who sets it an
// "unknown key" warning. Every key the sources read, literally or through a named setting
// constant, is in the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine/SettingsKeys.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsKeysInCode, EveryKeyTheSourcesReadIsKnown) {
  // A literal handed to a getter, or a named setting constant ("pairing.host", "storage.data_dir").
  const std::regex read(R"re(Settings::(?:GetString|GetInt|GetFloat|GetBool|Has)\(\s*"([^"]+)")re");
  const std::regex constant(R"re((?:Setting\w*|[A-Z_]+)\s*=\s*"([a-z_]+\.[a-z_.]+)")re");
  std::set<std::string> found;
  const fs::path root = COMPANION_SOURCE_DIR;
  for (const char* folder : {"app", "audio", "binding", "cli", "link", "localization", "pairing", "platform", "scenes",
                             "tools", "transport"}) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (const std::regex* pattern : {&read, &constant}) {
        for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it) {
          found.insert((*it)[1].str());
        }
      }
    }
  }
  EXPECT_TRUE(found.count("pairing.host") && found.count("audio.output")) << "the scan found nothing";
  for (const std::string& key : found) {
    EXPECT_NE(Engine::FindSettingKey(key), nullptr) << "\"" << key << "\" is read but not in SettingsKeys.cpp";
  }
}

}  // namespace
