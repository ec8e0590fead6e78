// Watches the phone's network reachability and raises the Wi-Fi error when the phone is not on
// a local-area network: once at start when it is off one, then at every change into anything
// else (a carrier network, no network). Coming back to the local network raises nothing. Kept
// across scene loads; the newest checker replaces an older one.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/NetworkInterfaces.h"
#include "platform/engine/Object.h"

class NetworkChecker : public Engine::Behaviour {
 public:
  static NetworkChecker* Instance() { return instance.Get(); }

  // DebugNetworkReachability while DebugValue is set, else the platform's reachability.
  Engine::NetworkReachability NetworkReachability() const;
  void CheckNetwork();

  void Awake() override;
  void Start() override;
  void Update() override { CheckNetwork(); }
  void OnDestroy() override;

  bool DebugValue = false;
  Engine::NetworkReachability DebugNetworkReachability = Engine::NetworkReachability::NotReachable;
  Engine::NetworkReachability _LastNetworkReachability = Engine::NetworkReachability::NotReachable;

 private:
  static void RaiseWifiOff();
  static inline Engine::Ref<NetworkChecker> instance;
};
