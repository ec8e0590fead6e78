/*
 * Forwards typed preference calls to the store that Use last installed, and falls back to the
 * caller's default or to doing nothing when there is none. Reads pass through GetTyped and writes
 * through SetValue; both ask Installed() afresh on each call, so a change of store takes effect at
 * once. The pointer is not owned: whoever installs a store must uninstall it before destroying it.
 */
#include "platform/engine/PlayerPrefs.h"

namespace Engine {
namespace {

// Returned by reference so that Use can assign the pointer through it.
PrefsStore*& Installed() {
  static PrefsStore* store = nullptr;
  return store;
}

template <typename T>
T GetTyped(const std::string& p_key, const T& p_defaultValue) {
  const PrefsStore* store = Installed();
  if (!store) return p_defaultValue;
  const std::optional<PrefValue> value = store->Get(p_key);
  if (!value) return p_defaultValue;
  // Types are not converted: after SetInt("n", 3), GetFloat("n", 1.5f) gives 1.5f.
  const T* typed = std::get_if<T>(&*value);
  return typed ? *typed : p_defaultValue;
}

void SetValue(const std::string& p_key, const PrefValue& p_value) {
  if (PrefsStore* store = Installed()) store->Set(p_key, p_value);
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& p_key, std::int32_t p_value) { SetValue(p_key, p_value); }

std::int32_t PlayerPrefs::GetInt(const std::string& p_key, std::int32_t p_defaultValue) {
  return GetTyped(p_key, p_defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& p_key, float p_value) { SetValue(p_key, p_value); }

float PlayerPrefs::GetFloat(const std::string& p_key, float p_defaultValue) { return GetTyped(p_key, p_defaultValue); }

void PlayerPrefs::SetString(const std::string& p_key, const std::string& p_value) { SetValue(p_key, p_value); }

std::string PlayerPrefs::GetString(const std::string& p_key, const std::string& p_defaultValue) {
  return GetTyped(p_key, p_defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& p_key) {
  const PrefsStore* store = Installed();
  return store && store->Get(p_key).has_value();
}

void PlayerPrefs::DeleteKey(const std::string& p_key) {
  if (PrefsStore* store = Installed()) store->Delete(p_key);
}

void PlayerPrefs::DeleteAll() {
  if (PrefsStore* store = Installed()) store->DeleteAll();
}

void PlayerPrefs::Save() {
  if (PrefsStore* store = Installed()) store->Save();
}

void PlayerPrefs::Use(PrefsStore* p_store) { Installed() = p_store; }

PrefsStore* PlayerPrefs::Store() { return Installed(); }

}  // namespace Engine
