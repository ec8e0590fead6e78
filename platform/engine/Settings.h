// The app's settings: one TOML file, read once at start-up, over defaults that each reader
// passes in. Keys are dotted paths ("pairing.host"). Values are never logged: some are secrets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class Settings {
 public:
  // Replaces the loaded settings with the file's. A missing file is not an error (defaults
  // apply); a malformed one gives one error line, and then the defaults apply.
  static bool LoadFile(const std::filesystem::path& p_file);
  static bool LoadText(std::string_view p_toml, std::string_view p_sourceName);
  static void Clear();
  // Checks the loaded file against the known keys (SettingsKeys.h): a warning naming the key and
  // the file for an unknown key, an error for a value of the wrong type or outside its values,
  // which is then dropped so its default applies. Run by LoadText; returns the number of errors.
  static int Validate();
  // $COMPANION_CONFIG, else $XDG_CONFIG_HOME/companion/settings.toml, else ~/.config/companion/settings.toml.
  static std::filesystem::path DefaultPath();

  // A value of another type than asked gives one warning line naming the key, and the default.
  static std::string GetString(std::string_view p_key, std::string_view p_default);
  static std::int64_t GetInt(std::string_view p_key, std::int64_t p_default);
  static double GetFloat(std::string_view p_key, double p_default);
  static bool GetBool(std::string_view p_key, bool p_default);
  static bool Has(std::string_view p_key);

  // Overrides from the command line or a test; they win over the file until Clear.
  static void SetString(std::string_view p_key, std::string p_value);
  static void SetInt(std::string_view p_key, std::int64_t p_value);
  static void SetBool(std::string_view p_key, bool p_value);
};

}  // namespace Engine
