// The demo's console remembers who it is: its connection code, keys and port, kept encrypted in
// its own store under the demo's folder. With them a later demo starts the same console, so the
// phone's stored pairing reconnects without a PIN.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/PrefsStore.h"

namespace Demo {

struct ConsoleRegistration {
  std::string platform;  // "XB1", "PS4", "PS5" or "Switch"
  int port = 0;
  std::string code;
  std::string encKey;   // Base64; empty for a link in clear
  std::string authKey;  // Base64; empty for a link in clear
};

class ConsoleStore {
 public:
  // The store "console.sqlite3" in p_dir.
  explicit ConsoleStore(const std::filesystem::path& p_dir);
  ~ConsoleStore();
  ConsoleStore(const ConsoleStore&) = delete;
  ConsoleStore& operator=(const ConsoleStore&) = delete;
  ConsoleStore(ConsoleStore&&) = delete;
  ConsoleStore& operator=(ConsoleStore&&) = delete;

  // The kept registration; none when nothing is kept or it cannot be read (a warning says so).
  std::optional<ConsoleRegistration> Load() const;
  void Save(const ConsoleRegistration& p_registration);
  void Forget();

 private:
  std::unique_ptr<Engine::PrefsStore> store_;
};

}  // namespace Demo
