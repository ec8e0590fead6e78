// Runs the development pairing service until a time limit or Ctrl-C.
#include "cli/PairingServiceCommand.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Foreground.h"
#include "platform/engine/Settings.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

std::string JoinedFaultNames() {
  std::string names;
  for (const auto name : PairingService::FaultNames()) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace

// Blocks until the service has stopped. The options are checked before the service object exists,
// so a usage error returns with nothing started; a service that cannot start gives kFailed
// instead.
int RunPairingService(const PairingServiceOptions& p_options) {
  const auto fault = PairingService::ParseFault(p_options.fault);
  if (!fault) return Fail(kUsageError, "--fault: " + p_options.fault + " is not a fault: " + JoinedFaultNames());
  const auto flaw = PairingService::ParseCertificateFlaw(p_options.certificate);
  if (!flaw) {
    return Fail(kUsageError, "--certificate: " + p_options.certificate +
                                 " is not a certificate flaw: none, self-signed, expired, wrong-host");
  }
  // The negated comparison also turns down a lifetime that is not a number, which "<= 0" would let
  // through. Port 0 passes, since it asks for a free port.
  if (p_options.port < 0 || p_options.port > 65535 || p_options.seconds < 0 || !(p_options.pinLifetime > 0)) {
    return Fail(kUsageError, "--port must be 0..65535, --seconds 0 or more, --pin-lifetime more than 0");
  }
  PairingService::ServiceOptions options;
  options.host = p_options.host;
  options.port = p_options.port;
  options.certDir = p_options.certDir;
  options.fault = *fault;
  options.pinLifetimeSeconds = p_options.pinLifetime;
  options.certificateFlaw = *flaw;
  // The two wildcard addresses mean "listen on every interface" and are not names a client
  // connects to, so only a specific host is added to the certificate's hosts.
  if (p_options.host != "0.0.0.0" && p_options.host != "::") options.certificateHosts.push_back(p_options.host);
  // std::endl flushes each line, so the log can be followed live even through a pipe.
  options.log = [](const std::string& p_line) { std::cout << Stamp() << p_line << std::endl; };

  PairingService::Service service(std::move(options));
  // The settings block below is printed only after a successful start, so nobody is told to paste
  // settings for a service that never came up.
  if (const Engine::Outcome started = service.Start(); !started) {
    return Fail(kFailed, "the pairing service did not start: " + started.reason());
  }
  // What points the app at this service: a block to paste into the settings file.
  std::cout << "certificate authority: " << service.CaFile().string() << "\n"
            << "for the app, the settings pairing.host and pairing.ca_file: paste into "
            << Engine::Settings::DefaultPath().string() << " (or pass --service " << service.Address() << " --ca-file "
            << service.CaFile().string() << "):\n\n"
            << "[pairing]\n"
            << "host = \"" << service.Address() << "\"\n"
            << "ca_file = \"" << service.CaFile().string() << "\"\n\n"
            << "fault mode: " << PairingService::FaultName(*fault)
            << ", certificate: " << PairingService::CertificateFlawName(*flaw) << std::endl;

  // Requests are not handled by this loop; it only keeps the process alive. The 50 ms sleep stops
  // it from spinning and bounds how late the time limit or Ctrl-C is noticed.
  RunInForeground(p_options.seconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
  service.Stop();
  std::cout << Stamp() << "pairing service stopped" << std::endl;
  return kSucceeded;
}

// The numeric ranges are declared here, while fault and certificate are plain text whose names
// RunPairingService checks. Both help texts list those names by hand, so a new name must be added
// here too; the error for a wrong fault builds its list from FaultNames.
void DescribePairingService(CommandLine& p_line, PairingServiceOptions& p_options) {
  p_line.Summary("Run the development pairing service (HTTPS, its own certificate authority)")
      .Text("--host", p_options.host, "Address to listen on")
      .Whole("--port", p_options.port, 0, 65535, "Port to listen on; 0 picks a free one")
      .Text("--cert-dir", p_options.certDir,
            "Folder for the generated ca.pem that clients must trust (default: a temporary folder)")
      .Number("--seconds", p_options.seconds, 0.0, 86400.0, "Stop after this long; 0 runs until Ctrl-C")
      .Text("--fault", p_options.fault,
            "Answer every request with a fault: none, maintenance, forbidden, not-found, server-error, empty-body, "
            "malformed-json, bad-base64-result, bad-json-result, no-answer, redirect-to-http")
      .Text("--certificate", p_options.certificate,
            "Serve a certificate clients must refuse: none, self-signed, expired, wrong-host")
      .Number("--pin-lifetime", p_options.pinLifetime, 1.0, 86400.0, "Seconds a PIN stays valid");
}

}  // namespace Cli
