/*
 * Builds the phone's engine objects, turns their events into one set of statistics and passes
 * captured samples to the console's link. The constructor creates and wires the components;
 * UseMicrophone then installs a capture device and Connect starts the link. After that events
 * drive the session: the console's commands start and stop the capture, and each batch of samples
 * goes through OnSamples, which sends it and updates the counts. When samples have left, MarkSent
 * pairs their total with the link's packet count, and CountAcknowledged later uses those pairs to
 * turn acknowledged packets back into samples.
 */
#include "cli/PhoneSession.h"

#include <algorithm>
#include <cmath>

#include "cli/CommandOutput.h"
#include "cli/VoiceFile.h"
#include "link/LinkDownReason.h"
#include "link/NetworkController.h"
#include "pairing/IPManager.h"
#include "pairing/Responses.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/PrintableText.h"
#include "platform/net/NetManager.h"
#include "platform/net/NetPeer.h"
#include "screens/ConsoleSelectionController.h"

namespace Cli {

using Haldor::Network::Client::NetworkController;

// The match is exact: "xb1" or an empty text gives nothing.
std::optional<::Console> ConsoleOfPlatform(std::string_view p_platform) {
  if (p_platform == "XB1") return ::Console::XB1;
  if (p_platform == "PS4") return ::Console::PS4;
  if (p_platform == "PS5") return ::Console::PS5;
  if (p_platform == "Switch") return ::Console::Switch;
  return std::nullopt;
}

PhoneSession::PhoneSession(int p_consolePort) {
  auto* config = Engine::Assets::Create<Haldor::LiteNetNetworking::LiteNetClientConfig>("PhoneLinkConfig");
  // The game client gets a pointer to this same object below, so ConsolePort can change the port
  // without rebuilding anything.
  config_ = config;
  config->Port = p_consolePort;
  // MarkSent and CountAcknowledged read the link's reliable counters, so the sample
  // acknowledgements depend on reliable delivery.
  config->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
  Engine::GameObject* phone = Engine::GameObject::Create("Phone");
  // The app's screens change scene under it (the splash leaves after its cool-down).
  Engine::Object::DontDestroyOnLoad(phone);
  transport = phone->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
  game = phone->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
  game->client = transport;
  game->_liteNetClientConfig = config;
  phone->AddComponent<NetworkController>();
  microphone = phone->AddComponent<MicrophoneSmartphoneManager>();
  // The provider is static and looks up the paired console on each call, so it follows a later
  // choice of console. With none paired the rate is 48000.
  MicrophoneSmartphoneManager::SetSystemRateProvider([] {
    auto* console = NetworkController::PairedConsole();
    return console ? console->SystemRate() : 48000;
  });

  phoneObject_ = phone;
  // The handlers capture this, so the subscriptions are members of the session, which can be
  // neither copied nor moved.
  samples_ = Engine::Subscription<AudioData&>(microphone->OnNewAudioData,
                                              [this](AudioData& p_samples) { OnSamples(p_samples); });
  connected_ = PeerSubscription<const std::optional<std::string>&>(
      transport->OnConnectedPeer,
      [this](const Haldor::LiteNetNetworking::PeerPtr& p_peer, const std::optional<std::string>&) {
        stats_.linkUp = true;
        Say("link up with " + p_peer->EndPoint().ToString());
      });
  received_ = PeerSubscription<Net::NetDataReader&>(
      transport->OnReceive,
      [this](const Haldor::LiteNetNetworking::PeerPtr&, Net::NetDataReader&) { ++stats_.messagesReceived; });
  disconnected_ = PeerSubscription<>(transport->OnDisconnectedPeer, [this](const Haldor::LiteNetNetworking::PeerPtr&) {
    // linkUp stays set, which lets a reader tell a lost link from one that never came up.
    // ForgetLink clears both.
    stats_.linkDown = true;
    const auto& cause = transport->LastDisconnect();
    stats_.linkDownReason =
        cause ? Haldor::Network::Client::DiagnoseLinkDown(*cause, Engine::ListNetworkInterfaces()).Words
              : std::string("the link ended");
    // Without a recorded cause this is false, so the end does not pass for one the console chose.
    stats_.consoleClosed = cause && cause->Reason == Net::DisconnectReason::RemoteClose;
    Say("link down: " + stats_.linkDownReason);
  });
  micOn_ = Engine::Subscription<>(NetworkController::OnMicrophoneOnReceived, [this] {
    // Counted for every command, even when its line is held back by the limit.
    ++stats_.micOn;
    SayCommand("MIC_ON", "MIC_ON: capturing");
    if (microphone) microphone->StartRecording();
  });
  micOff_ = Engine::Subscription<>(NetworkController::OnMicrophoneOffReceived, [this] {
    ++stats_.micOff;
    SayCommand("MIC_OFF", "MIC_OFF: capture stopped");
    if (microphone) microphone->StopRecording();
  });
  assign_ = Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&>(
      NetworkController::OnAssignMessage,
      [this](const std::string& p_label, const Haldor::Network::Client::Color& p_color) {
        // The statistics keep the label as received; only the printed line goes through
        // PrintableText.
        stats_.assignments.push_back(p_label);
        SayCommand("ASSIGN", "ASSIGN " + (p_label.empty() ? std::string("(none)") : Engine::PrintableText(p_label)) +
                                 " " + p_color.Hex());
      });
}

PhoneSession::~PhoneSession() {
  // Clears the static provider set in the constructor, which would otherwise stay after this
  // session.
  MicrophoneSmartphoneManager::SetSystemRateProvider({});
  // The components' events went with their object when the runtime ended first.
  if (phoneObject_.IsMissing()) {
    // Only the four subscriptions to the phone's own components are released. The other three
    // listen to static events of NetworkController, which do not go away with the phone's object.
    samples_.Release();
    connected_.Release();
    received_.Release();
    disconnected_.Release();
  }
}

bool PhoneSession::UseMicrophone(const std::string& p_choice) {
  std::string device;
  if (p_choice == "tone") {
    // The tone replaces the samples; the bundled voice stands in as the device so that the
    // capture starts as it would on a phone.
    microphone->isFakeSinusoid = true;
    // Cli::VoiceFile() is a path, and the prefix turns it into the same kind of choice a user can
    // type.
    device = "file:" + Cli::VoiceFile();
  } else if (const std::string problem = Devices::MicrophoneChoiceProblem(p_choice); problem.empty()) {
    // An empty problem text means that the choice is valid.
    device = p_choice;
  } else {
    Engine::Log::Error(problem);
    return false;
  }
  auto backend = Devices::MakeMicrophone(device, 8000, 48000);
  if (!backend) return false;
  // Installed only once it has been made, so a failed choice leaves the earlier microphone in
  // place.
  Engine::Microphone::Install(std::move(backend));
  return true;
}

namespace {

// The phone's own address as the pairing layer reports it.
std::string PhoneAddress() {
  const std::string address = Haldor::Companion::IPManager::GetIP(Haldor::Companion::IPManager::ADDRESSFAM::IPv4);
  return address.empty() ? std::string("no IPv4 address") : address;
}

}  // namespace

void PhoneSession::Connect(const Haldor::Companion::CompanionConnectResponse& p_pairing, ::Console p_console) {
  // The console is set in both the screens' controller and the network facade before the link
  // starts.
  ConsoleSelectionController::SelectedConsole(p_console);
  NetworkController::ChooseConsole(p_console);
  // Without a Result only this line is skipped; the pairing is still handed to the facade below.
  if (p_pairing.Result) {
    Say("connecting to " + Engine::PrintableText(p_pairing.Result->gameLocalIp) + ":" + std::to_string(config_->Port) +
        " as " + WithArticle(ConsoleSelectionController::Name(p_console)) + " phone from " + PhoneAddress());
  }
  NetworkController::ConnectToConsole(p_pairing);
  // A pairing the game client refused (its address or keys): the link is down at once.
  if (game && game->Link() == Haldor::Network::Client::LiteNetGameClient::LinkProgress::Down &&
      !game->LinkDownReason().empty()) {
    // Set by hand because the transport's disconnect handler reports a peer, and a refused pairing
    // does not get that far. A caller waiting for either flag then stops at once.
    stats_.linkDown = true;
    stats_.linkDownReason = game->LinkDownReason();
    Say("link down: " + stats_.linkDownReason);
  }
}

void PhoneSession::Disconnect() { NetworkController::Disconnect(); }

void PhoneSession::ConsolePort(int p_port) { config_->Port = p_port; }

float PhoneSession::TakeLevel() {
  const float level = level_;
  // Reading resets the level, so two readers would take batches from each other. With no batch
  // since the last call the result is 0.
  level_ = 0;
  return level;
}

void PhoneSession::ForgetLink() {
  stats_.linkUp = false;
  stats_.linkDown = false;
  stats_.linkDownReason.clear();
  stats_.consoleClosed = false;
  // The marks hold packet counts of one peer and mean nothing against the counters of the next.
  // The sample and message totals carry on across links.
  marksStart_ = marksCount_ = 0;
}

namespace {
// Null without a transport, a manager or a peer; both callers then leave their counts as they are.
std::shared_ptr<Net::NetPeer> ConsolePeer(Haldor::LiteNetNetworking::LiteNetClient* p_transport) {
  Net::NetManager* manager = p_transport ? p_transport->Manager() : nullptr;
  return manager ? manager->FirstPeer() : nullptr;
}
}  // namespace

void PhoneSession::MarkSent() {
  const auto peer = ConsolePeer(transport);
  if (!peer) return;
  // Pairs two running totals: with 120 reliable packets and 40960 samples sent, 120 acknowledged
  // packets will confirm all 40960 samples.
  const AckMark mark{peer->Statistics().ReliableSent, stats_.samplesSent};
  // Index of the newest mark. Adding the size before taking 1 away keeps the unsigned sum from
  // wrapping below zero: start 510 and count 4 fill 510, 511, 0 and 1, and the result is 1.
  const std::size_t last = (marksStart_ + marksCount_ + marks_.size() - 1) % marks_.size();
  // The earlier mark for the same total asks for no more packets than this one would, so it is the
  // one to keep.
  if (marksCount_ > 0 && marks_[last].samplesLeft == mark.samplesLeft) return;
  // The totals are cumulative, so a later mark also covers the samples of the one dropped here.
  if (marksCount_ == marks_.size()) {
    marksStart_ = (marksStart_ + 1) % marks_.size();
    --marksCount_;
  }
  marks_[(marksStart_ + marksCount_) % marks_.size()] = mark;
  ++marksCount_;
}

void PhoneSession::CountAcknowledged() {
  const auto peer = ConsolePeer(transport);
  if (!peer) return;
  const std::uint64_t acknowledged = peer->Statistics().ReliableAcknowledged;
  // Marks are in sending order, so the loop can stop at the first one not reached. With marks at
  // 10, 12 and 15 packets and 13 acknowledged, the first two go and the count becomes the second's
  // total.
  while (marksCount_ > 0 && marks_[marksStart_].reliableSent <= acknowledged) {
    stats_.samplesAcknowledged = std::max(stats_.samplesAcknowledged, marks_[marksStart_].samplesLeft);
    marksStart_ = (marksStart_ + 1) % marks_.size();
    --marksCount_;
  }
}

void PhoneSession::OnSamples(AudioData& p_samples) {
  // Length and level are taken before SendAudioData, which consumes samples from the batch.
  // Anything past nbSampleMax is left out, as it is cut and counted as dropped.
  const int pending = std::min(p_samples.Length(), Haldor::Network::Client::LiteNetGameClient::nbSampleMax);
  if (pending > 0) level_ = std::max(level_, std::sqrt(p_samples.Energy()));
  NetworkController::SendAudioData(p_samples);
  // Assigned, not added: both terms are already running totals.
  if (game && microphone) stats_.samplesDropped = game->DroppedSamples() + microphone->OverwrittenSamples();
  // The game client knows its frames: smaller on a lossy link, and its backlog's leave later.
  // What went into its backlog counts as sent when it leaves: a sample the backlog drops is
  // counted there, not twice.
  const long long sentBefore = stats_.samplesSent;
  if (game) {
    stats_.framesSent = game->FramesSent();
    stats_.samplesSent = game->SamplesSent();
  }
  // What the link took from the batch: 3000 pending with 952 left gives 2048.
  const int taken = pending - p_samples.Length();
  if (taken > 0) {
    if (keepSent_) KeepSent(p_samples, taken);
    if (!game) {
      stats_.samplesSent += taken;
      // Rounds up to whole frames of 2048: 5000 samples give 7047 / 2048 = 3.
      stats_.framesSent += (taken + 2047) / 2048;  // every frame but the last of a call is full
    }
  }
  // Compares the totals instead of testing taken, because backlog samples can leave in a call that
  // takes none from the batch, and taken ones may still be waiting there.
  if (stats_.samplesSent != sentBefore) MarkSent();
}

void PhoneSession::KeepSentSamples(double p_seconds) {
  keepSent_ = true;
  // The clamp keeps a negative length from being cast to an unsigned size. Ten seconds reserve
  // 480000 samples, and a longer recording still grows the vector.
  sent_.reserve(static_cast<std::size_t>(std::max(0.0, p_seconds) * 48000));
}

// The link consumed the p_count samples just before the window's start; they stay in the ring
// unchanged until the capture's next refresh.
void PhoneSession::KeepSent(const AudioData& p_samples, int p_count) {
  const auto ring = p_samples.Array();
  const auto size = static_cast<std::int64_t>(ring.size());
  if (size == 0) return;
  // Can be negative when the samples lie across the ring's end, hence the signed types.
  const std::int64_t start = p_samples.Offset() - p_count;
  for (std::int64_t i = 0; i < p_count; ++i) {
    // In C++ the remainder of a negative number is negative or zero, so the size is added and the
    // remainder taken again: in a ring of 48000, position -200 becomes 47800.
    const std::int64_t index = ((start + i) % size + size) % size;
    sent_.push_back(static_cast<std::int16_t>(AudioData::Pcm16(ring[static_cast<std::size_t>(index)])));
  }
}

void PhoneSession::Say(const std::string& p_line) const {
  if (print) print(p_line);
}

void PhoneSession::SayCommand(std::string_view p_kind, const std::string& p_line) {
  // The limit goes by p_kind, not by the text, so ASSIGN lines with different labels share one.
  // What the limiter lets through comes back to Say.
  commandLines_.Info(p_kind, p_line);
}

}  // namespace Cli
