// Every key the settings file may hold, with its type and the values it allows. A key of the
// file that is not here gets a warning; a value of the wrong type or outside its values gets an
// error and the default. Add a key here when a reader of a new one is added.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace Engine {

enum class SettingType { Text, Integer, Number, Boolean };

struct SettingKey {
  std::string_view key;
  SettingType type;
  // Text: the values allowed, empty for any; one ending in '*' allows any text after that prefix.
  std::vector<std::string_view> choices = {};
  // Integer and Number: the range allowed, both ends included.
  double min = -1e300;
  double max = 1e300;
};

std::span<const SettingKey> KnownSettingKeys();
const SettingKey* FindSettingKey(std::string_view p_key);

}  // namespace Engine
