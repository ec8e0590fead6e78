/*
 * Keeps one process-wide store of settings with two layers: a parsed TOML table and a map of
 * overrides. Loading empties the table, checks size and key length, parses the text and then
 * validates it, so a refused file leaves an empty table and readers get their own defaults.
 * Validation removes known keys whose values do not fit, before anything reads them. Each getter
 * asks the overrides first, then the table, then falls back to the default its caller passed.
 * Loading leaves the overrides in place; only Clear drops them. Nothing here locks the store.
 */
#include "platform/engine/Settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/SettingsKeys.h"
#include "platform/engine/SettingsScan.h"

namespace Engine {
namespace {

using Override = std::variant<std::string, std::int64_t, bool>;

// The two layers differ in shape: the file is a tree of nested tables, while overrides are flat
// and keyed by the whole dotted path. std::less<> lets the map be searched with a string_view
// without building a string.
struct Store {
  toml::table file;
  std::string source;  // where the file's values came from
  std::map<std::string, Override, std::less<>> overrides;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Follows the dotted path through nested tables and gives an empty view when a part is missing.
// The view points into the store, so it must not be kept across a load or Clear.
toml::node_view<const toml::node> Lookup(std::string_view p_key) {
  return std::as_const(TheStore().file).at_path(p_key);
}

// Names the key and the expected type but not the value. Validation has already dropped misfits of
// known keys, so this is reached for an unlisted key, or one read as another type than it is
// listed with.
void WrongType(std::string_view p_key, const char* p_expected) {
  Log::Warning("Settings: \"" + std::string(p_key) + "\" should be " + p_expected + "; using the default");
}

void Refuse(std::string_view p_sourceName, const std::string& p_why) {
  Log::Error("Settings: cannot read " + std::string(p_sourceName) + " (" + p_why + "); using the defaults");
}

// Null means no override, or one of another type; in both cases the getter goes on to the file.
// After SetString("a.b", "5"), GetInt("a.b") does not see the 5.
template <class T>
const T* OverrideOf(std::string_view p_key) {
  auto& overrides = TheStore().overrides;
  auto it = overrides.find(p_key);
  return it == overrides.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool Settings::LoadText(std::string_view p_toml, std::string_view p_sourceName) {
  // Emptied before any check, so every refusal below leaves the defaults in force and not the
  // values of an earlier load.
  TheStore().file = toml::table{};
  if (p_toml.size() > kMaxSettingsBytes) {
    Refuse(p_sourceName, "larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB");
    return false;
  }
  // Runs on the raw text, so an overlong key is refused before the parser sees it.
  if (auto failure = FindOverlongKey(p_toml)) {
    Refuse(p_sourceName, failure->reason + " at line " + std::to_string(failure->line));
    return false;
  }
  try {
    TheStore().file = toml::parse(p_toml, p_sourceName);
    // Must be set before Validate, whose messages name the source. The count of errors is not
    // used: a file with some bad values still loads and returns true, less those values.
    TheStore().source = std::string(p_sourceName);
    Settings::Validate();
    return true;
  } catch (const toml::parse_error& e) {
    std::ostringstream where;
    where << e.source().begin;
    Refuse(p_sourceName, std::string(e.description()) + " at " + where.str());
    return false;
  }
}

bool Settings::LoadFile(const std::filesystem::path& p_file) {
  std::error_code error;
  // The error_code overload does not throw. If the check itself fails, the file counts as missing,
  // which is a success with defaults.
  if (!std::filesystem::exists(p_file, error)) {
    TheStore().file = toml::table{};
    return true;
  }
  std::ifstream in(p_file, std::ios::binary);
  if (!in) {
    Log::Error("Settings: cannot open " + p_file.string() + "; using the defaults");
    TheStore().file = toml::table{};
    return false;
  }
  // One byte past the limit is enough to refuse it; a huge file (or a device) is never read whole.
  std::string text(kMaxSettingsBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so gcount gives the true length: 10 bytes
  // leave a text of 10. A file over the limit fills the buffer, and LoadText refuses it by its
  // size.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return LoadText(text, p_file.string());
}

namespace {

const char* TypeText(SettingType p_type) {
  switch (p_type) {
    case SettingType::Text:
      return "a text";
    case SettingType::Integer:
      return "a whole number";
    case SettingType::Number:
      return "a number";
    case SettingType::Boolean:
      return "true or false";
  }
  return "a value";
}

bool HasType(const toml::node& p_node, SettingType p_type) {
  switch (p_type) {
    case SettingType::Text:
      return p_node.is_string();
    case SettingType::Integer:
      return p_node.is_integer();
    // Accepts whole numbers as well as fractions, so 2 is fine where 2.0 is expected. The Integer
    // case does not accept 2.0.
    case SettingType::Number:
      return p_node.is_number();
    case SettingType::Boolean:
      return p_node.is_boolean();
  }
  return false;
}

// An empty list allows any text. A choice ending in '*' is a prefix that needs at least one more
// character: "ab*" accepts "abc" but not "ab". Other choices must match exactly, case included.
bool IsChoice(std::string_view p_value, const std::vector<std::string_view>& p_choices) {
  if (p_choices.empty()) return true;
  return std::any_of(p_choices.begin(), p_choices.end(), [&](std::string_view p_choice) {
    if (!p_choice.ends_with('*')) return p_value == p_choice;
    const std::string_view prefix = p_choice.substr(0, p_choice.size() - 1);
    return p_value.size() > prefix.size() && p_value.starts_with(prefix);
  });
}

std::string ChoicesText(const std::vector<std::string_view>& p_choices) {
  std::string text;
  for (std::string_view choice : p_choices) {
    if (!text.empty()) text += ", ";
    // Shows a prefix choice with dots in place of the star: "x" and "ab*" become "x, ab...".
    text += choice.ends_with('*') ? std::string(choice.substr(0, choice.size() - 1)) + "..." : std::string(choice);
  }
  return text;
}

// Why the value does not fit the key, or nothing. Only the values of a closed list are quoted:
// a free text may be a secret.
std::optional<std::string> Misfit(const toml::node& p_node, const SettingKey& p_key) {
  if (!HasType(p_node, p_key.type)) return std::string("should be ") + TypeText(p_key.type);
  if (p_key.type == SettingType::Text) {
    // The type check above has passed, so as_string cannot be null here.
    const std::string& value = p_node.as_string()->get();
    if (!IsChoice(value, p_key.choices)) {
      return "is \"" + PrintableText(value) + "\", not one of " + ChoicesText(p_key.choices);
    }
  } else if (p_key.type == SettingType::Integer || p_key.type == SettingType::Number) {
    const double value = *p_node.value<double>();
    // Both bounds are allowed values. Written as a negated test so that nan, which TOML permits,
    // is rejected too: each comparison with it is false.
    if (!(value >= p_key.min && value <= p_key.max)) {
      std::ostringstream range;
      range << "is outside " << p_key.min << " to " << p_key.max;
      return range.str();
    }
  }
  return std::nullopt;
}

std::string Where(const toml::node& p_node) {
  return TheStore().source + " line " + std::to_string(p_node.source().begin.line);
}

// Checks one table of the file; p_prefix is its dotted path ("" for the root, else "audio.").
void ValidateTable(toml::table& p_table, const std::string& p_prefix, int* p_errors) {
  // Names are gathered first and erased after the loop, because erasing during the walk would
  // upset the iteration.
  std::vector<std::string> dropped;
  for (auto&& [name, node] : p_table) {
    const std::string key = p_prefix + std::string(name.str());
    const SettingKey* known = FindSettingKey(key);
    // The key is looked up before its node is tried as a table. A table standing where a known key
    // expects a plain value is therefore reported as a misfit, not descended into. Otherwise
    // "audio" holding "volume" is checked as "audio.volume".
    if (!known && node.is_table()) {
      ValidateTable(*node.as_table(), key + ".", p_errors);
      continue;
    }
    if (!known) {
      Log::Warning("Settings: unknown key \"" + PrintableText(key) + "\" in " + Where(node) + "; it is ignored");
      // An unknown key only warns: it is neither counted as an error nor erased.
      continue;
    }
    if (auto why = Misfit(node, *known)) {
      Log::Error("Settings: \"" + key + "\" in " + Where(node) + " " + *why + "; using the default");
      dropped.emplace_back(name.str());
      ++*p_errors;
    }
  }
  for (const std::string& name : dropped) p_table.erase(name);
}

}  // namespace

// Changes the store as well as checking it. A second run finds the misfits already gone and
// returns 0, though it repeats the warnings for unknown keys.
int Settings::Validate() {
  int errors = 0;
  ValidateTable(TheStore().file, "", &errors);
  return errors;
}

void Settings::Clear() {
  TheStore().file = toml::table{};
  TheStore().source.clear();
  TheStore().overrides.clear();
}

std::filesystem::path Settings::DefaultPath() {
  // A variable that is set but empty counts as unset here and below. Without HOME the path starts
  // at the working directory.
  if (const char* explicitPath = std::getenv("COMPANION_CONFIG"); explicitPath && *explicitPath) return explicitPath;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::filesystem::path(config) / "companion" / "settings.toml";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "companion" / "settings.toml";
}

std::string Settings::GetString(std::string_view p_key, std::string_view p_default) {
  if (const auto* value = OverrideOf<std::string>(p_key)) return *value;
  auto node = Lookup(p_key);
  if (!node) return std::string(p_default);
  if (auto text = node.value<std::string>(); text && node.is_string()) return *text;
  WrongType(p_key, "a text");
  return std::string(p_default);
}

std::int64_t Settings::GetInt(std::string_view p_key, std::int64_t p_default) {
  if (const auto* value = OverrideOf<std::int64_t>(p_key)) return *value;
  auto node = Lookup(p_key);
  if (!node) return p_default;
  // No rounding: 3.0 in the file is not an integer, so it gives the warning and the default.
  if (node.is_integer()) return *node.value<std::int64_t>();
  WrongType(p_key, "a whole number");
  return p_default;
}

double Settings::GetFloat(std::string_view p_key, double p_default) {
  // Overrides have no fractional type, so one set with SetInt is widened: 2 reads as 2.0.
  if (const auto* value = OverrideOf<std::int64_t>(p_key)) return static_cast<double>(*value);
  auto node = Lookup(p_key);
  if (!node) return p_default;
  if (node.is_number()) return *node.value<double>();
  WrongType(p_key, "a number");
  return p_default;
}

bool Settings::GetBool(std::string_view p_key, bool p_default) {
  if (const auto* value = OverrideOf<bool>(p_key)) return *value;
  auto node = Lookup(p_key);
  if (!node) return p_default;
  if (node.is_boolean()) return *node.value<bool>();
  WrongType(p_key, "true or false");
  return p_default;
}

// Tells only that something is there, of whatever type, so a getter can still return its default
// for the key.
bool Settings::Has(std::string_view p_key) {
  return TheStore().overrides.count(p_key) > 0 || static_cast<bool>(Lookup(p_key));
}

void Settings::SetString(std::string_view p_key, std::string p_value) {
  // Replaces an earlier override even of another type. After SetInt on the same key, GetString no
  // longer finds an override and reads the file.
  TheStore().overrides.insert_or_assign(std::string(p_key), std::move(p_value));
}
void Settings::SetInt(std::string_view p_key, std::int64_t p_value) {
  TheStore().overrides.insert_or_assign(std::string(p_key), p_value);
}
void Settings::SetBool(std::string_view p_key, bool p_value) {
  TheStore().overrides.insert_or_assign(std::string(p_key), p_value);
}

}  // namespace Engine
