// `companion pairing-service`: runs the development pairing service in the foreground.
#pragma once

#include <string>

namespace Cli {

class CommandLine;

struct PairingServiceOptions {
  std::string host = "127.0.0.1";    // --host: address to listen on
  int port = 8443;                   // --port: 0 picks a free port
  std::string certDir;               // --cert-dir: where ca.pem goes (a temporary folder when empty)
  double seconds = 0;                // --seconds: stop after this long; 0 runs until Ctrl-C
  std::string fault = "none";        // --fault: none, maintenance, forbidden, not-found, ...
  double pinLifetime = 300;          // --pin-lifetime: seconds a PIN stays valid
  std::string certificate = "none";  // --certificate: none, self-signed, expired, wrong-host
};

// The command's summary and options, declared on its command line.
void DescribePairingService(CommandLine& p_line, PairingServiceOptions& p_options);

// 0 after a clean stop; 1 when the service cannot start; 2 for a bad option.
int RunPairingService(const PairingServiceOptions& p_options);

}  // namespace Cli
