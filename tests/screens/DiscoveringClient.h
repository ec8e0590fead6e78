// A console client for tests only (never linked into the app): it "discovers" the hosts a test
// announces and, when asked to connect to one, hands the connection to an inner client (the LAN
// client with a pairing answer) whose events it relays, so that a screen driven through it
// really connects and streams. Without an inner client a connection stays in Connecting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/INetworkController.h"
#include "link/TitleStateDescription.h"
#include "pairing/Responses.h"

namespace Testing {

// A discovered host: plain values.
struct AnnouncedHost final : Haldor::Network::Client::IConsole {
  AnnouncedHost(std::string p_name, std::string p_hardwareId, std::string p_host)
      : name(std::move(p_name)), hardwareId(std::move(p_hardwareId)), host(std::move(p_host)) {}
  std::string HardwareId() const override { return hardwareId; }
  std::string Id() const override { return hardwareId + "@" + host; }
  std::string Name() const override { return name; }
  std::string Host() const override { return host; }
  std::int32_t SystemRate() const override { return 48000; }
  std::string name, hardwareId, host;
};

class DiscoveringClient final : public Haldor::Network::Client::INetworkController {
 public:
  using LinkState = Haldor::Network::Client::LinkState;
  using IConsole = Haldor::Network::Client::IConsole;
  using NetworkMsg = Haldor::Network::Client::NetworkMsg;
  using Color = Haldor::Network::Client::Color;
  using TitleStateDescription = Haldor::Network::Client::TitleStateDescription;

  DiscoveringClient();
  ~DiscoveringClient() override;

  // The client that carries a connection, and the pairing it connects with.
  void Inner(INetworkController* p_inner, Haldor::Companion::CompanionConnectResponse p_pairing);
  // Reports a host to whoever listens (the facade); the client keeps it alive.
  IConsole* Announce(std::string p_name, std::string p_hardwareId, std::string p_host);
  void State(LinkState p_state);

  int discoverCalls = 0, resetCalls = 0, cancelCalls = 0, disconnectCalls = 0;
  std::vector<IConsole*> connectCalls;
  Haldor::Network::Client::TitleList titles;

  // --- INetworkController ---
  Engine::Event<IConsole*>& OnPresenceUpdated() override { return presence_; }
  Engine::Event<>& OnDiscoveryCompleted() override { return discoveryCompleted_; }
  Engine::Event<const NetworkMsg&>& OnMessageReceived() override { return message_; }
  Engine::Event<const std::string&, const Color&>& OnAssignMessage() override { return assign_; }
  Engine::Event<>& OnMicrophoneOffReceived() override { return micOff_; }
  Engine::Event<>& OnMicrophoneOnReceived() override { return micOn_; }
  Engine::Event<LinkState>& OnConnectionStateChanged() override { return state_; }
  Engine::Event<const TitleStateDescription&>& OnTitleStateChanged() override { return title_; }
  Engine::Event<float>& OnFloatReceived() override { return float_; }

  LinkState ConnectionState() const override;
  float Latency() const override;
  const TitleStateDescription& CurrentTitle() const override { return currentTitle_; }
  IConsole* PairedConsole() override { return paired_; }

  void Initialize(const Haldor::Network::Client::TitleList& p_authorizedTitle) override;
  void Discover() override;
  void ResetDiscovery() override;
  void Cancel() override;
  void ConnectToConsole(IConsole* p_console) override;
  void ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) override;
  void Disconnect() override;
  void Shutdown() override {}
  void SendMessage(const NetworkMsg& p_message) override;
  void SendMessageImmediately(const NetworkMsg& p_message) override;
  void SendAudioData(AudioData& p_samples) override;

 private:
  void Relay(bool p_on);

  LinkState own_ = LinkState::Initialized;
  INetworkController* inner_ = nullptr;
  bool relaying_ = false;
  Haldor::Companion::CompanionConnectResponse pairing_;
  std::vector<std::unique_ptr<AnnouncedHost>> hosts_;
  IConsole* paired_ = nullptr;
  TitleStateDescription currentTitle_;
  Engine::Event<IConsole*> presence_;
  Engine::Event<> discoveryCompleted_;
  Engine::Event<const NetworkMsg&> message_;
  Engine::Event<const std::string&, const Color&> assign_;
  Engine::Event<> micOff_, micOn_;
  Engine::Event<LinkState> state_;
  Engine::Event<const TitleStateDescription&> title_;
  Engine::Event<float> float_;
  // The inner client's events, relayed while it carries the connection.
  Engine::Subscription<LinkState> innerState_;
  Engine::Subscription<const NetworkMsg&> innerMessage_;
  Engine::Subscription<const std::string&, const Color&> innerAssign_;
  Engine::Subscription<> innerMicOff_, innerMicOn_;
  Engine::Subscription<float> innerFloat_;
};

}  // namespace Testing
