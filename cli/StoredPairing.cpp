#include "cli/StoredPairing.h"

#include <string>

#include "app/ConsoleSelection.h"
#include "cli/CommandOutput.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PrefsStore.h"
#include "screens/StoredPairings.h"

namespace Cli {
namespace {

using Haldor::Companion::CompanionConnectResponse;

Haldor::Companion::App::AppConnector* Pairing() {
  ::Connector* connector = ::Connector::Instance();
  return connector ? connector->AppConnector() : nullptr;
}

// A pairing without a platform text comes from an XB1 game.
std::string PlatformOf(const CompanionConnectResponse& p_pairing) {
  if (!p_pairing.Result) return {};
  return p_pairing.Result->platform.empty() ? std::string("XB1") : p_pairing.Result->platform;
}

}  // namespace

Engine::Result<CompanionConnectResponse> CompatibleStoredPairing(::Console p_console) {
  using Found = Engine::Result<CompanionConnectResponse>;
  auto* pairing = Pairing();
  if (!pairing || !pairing->PersistedPairingInfosExist()) return Found::Failure("no stored pairing");
  if (auto stored = StoredPairings::For(pairing, p_console)) {
    Engine::Log::Info("Paired infos found ");  // never the pairing's code
    return *stored;
  }
  // None of the picked console's family: the other family's, or none that can be read.
  const std::string picked(ConsoleSelection::Name(p_console));
  for (const CompanionConnectResponse& item : pairing->GetPersistedPairingInfos<CompanionConnectResponse>()) {
    if (item.Result) {
      return Found::Failure("the stored pairing is for " + WithArticle(PlatformOf(item)) + " console, not " +
                            WithArticle(picked));
    }
  }
  return Found::Failure("no readable stored pairing");
}

Engine::Outcome StorePairing(const CompanionConnectResponse& p_pairing) {
  auto* pairing = Pairing();
  if (!pairing) return Engine::Outcome::Failure("the app has no pairing client");
  StoredPairings::Store(pairing, p_pairing);
  const Engine::PrefsStore* store = Engine::PlayerPrefs::Store();
  if (!store) return Engine::Outcome::Failure("the app has no preferences store");
  if (std::string problem = store->WriteProblem(); !problem.empty())
    return Engine::Outcome::Failure(std::move(problem));
  return {};
}

}  // namespace Cli
