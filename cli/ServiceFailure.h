// A failed request to the pairing service in the user's words: libcurl's description ("SSL
// certificate problem: unable to get local issuer certificate") becomes what is wrong and what
// to do about it, for the error line and its hint.
#pragma once

#include <string>

namespace Cli {

struct ServiceFailure {
  std::string message;  // "the pairing service's certificate at https://HOST is not trusted"
  std::string hint;     // "pass --ca-file ... or set pairing.ca_file"
};

// p_failure: the request's failure text (Connector::LastFailure); p_host: "HOST:PORT" as the
// pairing.host setting gives it. Probes p_host when the text does not say enough.
ServiceFailure ExplainServiceFailure(const std::string& p_failure, const std::string& p_host);

}  // namespace Cli
