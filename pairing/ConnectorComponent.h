// The scene component that owns the phone's pairing client and its store for the app's whole
// life: one instance, kept across scene loads.
#pragma once

#include <memory>
#include <string>

#include "app/ComponentSingleton.h"
#include "pairing/AppConnector.h"

class Connector : public ComponentSingleton<Connector> {
 public:
  static constexpr const char* kAppId = "HARBORLIGHT42";
  const std::string pairingInfosKey = "HaldorCompanionPairingInfos";

  // Registers the instance, keeps it across scene loads, creates the client and its persister.
  void Awake() override;
  // Unregisters the persister (it is not registered again when enabled again).
  void OnDisable() override;

  Haldor::Companion::App::AppConnector* AppConnector() const { return appConnector_.get(); }
  void PingConsole(Haldor::Companion::PingCallback p_pingCallback);

 private:
  std::unique_ptr<Haldor::Companion::App::AppConnector> appConnector_;
};
