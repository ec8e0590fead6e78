// Fuzzes the stored pairing list as the phone reads it back from its preferences: the stored
// text itself (Base64 of Triple-DES blocks), the JSON list inside it (the input encrypted under
// the installation's pass phrase, so the parse runs on arbitrary JSON), and a pairing added
// after either: whatever was stored before, the list read afterwards holds the new pairing.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "pairing/AppConnector.h"
#include "pairing/Encryption.h"
#include "pairing/PreferencesLocalPersister.h"
#include "pairing/Responses.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PrefsStore.h"

namespace {

using namespace Haldor::Companion;

constexpr const char* kKey = "PairingInfos";

CompanionConnectResponse NewPairing() {
  CompanionConnectResponse response;
  response.success = true;
  CompanionConnectResult result;
  result.code = "C0DE-4242";
  result.gameLocalIp = "127.0.0.1";
  result.platform = "XB1";
  response.Result = result;
  return response;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  static std::unique_ptr<Engine::PrefsStore> store = Engine::MakeMemoryPrefsStore();
  Engine::PlayerPrefs::Use(store.get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  Fuzz::Input input(p_data, p_size);
  const std::uint8_t mode = input.Byte();
  const std::string rest(input.RestText());

  if (mode % 3 == 0) {
    try {
      (void)Encryption::Decrypt(rest);
    } catch (const std::invalid_argument&) {
    }
    return 0;
  }
  Engine::PlayerPrefs::DeleteAll();
  Engine::PlayerPrefs::SetString(kKey, mode % 3 == 1 ? rest : Encryption::Encrypt(rest));

  App::AppConnector connector(nullptr, "fuzz");
  connector.RegisterPersister(std::make_shared<PreferencesLocalPersister>(kKey));
  for (const CompanionConnectResponse& item : connector.GetPersistedPairingInfos<CompanionConnectResponse>()) {
    (void)item.ToJson().Dump();
  }
  const CompanionConnectResponse pairing = NewPairing();
  connector.AddToLocalPersistance(pairing);
  bool found = false;
  for (const CompanionConnectResponse& item : connector.GetPersistedPairingInfos<CompanionConnectResponse>()) {
    found = found || item == pairing;
  }
  Fuzz::Require(found, "a pairing added after any stored text is read back");
  return 0;
}
