// The console-game simulator: the console's side of the link, built from the system's own
// pieces. It listens on a port with a LiteNetServer, admits phones whose request carries its
// connection code (AuthorizedCodeRequestControl, ClientNumberRequestControl), seals each phone's
// link with an AES256AuthEncryptor when it plays an XB1 console, sends ASSIGN, CALIBRATION_NEW,
// MIC_ON and MIC_OFF on a schedule, and records what every phone sends (AUDIO_DATA, PAUSE,
// RESUME, CALIBRATION_SAVED). Without a code it first registers with the pairing service, which
// issues the code, the keys and the PIN the user types on the phone.
//
// It lives in the current Engine::Runtime (tests and the demo run the phone in the same one):
// its scene object is kept across scene loads and does its work in the frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Outcome.h"
#include "tools/console-sim/ConsoleReport.h"
#include "tools/console-sim/ConsoleSimOptions.h"

namespace Engine {
class GameObject;
}
namespace Net {
class NetDataReader;
class NetPeer;
}  // namespace Net
namespace Haldor::Companion {
class ConsoleConnectResponse;
enum class CompanionErrors : std::int32_t;
}  // namespace Haldor::Companion
namespace Haldor::LiteNetNetworking {
class LiteNetServer;
class LiteNetServerConfig;
}  // namespace Haldor::LiteNetNetworking

namespace ConsoleSim {

class CountingControl;
class SimConsoleConnector;
class SimulatorDriver;

class ConsoleSimulator {
 public:
  enum class State {
    Idle,         // not started
    Registering,  // listening, waiting for the pairing service's answer; admits nobody yet
    Listening,    // admitting phones with the code
    Failed,       // see FailureReason()
    Stopped,
  };

  // Needs a current Engine::Runtime; creates its scene object at once.
  explicit ConsoleSimulator(ConsoleSimOptions p_options);
  ~ConsoleSimulator();
  ConsoleSimulator(const ConsoleSimulator&) = delete;
  ConsoleSimulator& operator=(const ConsoleSimulator&) = delete;

  // Checks the options, listens on the port and, in pairing-service mode, sends the
  // registration (its answer arrives on a later frame). False with a reason when the options
  // are bad or the port cannot be bound.
  Engine::Outcome Start();
  // Stops listening; every phone is disconnected. What was recorded stays for the report.
  void Stop();

  State CurrentState() const { return state_; }
  const std::string& FailureReason() const { return failure_; }
  // The failure text of the last request to the pairing service that failed; empty when none did.
  std::string ServiceFailureText() const;
  // The PIN to type on the phone, once the pairing service has answered; a PIN that lapses
  // unused is asked anew, and PinsIssued() counts them.
  const std::optional<std::string>& Pin() const { return pin_; }
  int PinsIssued() const { return pinsIssued_; }
  // The port it listens on (the bound one when the options asked for any port); 0 before Start.
  int Port() const;
  int ConnectedPhones() const;
  // The code and keys (Base64; empty on a link in clear) it admits phones with, once it admits
  // them: what it needs to come back later as the same console, with the same code mode options.
  struct Admission {
    std::string code;
    std::string encKey;
    std::string authKey;
  };
  std::optional<Admission> Admitted() const;

  // Sends MIC_OFF to every phone whose microphone is on: "the end of the song".
  void SendMicOffToAll();

  ConsoleReport Report() const;
  // The samples of phone p_phone (1-based, as in the report), or nullptr.
  const std::vector<std::int16_t>* Samples(int p_phone) const;
  // One WAV per phone ("phone-1.wav", ...) and "report.json" into p_dir (created when missing).
  Engine::Outcome WriteReport(const std::filesystem::path& p_dir) const;

  Haldor::LiteNetNetworking::LiteNetServer* Server() const;

 private:
  struct Session;
  friend class SimulatorDriver;

  Engine::Outcome CheckOptions() const;
  void Admit(const std::string& p_code, std::vector<std::uint8_t> p_encKey, std::vector<std::uint8_t> p_authKey);
  void OnRegistered(Haldor::Companion::CompanionErrors p_error,
                    const std::optional<Haldor::Companion::ConsoleConnectResponse>& p_response);
  void Fail(std::string p_reason);
  void Register();
  // An unused PIN that lapsed: the service is asked for another while phones stay admitted.
  void RenewLapsedPin(double p_now);

  void OnConnectedPeer(const std::shared_ptr<Net::NetPeer>& p_peer, const std::optional<std::string>& p_code);
  void OnDisconnectedPeer(const std::shared_ptr<Net::NetPeer>& p_peer);
  void OnReceive(const std::shared_ptr<Net::NetPeer>& p_peer, Net::NetDataReader& p_reader);
  void OnAudioFrame(Session& p_session, Net::NetDataReader& p_reader, double p_now);
  Session* Find(const std::shared_ptr<Net::NetPeer>& p_peer) const;
  int FreeSeat() const;

  // The per-frame work: registration time-out, each phone's schedule, progress lines.
  void Tick();
  void RunSchedule(Session& p_session, double p_now);
  void SendAssign(Session& p_session, double p_now);
  bool SendMicrophone(Session& p_session, bool p_on, double p_now);
  void ReportProgress(Session& p_session, double p_now);
  void Say(const std::string& p_line) const;

  ConsoleSimOptions options_;
  State state_ = State::Idle;
  std::string failure_;
  std::optional<std::string> pin_;
  int pinsIssued_ = 0;
  double pinIssuedAt_ = 0;
  std::size_t sessionsAtPin_ = 0;  // phones seen when the PIN came: one more has used it
  bool renewing_ = false;
  std::string code_;
  std::vector<std::uint8_t> encKey_;
  std::vector<std::uint8_t> authKey_;
  double registrationDeadline_ = 0;

  Engine::Ref<Engine::GameObject> object_;
  Engine::Ref<Haldor::LiteNetNetworking::LiteNetServer> server_;
  Engine::Ref<SimulatorDriver> driver_;
  std::unique_ptr<Haldor::LiteNetNetworking::LiteNetServerConfig> config_;
  std::unique_ptr<SimConsoleConnector> connector_;
  std::unique_ptr<CountingControl> codeControl_;
  std::unique_ptr<CountingControl> seatControl_;
  std::uint64_t keyRefusalsSeen_ = 0;  // wrong codes the library refused on arrival
  int boundPort_ = 0;

  std::vector<std::unique_ptr<Session>> sessions_;
  std::vector<std::int16_t> frameScratch_;  // reused for every AUDIO_DATA frame
};

}  // namespace ConsoleSim
