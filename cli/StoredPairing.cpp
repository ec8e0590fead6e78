#include "cli/StoredPairing.h"

#include "app/ConsoleSelection.h"
#include "cli/CommandOutput.h"
#include "screens/ConsoleSelectionController.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Log.h"

namespace Cli {
namespace {

Haldor::Companion::App::AppConnector* Pairing() {
  ::Connector* connector = ::Connector::Instance();
  return connector ? connector->AppConnector() : nullptr;
}

}  // namespace

std::optional<Haldor::Companion::CompanionConnectResponse> CompatibleStoredPairing(::Console p_console,
                                                                                   std::string* p_why) {
  const auto why = [&](std::string p_reason) {
    if (p_why) *p_why = std::move(p_reason);
    return std::nullopt;
  };
  auto* pairing = Pairing();
  if (!pairing || !pairing->PersistedPairingInfosExist()) return why("no stored pairing");
  const auto items = pairing->GetPersistedPairingInfos<Haldor::Companion::CompanionConnectResponse>();
  if (items.empty() || !items.front().Result) return why("no readable stored pairing");
  const auto& first = items.front();
  if (!ConsoleSelectionController::ArePlatformCompatible(ConsoleSelection::Name(p_console), first.Result->platform)) {
    return why("the stored pairing is for " +
               WithArticle(first.Result->platform.empty() ? std::string("XB1") : first.Result->platform) +
               " console, not " + WithArticle(ConsoleSelection::Name(p_console)));
  }
  Engine::Log::Info("Paired infos found ");  // never the pairing's code
  return first;
}

void StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing) {
  if (auto* pairing = Pairing()) pairing->LocalPersist(p_pairing);
}

void ForgetPairings() {
  if (auto* pairing = Pairing()) pairing->DeletePersistedData();
}

}  // namespace Cli
