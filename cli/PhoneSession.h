// The phone's side of a session without its screens: the transport, the game client, the
// facade and the microphone capture, plus the in-game screen's part (capture on MIC_ON, stop on
// MIC_OFF, every batch of samples handed to the link). Used by `companion stream` and the demo.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GlobalTypes.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogLimiter.h"
#include "transport/LiteNetClient.h"

namespace Haldor::Companion {
class CompanionConnectResponse;
}

namespace Cli {

// The console a phone selects for a pairing's platform text: "XB1", "PS4", "PS5" or "Switch".
std::optional<::Console> ConsoleOfPlatform(std::string_view p_platform);

class PhoneSession {
 public:
  struct Stats {
    long long framesSent = 0;
    long long samplesSent = 0;     // handed to the library: not what waits in the backlog, nor what it dropped
    long long samplesDropped = 0;  // never sent: cut past nbSampleMax, or wrapped over in the capture's ring
    // Of the samples handed over, those whose frames the console acknowledged (as far as the
    // link's acknowledgements tell; a link lost mid-stream leaves the rest unconfirmed).
    long long samplesAcknowledged = 0;
    int micOn = 0;
    int micOff = 0;
    std::vector<std::string> assignments;
    bool linkUp = false;
    bool linkDown = false;
    std::string linkDownReason;      // "the console refused the connection code", ...
    long long messagesReceived = 0;  // messages from the console the phone could read (opened, on XB1)
    bool consoleClosed = false;      // the link went down because the console ended it (the song's end)
  };

  // Builds the phone's objects in the current runtime; p_consolePort is the game's LAN port.
  explicit PhoneSession(int p_consolePort);
  ~PhoneSession();
  PhoneSession(const PhoneSession&) = delete;
  PhoneSession& operator=(const PhoneSession&) = delete;

  // "tone" (the capture's test tone), "file:PATH" (a WAV file played as the microphone, looping),
  // "default" or "sdl" (the machine's microphone) or "none". False, with an error line, for
  // anything else.
  bool UseMicrophone(const std::string& p_choice);
  void Connect(const Haldor::Companion::CompanionConnectResponse& p_pairing, ::Console p_console);
  void Disconnect();
  // The game's LAN port for the next Connect.
  void ConsolePort(int p_port);
  // Clears linkUp and linkDown before another Connect.
  void ForgetLink();
  // Reads the link's acknowledgements into stats().samplesAcknowledged; once a frame, while
  // the link is up (they are gone with it).
  void CountAcknowledged();

  const Stats& stats() const { return stats_; }
  // Writes the counts of the console's command lines held back by their limit.
  void FlushCommandLines() { commandLines_.Flush(); }
  // Keeps a copy of every sample handed to the link, as the link carries it (after the capture's
  // automatic gain), room reserved for about p_seconds at 48 kHz. For checking a recording.
  void KeepSentSamples(double p_seconds);
  const std::vector<std::int16_t>& SentSamples() const { return sent_; }
  // The RMS level (0 … 1) of the loudest batch sent since the last call.
  float TakeLevel();
  // Where step lines go ("link up", "ASSIGN P1 ...", "MIC_ON" ...); silent when empty.
  std::function<void(const std::string&)> print;

  Haldor::LiteNetNetworking::LiteNetClient* transport = nullptr;
  Haldor::Network::Client::LiteNetGameClient* game = nullptr;
  MicrophoneSmartphoneManager* microphone = nullptr;

 private:
  void Say(const std::string& p_line) const;
  // The console's commands can be repeated (or forged, on a clear link) thousands of times a
  // second: their lines are limited per kind, the first in full, then a count every 5 s.
  void SayCommand(std::string_view p_kind, const std::string& p_line);
  void OnSamples(AudioData& p_samples);
  void KeepSent(const AudioData& p_samples, int p_count);

  // The link's reliable packets sent once the samples up to samplesLeft had left: when that
  // many are acknowledged, so are those samples. A ring of fixed size (no allocation per batch);
  // when full, the oldest mark goes and the count only lags.
  struct AckMark {
    std::uint64_t reliableSent = 0;
    long long samplesLeft = 0;
  };
  void MarkSent();
  std::array<AckMark, 512> marks_{};
  std::size_t marksStart_ = 0;
  std::size_t marksCount_ = 0;

  Haldor::LiteNetNetworking::LiteNetClientConfig* config_ = nullptr;
  Stats stats_;
  bool keepSent_ = false;
  std::vector<std::int16_t> sent_;
  float level_ = 0;
  Engine::LogLimiter commandLines_{
      5.0, {}, [this](Engine::LogLevel, std::string_view p_line) { Say(std::string(p_line)); }};
  template <class... Args>
  using PeerSubscription = Engine::Subscription<const Haldor::LiteNetNetworking::PeerPtr&, Args...>;
  Engine::Ref<Engine::GameObject> phoneObject_;
  Engine::Subscription<AudioData&> samples_;
  PeerSubscription<const std::optional<std::string>&> connected_;
  PeerSubscription<Net::NetDataReader&> received_;
  PeerSubscription<> disconnected_;
  Engine::Subscription<> micOn_;
  Engine::Subscription<> micOff_;
  Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&> assign_;
};

}  // namespace Cli
