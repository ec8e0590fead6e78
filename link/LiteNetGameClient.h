// The console-link client of every LAN console: given a pairing answer it configures its
// transport, seals the link for an XB1 console, connects with the connection code, turns the
// console's messages into events, and sends the pause state, the calibration and the
// microphone frames.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/AudioBacklog.h"
#include "link/INetworkController.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/LogLimiter.h"
#include "transport/IEncryptor.h"
#include "transport/LiteNetClient.h"

namespace Haldor::Network::Client {

class LiteNetGameClient : public Engine::Behaviour, public INetworkController {
 public:
  // The console the LAN client is paired with: only its address is known.
  class Console final : public IConsole {
   public:
    std::string HardwareId() const override { return "XboxOne"; }
    std::string Id() const override { return "XboxOne"; }
    std::string Name() const override { return "XboxOne"; }
    std::string Host() const override { return host; }
    void Host(std::string p_host) { host = std::move(p_host); }
    std::int32_t SystemRate() const override { return 48000; }

   private:
    std::string host;
  };

  static constexpr int nbSampleMax = 10000;
  static constexpr int audioPaquetSize = 4096;

  static LiteNetGameClient* Instance() { return instance.Get(); }
  // Wired by the scene: the transport and its configuration (Port = the console's port).
  Engine::Ref<Haldor::LiteNetNetworking::LiteNetClient> client;
  Engine::Ref<Haldor::LiteNetNetworking::LiteNetClientConfig> _liteNetClientConfig;
  Haldor::LiteNetNetworking::LiteNetClient* Client() const { return client.Get(); }

  void Awake() override { instance = this; }
  void OnDestroy() override;
  // Stores a calibration the console sent that is still waiting (at most one store a second).
  void Update() override;
  void OnApplicationQuit() override { StoreCalibration(true); }
  // The calibration CALIBRATION_SAVED reports: the newest the console sent, stored or not yet.
  float CalibrationToSend() const;
  // The calibration stores so far (each one a synchronous commit of the preferences store).
  int CalibrationStores() const { return calibrationStores_; }
  // Messages from the console dropped because their type is unknown or their payload unreadable.
  std::int64_t UnexpectedMessages() const { return unexpectedMessages_; }

  // --- INetworkController ---
  Engine::Event<IConsole*>& OnPresenceUpdated() override { return onPresenceUpdated_; }
  Engine::Event<>& OnDiscoveryCompleted() override { return onDiscoveryCompleted_; }
  Engine::Event<const NetworkMsg&>& OnMessageReceived() override { return onMessageReceived_; }
  Engine::Event<const std::string&, const Color&>& OnAssignMessage() override { return onAssignMessage_; }
  Engine::Event<>& OnMicrophoneOffReceived() override { return onMicrophoneOffReceived_; }
  Engine::Event<>& OnMicrophoneOnReceived() override { return onMicrophoneOnReceived_; }
  Engine::Event<LinkState>& OnConnectionStateChanged() override { return onConnectionStateChanged_; }
  Engine::Event<const TitleStateDescription&>& OnTitleStateChanged() override { return onTitleStateChanged_; }
  Engine::Event<float>& OnFloatReceived() override { return onFloatReceived_; }

  LinkState ConnectionState() const override { return connectionState; }
  // A new value raises OnConnectionStateChanged; the same value raises nothing.
  void ConnectionState(LinkState p_state);
  float Latency() const override { return latency; }
  const TitleStateDescription& CurrentTitle() const override;
  IConsole* PairedConsole() override { return &pairedConsole; }

  void Initialize(const TitleList& p_authorizedTitle) override { (void)p_authorizedTitle; }
  void Discover() override;
  void ResetDiscovery() override;
  void Cancel() override;
  void ConnectToConsole(IConsole* p_console) override;
  void ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) override;
  void Disconnect() override;
  void Shutdown() override {}
  void SendMessage(const NetworkMsg& p_message) override;
  void SendMessageImmediately(const NetworkMsg& p_message) override;
  // Sends the pending window in frames; what the library refuses stays pending. While the
  // link's window is full (packets wait behind it), the audio waits in the backlog instead and
  // is handed over, oldest first, as room appears.
  void SendAudioData(AudioData& p_samples) override;
  // Samples that never left: the oldest of a window longer than nbSampleMax, cut in one call.
  std::int64_t DroppedSamples() const { return droppedSamples_; }
  // The backlog: audio not yet handed to the library, and the samples dropped from it (when
  // full, or older than "audio.max_backlog_ms" when that is set).
  int BacklogSamples() const { return backlog_.Size(); }
  int BacklogMs() const { return backlog_.Size() / (kBacklogRate / 1000); }
  std::int64_t BacklogDroppedSamples() const { return backlog_.Dropped(); }
  // On a link that shows loss (a resend within the last kLossyHandOvers calls of SendAudioData)
  // the audio goes in smaller frames, each in one datagram: a lost datagram then costs one
  // frame, not a fragment of one, and the datagrams that follow it show the gap sooner, so the
  // fast resend comes sooner (docs/performance.md, "The link under loss", has the figures).
  // The console reads any frame size up to audioPaquetSize, so the wire stays the same.
  static constexpr int kLossyHandOvers = 300;
  // AUDIO_DATA frames the library took, every link together, and the samples they carried:
  // not what waits in the backlog, nor what is dropped from it.
  std::int64_t FramesSent() const { return framesSent_; }
  std::int64_t SamplesSent() const { return samplesSent_; }
  // The frame size in sample bytes of the last call (audioPaquetSize on a clean link).
  int FrameBytes() const { return frameBytes_; }
  // The lossy link's frame in samples, at most one datagram's worth: 200 (4 ms) was the best of
  // 100 ... 2048 at 5 % and 20 % loss. A field, so that measurements can try others (2048:
  // as on a clean link).
  int LossyFrameSamples = 200;
  // The backlog's size, allocated once at the first connection: 30 s, or the budget when smaller.
  static constexpr int kBacklogRate = 48000;
  static constexpr int kBacklogSeconds = 30;

