/*
 * Records the calls made on it and, through Relay, either answers with its own state or passes
 * calls, state and events to and from an inner client. Announce and the State method drive it from
 * a test; ConnectToConsole turns the relay on when Inner has set a client, and Disconnect turns it
 * off again. Calls to send are dropped while the relay is off.
 */
#include "tests/screens/DiscoveringClient.h"

namespace Testing {

using Haldor::Network::Client::LinkState;

DiscoveringClient::DiscoveringClient() : currentTitle_("none", 0, "") {}

DiscoveringClient::~DiscoveringClient() { Relay(false); }

void DiscoveringClient::Inner(INetworkController* p_inner, Haldor::Companion::CompanionConnectResponse p_pairing) {
  // The subscriptions belong to the previous inner client, so they go before the pointer changes;
  // otherwise the old client would still raise events here.
  Relay(false);
  inner_ = p_inner;
  pairing_ = std::move(p_pairing);
}

Haldor::Network::Client::IConsole* DiscoveringClient::Announce(std::string p_name, std::string p_hardwareId,
                                                               std::string p_host) {
  hosts_.push_back(std::make_unique<AnnouncedHost>(std::move(p_name), std::move(p_hardwareId), std::move(p_host)));
  IConsole* host = hosts_.back().get();
  presence_.Invoke(host);
  return host;
}

void DiscoveringClient::State(LinkState p_state) {
  // An unchanged state raises no event: two calls of Discover count 2 but report Discovering once.
  if (own_ == p_state) return;
  own_ = p_state;
  state_.Invoke(p_state);
}

LinkState DiscoveringClient::ConnectionState() const { return relaying_ ? inner_->ConnectionState() : own_; }
float DiscoveringClient::Latency() const { return relaying_ ? inner_->Latency() : 0.0f; }

void DiscoveringClient::Initialize(const Haldor::Network::Client::TitleList& p_authorizedTitle) {
  titles = p_authorizedTitle;
}

void DiscoveringClient::Discover() {
  ++discoverCalls;
  State(LinkState::Discovering);
}

void DiscoveringClient::ResetDiscovery() {
  ++resetCalls;
  State(LinkState::Discovering);
}

void DiscoveringClient::Cancel() {
  ++cancelCalls;
  State(LinkState::Initialized);
}

void DiscoveringClient::ConnectToConsole(IConsole* p_console) {
  connectCalls.push_back(p_console);
  paired_ = p_console;
  if (!inner_) {
    State(LinkState::Connecting);
    return;
  }
  // Subscribed before the call, so that a state the inner client reports while connecting already
  // reaches the listeners.
  Relay(true);
  inner_->ConnectToConsole(pairing_);
}

void DiscoveringClient::ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) {
  if (inner_) {
    Relay(true);
    inner_->ConnectToConsole(p_response);
  }
}

void DiscoveringClient::Disconnect() {
  ++disconnectCalls;
  if (relaying_) {
    inner_->Disconnect();
    // Dropped only after the inner Disconnect, whose state change is thus still relayed; if that
    // was Initialized, the State call below stays silent.
    Relay(false);
  }
  State(LinkState::Initialized);
}

void DiscoveringClient::SendMessage(const NetworkMsg& p_message) {
  if (relaying_) inner_->SendMessage(p_message);
}
void DiscoveringClient::SendMessageImmediately(const NetworkMsg& p_message) {
  if (relaying_) inner_->SendMessageImmediately(p_message);
}
void DiscoveringClient::SendAudioData(AudioData& p_samples) {
  if (relaying_) inner_->SendAudioData(p_samples);
}

void DiscoveringClient::Relay(bool p_on) {
  // True only with an inner client, which is why the other methods test relaying_ alone before
  // using inner_.
  relaying_ = p_on && inner_;
  if (!relaying_) {
    innerState_.Reset();
    innerMessage_.Reset();
    innerAssign_.Reset();
    innerMicOff_.Reset();
    innerMicOn_.Reset();
    innerFloat_.Reset();
    return;
  }
  innerState_ = {inner_->OnConnectionStateChanged(), [this](LinkState p_state) {
                   // Kept in step so that State compares with the last state reported once the
                   // relay is off.
                   own_ = p_state;
                   state_.Invoke(p_state);
                 }};
  innerMessage_ = {inner_->OnMessageReceived(), [this](const NetworkMsg& p_message) { message_.Invoke(p_message); }};
  innerAssign_ = {inner_->OnAssignMessage(),
                  [this](const std::string& p_num, const Color& p_color) { assign_.Invoke(p_num, p_color); }};
  innerMicOff_ = {inner_->OnMicrophoneOffReceived(), [this] { micOff_.Invoke(); }};
  innerMicOn_ = {inner_->OnMicrophoneOnReceived(), [this] { micOn_.Invoke(); }};
  innerFloat_ = {inner_->OnFloatReceived(), [this](float p_value) { float_.Invoke(p_value); }};
}

}  // namespace Testing
