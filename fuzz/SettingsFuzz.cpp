// Fuzzes the settings file as the app reads it at start: the text (up to 1 MiB, run with
// -max_len=1048576), then every key the app reads, each asked as each type.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Settings.h"

namespace {

constexpr std::string_view kKeys[] = {
    "pairing.host",
    "pairing.ca_file",
    "pairing.timeout",
    "pairing.pass_phrase",
    "audio.microphone",
    "audio.microphone_min_rate",
    "audio.microphone_max_rate",
    "audio.output",
    "audio.sounds_folder",
    "audio.max_backlog_ms",
    "a",
    "a.b",
    "a.b.c",
    "",
    ".",
    "a..b",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  const std::string_view text(reinterpret_cast<const char*>(p_data), p_size);
  Engine::Settings::LoadText(text, "settings.toml");
  for (const std::string_view key : kKeys) {
    (void)Engine::Settings::Has(key);
    (void)Engine::Settings::GetString(key, "default");
    (void)Engine::Settings::GetInt(key, 7);
    (void)Engine::Settings::GetFloat(key, 0.5);
    (void)Engine::Settings::GetBool(key, true);
  }
  Engine::Settings::Clear();
  return 0;
}
