/*
 * Keeps the table of accepted settings and finds an entry in it by key. The lookup scans the same
 * table that callers can list, so both give the same answer about which keys exist.
 */
#include "platform/engine/SettingsKeys.h"

#include <algorithm>

namespace Engine {

std::span<const SettingKey> KnownSettingKeys() {
  // Built on the first call and kept until the program ends, so the span returned here and the
  // pointers from FindSettingKey stay valid.
  static const std::vector<SettingKey> keys = {
      {"pairing.host", SettingType::Text},
      {"pairing.ca_file", SettingType::Text},
      {"pairing.timeout", SettingType::Number, {}, 0.001, 600},
      {"pairing.pass_phrase", SettingType::Text},
      {"audio.microphone", SettingType::Text, {"default", "sdl", "tone", "none", "refused", "file:*"}},
      {"audio.microphone_min_rate", SettingType::Integer, {}, 1000, 384000},
      {"audio.microphone_max_rate", SettingType::Integer, {}, 1000, 384000},
      {"audio.output", SettingType::Text, {"sdl", "silent"}},
      {"audio.sounds_folder", SettingType::Text},
      {"audio.max_backlog_ms", SettingType::Integer, {}, 0, 30000},
      {"audio.send_period_ms", SettingType::Integer, {}, 0, 100},
      {"storage.data_dir", SettingType::Text},
      // The game's LAN port that the phone connects to.
      {"link.port", SettingType::Integer, {}, 1, 65535},
      // The app's store pages, opened from the tutorials; https only.
      {"store.android_url", SettingType::Text, {"https://*"}},
      {"store.ios_url", SettingType::Text, {"https://*"}},
  };
  return keys;
}

const SettingKey* FindSettingKey(std::string_view p_key) {
  const auto keys = KnownSettingKeys();
  // Whole keys are compared, case included: "audio.output" is found, "Audio.output" and "audio"
  // give null.
  const auto found = std::find_if(keys.begin(), keys.end(), [&](const SettingKey& p_p) { return p_p.key == p_key; });
  return found == keys.end() ? nullptr : &*found;
}

}  // namespace Engine
