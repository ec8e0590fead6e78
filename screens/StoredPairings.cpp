/*
 * Finds and replaces pairings in the list the connector persists, matching them by the platform in
 * their result. Nothing is cached here: each call reads the list through the connector. Store puts
 * the newest pairing in front, and For returns the first match.
 */
#include "screens/StoredPairings.h"

#include <string>
#include <vector>

#include "pairing/AppConnector.h"
#include "screens/ConsoleSelectionController.h"

using Haldor::Companion::CompanionConnectResponse;

namespace {

// A pairing without a Result matches nothing, not even itself; Store relies on this.
bool SameFamily(const CompanionConnectResponse& p_a, const CompanionConnectResponse& p_b) {
  return p_a.Result && p_b.Result &&
         ConsoleSelectionController::ArePlatformCompatible(p_a.Result->platform, p_b.Result->platform);
}

}  // namespace

std::optional<CompanionConnectResponse> StoredPairings::For(Haldor::Companion::App::AppConnector* p_connector,
                                                            ::Console p_console) {
  if (!p_connector || !p_connector->PersistedPairingInfosExist()) return std::nullopt;
  const std::string console(ConsoleSelectionController::Name(p_console));
  for (const CompanionConnectResponse& stored : p_connector->GetPersistedPairingInfos<CompanionConnectResponse>()) {
    if (stored.Result && ConsoleSelectionController::ArePlatformCompatible(console, stored.Result->platform))
      return stored;
  }
  return std::nullopt;
}

void StoredPairings::Store(Haldor::Companion::App::AppConnector* p_connector,
                           const CompanionConnectResponse& p_pairing) {
  if (!p_connector) return;
  std::vector<CompanionConnectResponse> items = p_connector->GetAlreadyPersistedItems<CompanionConnectResponse>();
  // Comparing an item with itself weeds out the unusable ones. Storing a PS5 pairing over PS4,
  // Xbox and one without a Result leaves PS5, Xbox.
  std::erase_if(items, [&](const CompanionConnectResponse& p_item) {
    return SameFamily(p_item, p_pairing) || !SameFamily(p_item, p_item);
  });
  items.insert(items.begin(), p_pairing);
  p_connector->SavePersistedList(items);
}
