// Runs the development pairing service until a time limit or Ctrl-C.
#include "cli/PairingServiceCommand.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "cli/Foreground.h"
#include "tools/pairing-service/PairingService.h"

namespace Cli {
namespace {

std::string JoinedFaultNames() {
  std::string names;
  for (const auto name : PairingService::FaultNames()) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace

int RunPairingService(const PairingServiceOptions& p_options) {
  const auto fault = PairingService::ParseFault(p_options.fault);
  if (!fault) {
    std::cerr << "unknown fault \"" << p_options.fault << "\"; one of: " << JoinedFaultNames() << "\n";
    return 2;
  }
  const auto flaw = PairingService::ParseCertificateFlaw(p_options.certificate);
  if (!flaw) {
    std::cerr << "unknown certificate \"" << p_options.certificate << "\"; one of: none, self-signed, expired, wrong-host\n";
    return 2;
  }
  if (p_options.port < 0 || p_options.port > 65535 || p_options.seconds < 0 || !(p_options.pinLifetime > 0)) {
    std::cerr << "--port must be 0..65535, --seconds 0 or more, --pin-lifetime more than 0\n";
    return 2;
  }
  PairingService::ServiceOptions options;
  options.host = p_options.host;
  options.port = p_options.port;
  options.certDir = p_options.certDir;
  options.fault = *fault;
  options.pinLifetimeSeconds = p_options.pinLifetime;
  options.certificateFlaw = *flaw;
  if (p_options.host != "0.0.0.0" && p_options.host != "::") options.certificateHosts.push_back(p_options.host);
  options.log = [](const std::string& p_line) { std::cout << p_line << std::endl; };

  PairingService::Service service(std::move(options));
  std::string error;
  if (!service.Start(&error)) {
    std::cerr << "pairing service: " << error << "\n";
    return 1;
  }
  std::cout << "certificate authority: " << service.CaFile().string() << "\n"
            << "settings for the app: pairing.host = \"" << service.Address() << "\", pairing.ca_file = \""
            << service.CaFile().string() << "\"\n"
            << "fault mode: " << PairingService::FaultName(*fault)
            << ", certificate: " << PairingService::CertificateFlawName(*flaw) << std::endl;

  RunInForeground(p_options.seconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
  service.Stop();
  std::cout << "pairing service stopped" << std::endl;
  return 0;
}

}  // namespace Cli
