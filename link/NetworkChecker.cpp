/*
 * Keeps the last reading in _LastNetworkReachability: Start records the first one and CheckNetwork
 * compares each later one with it, so a lasting outage raises WifiOff once rather than on every
 * Update.
 */
#include "link/NetworkChecker.h"

#include "app/IErrorSink.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

Engine::NetworkReachability NetworkChecker::NetworkReachability() const {
  return DebugValue ? DebugNetworkReachability : Engine::Application::internetReachability();
}

void NetworkChecker::Awake() {
  if (NetworkChecker* older = instance.Get(); older && older != this) Engine::Object::Destroy(older->gameObject());
  instance = this;
  Engine::Object::DontDestroyOnLoad(gameObject());
}

void NetworkChecker::Start() {
  _LastNetworkReachability = NetworkReachability();
  if (_LastNetworkReachability != Engine::NetworkReachability::ReachableViaLocalAreaNetwork) RaiseWifiOff();
}

void NetworkChecker::CheckNetwork() {
  const Engine::NetworkReachability now = NetworkReachability();
  if (now == _LastNetworkReachability) return;
  // Stored before the local-network test, so a return is remembered too and the next loss counts
  // as a change.
  _LastNetworkReachability = now;
  if (now != Engine::NetworkReachability::ReachableViaLocalAreaNetwork) RaiseWifiOff();
}

void NetworkChecker::OnDestroy() {
  // A checker replaced in Awake must not clear its successor's registration.
  if (instance == this) instance.Reset();
}

void NetworkChecker::RaiseWifiOff() {
  Engine::Log::Info("NetworkChecker.CheckNetwork: the phone is off the local network");
  Haldor::Error::ErrorSink::Raise(Haldor::Error::ErrorType::WifiOff);
}
