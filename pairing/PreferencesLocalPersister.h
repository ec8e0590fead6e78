// The persister over the engine's preferences store.
#pragma once

#include <string>

#include "pairing/IPersister.h"

namespace Haldor::Companion {

class PreferencesLocalPersister final : public IPersister {
 public:
  explicit PreferencesLocalPersister(std::string p_key) : key_(std::move(p_key)) {}

  const std::string& Key() const override { return key_; }
  // Writes the text and flushes the store at once.
  void Persist(const std::string& p_value) override;
  bool Exist() override;
  std::string Retrieve() override;
  // Removes the key; the store writes it out on its next save.
  void Delete() override;

 private:
  std::string key_;
};

}  // namespace Haldor::Companion