  // The link's own progress, which ConnectionState does not show: it says Connected as soon as
  // a connection is asked for. Connecting until the transport reports the console's peer, Up
  // until it goes, then Down with the reason.
  enum class LinkProgress { Down, Connecting, Up };
  // The longest connection code that fits one connect request at the smallest MTU (508 bytes:
  // 13 of header, 4 of the string's length, the code).
  static constexpr std::size_t kLargestConnectionCode = 508 - 13 - 4;
  LinkProgress Link() const { return link_; }
  // Why the link last went down ("the console refused the connection code"); empty before.
  const std::string& LinkDownReason() const { return linkDownReason_; }
  // The screen's term for why the last link went down; empty when there is nothing to add.
  const std::string& LinkDownTerm() const { return linkDownTerm_; }

  void RegisterEncryptorForCode(const std::string& p_code,
                                std::shared_ptr<Haldor::LiteNetNetworking::IEncryptor> p_encryptor);
  bool HasEncryptorForCode(const std::string& p_code) const { return _encryptorsByCode.count(p_code) > 0; }
  // The library's log-sink contract into the engine log; nothing attaches it.
  void WriteNet(Net::NetLogLevel p_level, const std::string& p_text);

 private:
  void OnPeerConnected(const Haldor::LiteNetNetworking::PeerPtr& p_peer, const std::optional<std::string>& p_code);
  void OnPeerDisconnected(const Haldor::LiteNetNetworking::PeerPtr& p_peer);
  void OnNetworkReceive(const Haldor::LiteNetNetworking::PeerPtr& p_peer, Net::NetDataReader& p_reader);
  void OnError(const Net::NetEndPoint& p_endPoint, std::int32_t p_socketErrorCode);
  void Subscribe();
  void Unsubscribe();
  Engine::Routine PingRoutine();
  void PrepareBacklog();
  // The console's peer, looked up once per hand-over (the lookup takes the library's lock).
  std::shared_ptr<Net::NetPeer> ConsolePeer() const;
  static bool LinkHasRoom(const std::shared_ptr<Net::NetPeer>& p_peer);
  bool CanSend() const;
  void SendBacklog(const std::shared_ptr<Net::NetPeer>& p_peer);
  int ChooseFrameBytes(const std::shared_ptr<Net::NetPeer>& p_peer);
  void pingCallback();

  static inline Engine::Ref<LiteNetGameClient> instance;

  std::map<std::string, std::shared_ptr<Haldor::LiteNetNetworking::IEncryptor>> _encryptorsByCode;
  std::vector<std::uint8_t> audioByteBuffer;
  float timePing = 0;
  Engine::RoutineHandle pingCoroutine;
  LinkState connectionState = LinkState::NotInitialized;
  float latency = 0;
  Console pairedConsole;
  bool subscribed_ = false;
  // The pairing carries keys (XB1): nothing may leave before the peer's encryptor is in place.
  bool sealed_ = false;
  std::int64_t droppedSamples_ = 0;
  AudioBacklog backlog_;
  int maxBacklogSamples_ = 0;  // 0: no time budget
  int frameBytes_ = audioPaquetSize;
  std::int64_t framesSent_ = 0;
  std::int64_t samplesSent_ = 0;
  std::uint64_t resentSeen_ = 0;  // the link's resends at the last call
  int lossyCallsLeft_ = 0;        // calls until a link without new resends counts as clean again
  LinkProgress link_ = LinkProgress::Down;
  std::string linkDownReason_;
  // A console may send CALIBRATION_NEW thousands of times a second; each store is a commit.
  void NoteCalibration(float p_value);
  void StoreCalibration(bool p_now);
  static constexpr double kCalibrationStoreInterval = 1.0;
  std::optional<float> pendingCalibration_;
  double lastCalibrationStoreAt_ = -1e9;
  int calibrationStores_ = 0;
  std::int64_t unexpectedMessages_ = 0;
  Engine::LogLimiter receiveLog_;  // lines the console's (or a forger's) messages cause
  std::string linkDownTerm_;

  Engine::Event<IConsole*> onPresenceUpdated_;
  Engine::Event<> onDiscoveryCompleted_;
  Engine::Event<const NetworkMsg&> onMessageReceived_;
  Engine::Event<const std::string&, const Color&> onAssignMessage_;
  Engine::Event<> onMicrophoneOffReceived_;
  Engine::Event<> onMicrophoneOnReceived_;
  Engine::Event<LinkState> onConnectionStateChanged_;
  Engine::Event<const TitleStateDescription&> onTitleStateChanged_;
  Engine::Event<float> onFloatReceived_;
};

}  // namespace Haldor::Network::Client
