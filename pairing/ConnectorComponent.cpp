// The pairing component's life: client and persister created on Awake, unregistered on disable.
#include "pairing/ConnectorComponent.h"

#include "pairing/PreferencesLocalPersister.h"

void Connector::Awake() {
  ComponentSingleton<Connector>::Awake();
  KeepAcrossScenes();
  appConnector_ = std::make_unique<Haldor::Companion::App::AppConnector>(this, kAppId);
  appConnector_->RegisterPersister(std::make_shared<Haldor::Companion::PreferencesLocalPersister>(pairingInfosKey));
}

void Connector::OnDisable() {
  if (appConnector_) appConnector_->UnregisterPersister();
}

void Connector::PingConsole(Haldor::Companion::PingCallback p_pingCallback) {
  if (appConnector_) appConnector_->Ping(std::move(p_pingCallback));
}
