// Checks a settings text before it reaches the TOML parser, which recurses once per part of a
// dotted key and has no depth limit: a key of some tens of thousands of parts overflows the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Far above any key the app reads ("audio.output" has two parts).
constexpr std::size_t kMaxSettingsKeyParts = 32;
constexpr std::size_t kMaxSettingsBytes = std::size_t{1024} * 1024;

struct SettingsScanFailure {
  std::size_t line;  // 1-based
  std::string reason;
};

// The first key or table header of more than kMaxSettingsKeyParts parts, if any. Strings and
// comments are skipped, so a dot inside them is not counted.
std::optional<SettingsScanFailure> FindOverlongKey(std::string_view p_toml);

}  // namespace Engine
