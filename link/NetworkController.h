// The one entry point of the screens and services to the console link: holds the active console
// client, relays its events to static events that survive client changes, passes operations
// through, and keeps the titles the product accepts. While no client is active the
// pass-throughs do nothing and the getters answer NotInitialized, latency 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GlobalTypes.h"
#include "link/INetworkController.h"
#include "platform/engine/Behaviour.h"

namespace Haldor::Network::Client {

class NetworkController : public Engine::Behaviour {
 public:
  static NetworkController* instance() { return instance_.Get(); }
  // The active client; a client that is a destroyed engine object counts as missing.
  static INetworkController* Instance();
  static void Instance(INetworkController* p_client);
  static const TitleList& AuthorizedTitles() { return authorizedTitles; }

  // Registers itself and appends the titles of the product target.
  void Awake() override;

  static void ChooseConsole(::Console p_console);
  static void Initialize(const TitleList& p_authorizedTitle);
  static void RegisterCallbacks();
  static void UnregisterCallbacks();

  static LinkState ConnectionState();
  static const TitleStateDescription* CurrentTitle();
  static IConsole* PairedConsole();
  static float GetLatency();
  static void Cancel();
  static void ConnectToConsole(IConsole* p_console);
  static void ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response);
  static void Disconnect();
  static void Discover();
  static void ResetDiscovery();
  static void SendAudioData(AudioData& p_samples);
  static void SendMessage(const NetworkMsg& p_message);
  static void SendMessageImmediately(const NetworkMsg& p_message);

  static inline Engine::Event<const std::string&, const Color&> OnAssignMessage;
  static inline Engine::Event<LinkState> OnConnectionStateChanged;
  static inline Engine::Event<> OnDiscoveryCompleted;
  static inline Engine::Event<const NetworkMsg&> OnMessageReceived;
  static inline Engine::Event<> OnMicrophoneOffReceived;
  static inline Engine::Event<> OnMicrophoneOnReceived;
  static inline Engine::Event<IConsole*> OnPresenceUpdated;
  static inline Engine::Event<const TitleStateDescription&> OnTitleStateChanged;
  static inline Engine::Event<float> OnCalibrationReceived;

  static void OnOnAssignMessage(const std::string& p_assignNum, const Color& p_color);
  static void OnOnConnectionStateChanged(LinkState p_state);
  static void OnOnDiscoveryCompleted();
  static void OnOnMessageReceived(const NetworkMsg& p_message);
  static void OnOnMicrophoneOffReceived();
  static void OnOnMicrophoneOnReceived();
  static void OnOnPresenceUpdated(IConsole* p_console);
  static void OnOnTitleStateChanged(const TitleStateDescription& p_state);
  static void OnOnCalibrationReceived(float p_calibration);

  // The titles of one product target, in the order they are appended.
  static TitleList TitlesFor(::SKU p_sku);

 private:
  static inline Engine::Ref<NetworkController> instance_;
  static inline INetworkController* instanceSpecific = nullptr;
  static inline Engine::Ref<Engine::Object> instanceObject;  // when the client is an engine object
  static inline bool instanceIsObject = false;
  static inline TitleList authorizedTitles;
};

}  // namespace Haldor::Network::Client
