/*
 * Keeps one console registration as encrypted JSON text under a single key of a preferences store.
 * Save turns the fields into JSON and encrypts the dump; Load reverses those steps and checks the
 * result before handing it out. Saving again replaces the earlier registration, since both use the
 * same key.
 */
#include "demo/ConsoleStore.h"

#include <stdexcept>

#include "pairing/Encryption.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/json/Json.h"

namespace Demo {
namespace {

constexpr const char* kKey = "ConsoleRegistration";

}  // namespace

ConsoleStore::ConsoleStore(const std::filesystem::path& p_dir) {
  // Without the private folder the registration goes to a store in memory, so store_ is set either
  // way.
  if (Engine::Paths::EnsurePrivateDir(p_dir)) {
    store_ = Engine::MakeSqlitePrefsStore(p_dir / "console.sqlite3");
  } else {
    store_ = Engine::MakeMemoryPrefsStore();
  }
}

ConsoleStore::~ConsoleStore() = default;

std::optional<ConsoleRegistration> ConsoleStore::Load() const {
  const auto value = store_->Get(kKey);
  if (!value) return std::nullopt;
  const auto* text = std::get_if<std::string>(&*value);
  try {
    // Thrown inside the try, so a value of another type ends like a failed decryption: a warning
    // and no registration.
    if (!text) throw std::invalid_argument("not a text");
    const Json::Value json = Json::Value::Parse(Haldor::Companion::Encryption::Decrypt(*text));
    ConsoleRegistration registration;
    registration.platform = json.GetString("platform");
    registration.port = json.GetInt32("port");
    registration.code = json.GetString("code");
    registration.encKey = json.GetString("encKey");
    registration.authKey = json.GetString("authKey");
    // Ports 1 to 65535 pass; 0 and 65536 do not. Empty keys are accepted, as they mean a link in
    // clear.
    if (registration.code.empty() || registration.port <= 0 || registration.port > 65535) {
      throw std::invalid_argument("no code or no port");
    }
    return registration;
  } catch (const std::exception& e) {
    Engine::Log::Warning(std::string("demo: the kept console registration cannot be read (") + e.what() +
                         "); the console registers anew");
    return std::nullopt;
  }
}

void ConsoleStore::Save(const ConsoleRegistration& p_registration) {
  Json::Value json = Json::Value::Object();
  json.SetString("platform", p_registration.platform);
  json.SetInt32("port", p_registration.port);
  json.SetString("code", p_registration.code);
  json.SetString("encKey", p_registration.encKey);
  json.SetString("authKey", p_registration.authKey);
  store_->Set(kKey, Haldor::Companion::Encryption::Encrypt(json.Dump()));
}

void ConsoleStore::Forget() { store_->Delete(kKey); }

}  // namespace Demo
