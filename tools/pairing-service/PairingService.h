// The development pairing service over HTTPS, with its own throw-away certificate authority:
//   GET  /ping              -> 200 "pong"
//   POST /consoleconnect    registers a game and issues its PIN, connection code, keys and seed
//   POST /companionconnect  exchanges a live PIN (once) for the pairing answer
// Tests run it in-process on an ephemeral loopback port; `companion pairing-service` runs it
// for a demo. Fault modes make every endpoint answer like a failing service would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Outcome.h"
#include "tools/pairing-service/DevCertificates.h"
#include "tools/pairing-service/Registry.h"

namespace PairingService {

enum class Fault {
  None,
  Maintenance,      // 503
  Forbidden,        // 403
  NotFound,         // 404
  ServerError,      // 500
  EmptyBody,        // 200 with no body
  MalformedJson,    // 200 with a cut-off JSON text
  BadBase64Result,  // 200, success true, "result" not Base64
  BadJsonResult,    // 200, success true, "result" the Base64 of something that is not JSON
  NoAnswer,         // the connection stays open and nothing is sent
  RedirectToHttp,   // 302 to the same path over plain HTTP
};

// "none", "maintenance", "forbidden", "not-found", "server-error", "empty-body", "malformed-json",
// "bad-base64-result", "bad-json-result", "no-answer", "redirect-to-http".
std::string_view FaultName(Fault p_fault);
std::optional<Fault> ParseFault(std::string_view p_name);
std::vector<std::string_view> FaultNames();

// The registration answer's "message" tells the console its PIN: "PIN 1234".
std::string PinMessage(std::string_view p_pin);
std::optional<std::string> PinFromMessage(std::string_view p_message);

struct ServiceOptions {
  std::string host = "127.0.0.1";  // address to listen on
  int port = 0;                    // 0: an ephemeral port
  // Where "ca.pem" is written; a new temporary folder (removed with the service) when empty.
  std::filesystem::path certDir;
  double pinLifetimeSeconds = 300;
  Fault fault = Fault::None;
  // Names or addresses the certificate covers besides localhost, 127.0.0.1 and ::1.
  std::vector<std::string> certificateHosts;
  // A server certificate that clients must refuse (the authority in ca.pem stays the same).
  CertificateFlaw certificateFlaw = CertificateFlaw::None;
  // One line per event, for the command line; never carries a PIN, code or key.
  std::function<void(const std::string&)> log;
};

// What the service saw of the last request to a path.
struct SeenRequest {
  std::string method;
  std::string body;
  std::string contentType;
  int count = 0;
};

class Service {
 public:
  explicit Service(ServiceOptions p_options = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Generates the certificates, writes the authority's, binds and serves on its own threads.
  // False with a reason when any step fails.
  Engine::Outcome Start();
  void Stop();
  bool IsRunning() const;

  int Port() const;
  // "<host>:<port>", what a client puts after "https://" (the pairing.host setting).
  std::string Address() const;
  const std::filesystem::path& CaFile() const;

  void SetFault(Fault p_fault);
  Fault CurrentFault() const;
  // Registers a game directly (what POST /consoleconnect does) and tells the test its PIN.
  std::optional<IssuedPairing> RegisterGame(GameRegistration p_game);
  // Moves the service's clock on, so that a test can expire PINs without waiting.
  void AdvanceClock(double p_seconds);
  SeenRequest Seen(std::string_view p_path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace PairingService
