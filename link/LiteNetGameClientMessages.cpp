// What the game client reads from the console and what it sends: commands in, pause state,
// calibration and microphone frames out.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "audio/AudioData.h"
#include "link/AudioFrame.h"
#include "link/Calibration.h"
#include "link/LinkDownReason.h"
#include "link/LiteNetGameClient.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"

namespace Haldor::Network::Client {

using Haldor::LiteNetNetworking::PeerPtr;

namespace {
constexpr std::size_t kLoggedLabelBytes = 200;  // of a player label in a log line
}  // namespace

void LiteNetGameClient::OnPeerDisconnected(const PeerPtr& p_peer) {
  Engine::Log::Info("OnPeerDisconnected");
  StoreCalibration(true);
  if (p_peer) {
    const auto* transport = client.Get();
    linkDownReason_ = "the link ended";
    linkDownTerm_.clear();
    if (transport && transport->LastDisconnect()) {
      auto diagnosis = DiagnoseLinkDown(*transport->LastDisconnect(), Engine::ListNetworkInterfaces());
      linkDownReason_ = std::move(diagnosis.Words);
      linkDownTerm_ = std::move(diagnosis.Term);
    }
    link_ = LinkProgress::Down;
    Engine::Log::Info("[CLIENT] link down: " + linkDownReason_);
    NetworkController::Disconnect();
  }
}

void LiteNetGameClient::NoteCalibration(float p_value) {
  // A first value is always kept; later ones only when positive, and only when they change.
  const bool known = pendingCalibration_ || Engine::PlayerPrefs::HasKey(Calibration::PrefsKey);
  if (known && !(p_value > 0)) return;
  const float current =
      pendingCalibration_ ? *pendingCalibration_ : Engine::PlayerPrefs::GetFloat(Calibration::PrefsKey, 0.0f);
  if (known && current == p_value) return;
  pendingCalibration_ = p_value;
  StoreCalibration(false);
}

void LiteNetGameClient::StoreCalibration(bool p_now) {
  if (!pendingCalibration_) return;
  const double now = Engine::Time::RealtimeSinceStartupAsDouble();
  if (!p_now && now - lastCalibrationStoreAt_ < kCalibrationStoreInterval) return;
  Engine::PlayerPrefs::SetFloat(Calibration::PrefsKey, *pendingCalibration_);
  pendingCalibration_.reset();
  lastCalibrationStoreAt_ = now;
  ++calibrationStores_;
}

float LiteNetGameClient::CalibrationToSend() const {
  return pendingCalibration_ ? Calibration::ValueToSend(*pendingCalibration_) : Calibration::StoredValueToSend();
}

void LiteNetGameClient::Update() { StoreCalibration(false); }

void LiteNetGameClient::OnNetworkReceive(const PeerPtr& p_peer, Net::NetDataReader& p_reader) {
  (void)p_peer;
  try {
    const std::uint8_t type = p_reader.GetByte();
    switch (type) {
      case TypeByte(NetworkMessageType::MIC_ON):
        receiveLog_.Info("[CLIENT]OnNetworkReceive.MicOn", "[CLIENT]OnNetworkReceive MIC ON");
        if (!onMicrophoneOnReceived_.Empty()) onMicrophoneOnReceived_.Invoke();
        break;
      case TypeByte(NetworkMessageType::MIC_OFF):
        receiveLog_.Info("[CLIENT]OnNetworkReceive.MicOff", "[CLIENT]OnNetworkReceive MIC OFF");
        if (!onMicrophoneOffReceived_.Empty()) onMicrophoneOffReceived_.Invoke();
        break;
      case TypeByte(NetworkMessageType::ASSIGN): {
        Haldor::LiteNetNetworking::LiteNetNetMessageAssign assign;
        assign.Deserialize(p_reader);
        // The limiter escapes the line; the label is cut first, so a long one stays a short line.
        receiveLog_.Info("[CLIENT]OnNetworkReceive.Assign",
                         "[CLIENT]OnNetworkReceive ASSIGN " +
                             std::string(std::string_view(assign.AssignString).substr(0, kLoggedLabelBytes)) + " " +
                             assign.AssignColor.ToString());
        if (!onAssignMessage_.Empty()) onAssignMessage_.Invoke(assign.AssignString, assign.AssignColor);
        if (!assign.AssignString.empty()) {
          const auto bytes = Calibration::Bytes(CalibrationToSend());
          if (CanSend()) client->Send(TypeByte(NetworkMessageType::CALIBRATION_SAVED), bytes);
        }
        break;
      }
      case TypeByte(NetworkMessageType::CALIBRATION_NEW): {
        Haldor::LiteNetNetworking::LiteNetNetMessageFloat message;
        message.Deserialize(p_reader);
        NoteCalibration(message.FloatValue);
        break;
      }
      default: {
        // A type outside the link's set (a flipped IV bit changes the type byte unseen by the
        // tag): dropped and counted.
        ++unexpectedMessages_;
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", type);
        receiveLog_.Warning("[CLIENT]OnNetworkReceive.UnknownType",
                            std::string("[CLIENT]OnNetworkReceive dropped a message of unknown type ") + text);
        break;
      }
    }
  } catch (const std::exception& e) {
    ++unexpectedMessages_;
    receiveLog_.Error("[CLIENT]OnNetworkReceive.Exception", std::string("[CLIENT]OnNetworkReceive ") + e.what());
  }
}

void LiteNetGameClient::SendMessage(const NetworkMsg& p_message) {
  if (CanSend()) client->Send(TypeByte(p_message.MessageType));
}

// The library says connected one poll before the transport raises the event that installs the
// peer's encryptor; in between, a sealed link would send in clear. Nothing leaves until then.
bool LiteNetGameClient::CanSend() const {
  auto* transport = client.Get();
  return transport && (!sealed_ || transport->EncryptorCount() > 0);
}

void LiteNetGameClient::SendMessageImmediately(const NetworkMsg& p_message) { SendMessage(p_message); }

void LiteNetGameClient::SendAudioData(AudioData& p_samples) {
  auto* transport = client.Get();
  // Samples that cannot leave yet stay in the window.
  if (!transport || !CanSend()) return;
  // No call sends more than nbSampleMax samples: the oldest of a longer window are dropped, as
  // the ring overwrites its oldest, and counted. (Moving the start back instead would send again
  // samples that already left, and drop the newest.)
  if (p_samples.Length() > nbSampleMax) {
    const int excess = p_samples.Length() - nbSampleMax;
    droppedSamples_ += excess;
    p_samples.Cursor(p_samples.Offset() + excess);
  }
  if (audioByteBuffer.empty()) audioByteBuffer.resize(audioPaquetSize + 2);
  const bool paced = backlog_.Allocated();
  const std::shared_ptr<Net::NetPeer> peer = ConsolePeer();
  frameBytes_ = ChooseFrameBytes(peer);
  if (paced && !backlog_.Empty()) {
    // Older audio waits: this window queues behind it.
    backlog_.TakeWindow(p_samples);
    backlog_.Limit(maxBacklogSamples_);
    SendBacklog(peer);
    return;
  }
  // On a lossy link, the window in frames of equal size (850 samples as 5 × 170, not 4 × 200 + 50).
  const int frameSamples = frameBytes_ / AudioData::SampleSize;
  const int frames = (p_samples.Length() + frameSamples - 1) / frameSamples;
  const int evenBytes = frameBytes_ < audioPaquetSize && frames > 0
                            ? (p_samples.Length() + frames - 1) / frames * AudioData::SampleSize
                            : frameBytes_;
  while (p_samples.Length() != 0) {
    if (paced && !LinkHasRoom(peer)) {
      backlog_.TakeWindow(p_samples);
      backlog_.Limit(maxBacklogSamples_);
      return;
    }
    const int nbByteWrited = AudioFrame::FillPayload(audioByteBuffer, p_samples, evenBytes);
    const int sent = (nbByteWrited - 2) / AudioData::SampleSize;
    if (sent <= 0) break;
    // A frame the library refuses stays in the window for the next call.
    if (!transport->Send(TypeByte(NetworkMessageType::AUDIO_DATA), audioByteBuffer, 0, nbByteWrited)) break;
    ++framesSent_;
    samplesSent_ += sent;
    p_samples.Cursor(p_samples.Offset() + sent);
  }
}

void LiteNetGameClient::SendBacklog(const std::shared_ptr<Net::NetPeer>& p_peer) {
  auto* transport = client.Get();
  if (!transport || !CanSend()) return;
  while (!backlog_.Empty() && LinkHasRoom(p_peer)) {
    const int bytes = backlog_.FillPayload(audioByteBuffer, frameBytes_);
    if (!transport->Send(TypeByte(NetworkMessageType::AUDIO_DATA), audioByteBuffer, 0, bytes)) return;
    ++framesSent_;
    samplesSent_ += (bytes - 2) / AudioData::SampleSize;
    backlog_.Consume((bytes - 2) / AudioData::SampleSize);
  }
}

int LiteNetGameClient::ChooseFrameBytes(const std::shared_ptr<Net::NetPeer>& p_peer) {
  auto* transport = client.Get();
  if (!transport || !p_peer) return audioPaquetSize;
  const std::uint64_t resent = p_peer->Statistics().ReliableResent;
  if (resent != resentSeen_) {
    resentSeen_ = resent;
    lossyCallsLeft_ = kLossyHandOvers;
  } else if (lossyCallsLeft_ > 0) {
    --lossyCallsLeft_;
  }
  if (lossyCallsLeft_ == 0 || LossyFrameSamples >= AudioFrame::MaxSamples) return audioPaquetSize;
  const int datagram = transport->LargestSingleDatagramPayload(p_peer) - 2;  // less the byte count
  int bytes = std::min(LossyFrameSamples * AudioData::SampleSize, datagram);
  bytes -= bytes % AudioData::SampleSize;
  return std::clamp(bytes, AudioData::SampleSize, audioPaquetSize);
}

// Room means nothing waits behind the library's reliable window: a frame handed over now leaves
// at once, and a lossy link never builds a queue inside the library that no budget could trim.
bool LiteNetGameClient::LinkHasRoom(const std::shared_ptr<Net::NetPeer>& p_peer) {
  return !p_peer || p_peer->Statistics().QueuedPackets == 0;
}

std::shared_ptr<Net::NetPeer> LiteNetGameClient::ConsolePeer() const {
  auto* transport = client.Get();
  Net::NetManager* manager = transport ? transport->Manager() : nullptr;
  return manager ? manager->FirstPeer() : nullptr;
}

void LiteNetGameClient::PrepareBacklog() {
  // Read here, not on the audio path. Off (0) by default: nothing is dropped but what overflows.
  const auto budgetMs = Engine::Settings::GetInt("audio.max_backlog_ms", 0);
  const std::int64_t capacity = static_cast<std::int64_t>(kBacklogSeconds) * kBacklogRate;
  if (budgetMs < 0 || budgetMs > static_cast<std::int64_t>(kBacklogSeconds) * 1000) {
    Engine::Log::Error("audio.max_backlog_ms = " + std::to_string(budgetMs) + " is outside 0 .. " +
                       std::to_string(kBacklogSeconds * 1000) + "; the backlog has no time budget");
    maxBacklogSamples_ = 0;
  } else {
    maxBacklogSamples_ = static_cast<int>(budgetMs * (kBacklogRate / 1000));
  }
  backlog_.DropAll();  // audio of an earlier link never reaches this one
  resentSeen_ = 0;     // a new link counts its resends from zero
  lossyCallsLeft_ = 0;
  backlog_.Allocate(
      static_cast<int>(maxBacklogSamples_ > 0 ? std::min<std::int64_t>(maxBacklogSamples_, capacity) : capacity));
}

}  // namespace Haldor::Network::Client
