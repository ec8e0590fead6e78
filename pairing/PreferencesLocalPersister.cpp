// The persister over Engine::PlayerPrefs.
#include "pairing/PreferencesLocalPersister.h"

#include "platform/engine/PlayerPrefs.h"

namespace Haldor::Companion {

// Keeps the text under one preferences key and saves right after each write. Retrieve gives empty
// text for a missing key and for a stored empty one; Exist tells them apart.
void PreferencesLocalPersister::Persist(const std::string& p_value) {
  Engine::PlayerPrefs::SetString(key_, p_value);
  Engine::PlayerPrefs::Save();
}

bool PreferencesLocalPersister::Exist() { return Engine::PlayerPrefs::HasKey(key_); }

std::string PreferencesLocalPersister::Retrieve() { return Engine::PlayerPrefs::GetString(key_, ""); }

void PreferencesLocalPersister::Delete() { Engine::PlayerPrefs::DeleteKey(key_); }

}  // namespace Haldor::Companion
