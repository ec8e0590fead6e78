#include "cli/StoredPairing.h"

#include <vector>

#include "app/ConsoleSelection.h"
#include "cli/CommandOutput.h"
#include "pairing/ConnectorComponent.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PrefsStore.h"
#include "screens/ConsoleSelectionController.h"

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

bool SameFamily(const std::string& p_a, const std::string& p_b) {
  return ConsoleSelectionController::ArePlatformCompatible(p_a, p_b);
}

// Fits one of the two families at all.
bool HasFamily(const std::string& p_platform) { return SameFamily(p_platform, "XB1") || SameFamily(p_platform, "PS4"); }

}  // namespace

std::optional<CompanionConnectResponse> CompatibleStoredPairing(::Console p_console, std::string* p_why) {
  const auto why = [&](std::string p_reason) {
    if (p_why) *p_why = std::move(p_reason);
    return std::nullopt;
  };
  auto* pairing = Pairing();
  if (!pairing || !pairing->PersistedPairingInfosExist()) return why("no stored pairing");
  const auto items = pairing->GetPersistedPairingInfos<CompanionConnectResponse>();
  const std::string picked(ConsoleSelection::Name(p_console));
  std::string other;
  for (const CompanionConnectResponse& item : items) {
    if (!item.Result) continue;
    if (SameFamily(picked, PlatformOf(item))) {
      Engine::Log::Info("Paired infos found ");  // never the pairing's code
      return item;
    }
    if (other.empty()) other = PlatformOf(item);
  }
  if (other.empty()) return why("no readable stored pairing");
  return why("the stored pairing is for " + WithArticle(other) + " console, not " + WithArticle(picked));
}

std::string StorePairing(const CompanionConnectResponse& p_pairing) {
  auto* pairing = Pairing();
  if (!pairing) return "the app has no pairing client";
  std::vector<CompanionConnectResponse> items{p_pairing};
  if (pairing->PersistedPairingInfosExist()) {
    for (const CompanionConnectResponse& item : pairing->GetPersistedPairingInfos<CompanionConnectResponse>()) {
      const std::string platform = PlatformOf(item);
      if (item.Result && HasFamily(platform) && !SameFamily(platform, PlatformOf(p_pairing))) items.push_back(item);
    }
  }
  pairing->SavePersistedList(items);
  const Engine::PrefsStore* store = Engine::PlayerPrefs::Store();
  if (!store) return "the app has no preferences store";
  return store->WriteProblem();
}

}  // namespace Cli
