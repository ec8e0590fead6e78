// The preferences service the behaviours call: typed, static, backed by whatever store the
// runtime installed. A getter returns its default when the key is missing or holds another type;
// HasKey is true whatever the type. With no store installed, getters return the default and
// setters do nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/PrefsStore.h"

namespace Engine {

class PlayerPrefs {
 public:
  static void SetInt(const std::string& p_key, std::int32_t p_value);
  static std::int32_t GetInt(const std::string& p_key, std::int32_t p_defaultValue = 0);
  static void SetFloat(const std::string& p_key, float p_value);
  static float GetFloat(const std::string& p_key, float p_defaultValue = 0.0f);
  static void SetString(const std::string& p_key, const std::string& p_value);
  static std::string GetString(const std::string& p_key, const std::string& p_defaultValue = "");
  static bool HasKey(const std::string& p_key);
  static void DeleteKey(const std::string& p_key);
  static void DeleteAll();
  static void Save();

  // The runtime installs its store here (not owned); nullptr uninstalls.
  static void Use(PrefsStore* p_store);
  static PrefsStore* Store();
};

}  // namespace Engine
