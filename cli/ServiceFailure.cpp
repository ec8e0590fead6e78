#include "cli/ServiceFailure.h"

#include <algorithm>
#include <cctype>

#include "cli/ServiceProbe.h"
#include "platform/engine/PrintableText.h"

namespace Cli {
namespace {

bool Says(std::string p_text, std::initializer_list<const char*> p_fragments) {
  std::transform(p_text.begin(), p_text.end(), p_text.begin(),
                 [](unsigned char p_char) { return static_cast<char>(std::tolower(p_char)); });
  return std::any_of(p_fragments.begin(), p_fragments.end(),
                     [&](const char* p_fragment) { return p_text.find(p_fragment) != std::string::npos; });
}

constexpr const char* kStartOne =
    "is it running? Start one with: companion pairing-service --port PORT --cert-dir DIR, then give --service "
    "127.0.0.1:PORT --ca-file DIR/ca.pem (or set pairing.host and pairing.ca_file)";

}  // namespace

ServiceFailure ExplainServiceFailure(const std::string& p_failure, const std::string& p_host) {
  const std::string where = "https://" + p_host;
  if (Says(p_failure,
           {"no alternative certificate subject name", "does not match target host", "certificate subject name"})) {
    return {"the pairing service's certificate is for another host name than " + p_host,
            "give --service (or pairing.host) the name the certificate was made for"};
  }
  if (Says(p_failure, {"certificate has expired", "certificate is not yet valid"})) {
    return {"the pairing service's certificate at " + where + " has expired (or is not valid yet)",
            "the service needs a current certificate; check this machine's clock too"};
  }
  if (Says(p_failure, {"ssl certificate problem", "certificate verify failed", "self-signed", "self signed",
                       "unable to get local issuer"})) {
    return {"the pairing service's certificate at " + where + " is not trusted",
            "pass --ca-file with the authority that signed it (the development service prints its ca.pem), or set "
            "pairing.ca_file"};
  }
  if (Says(p_failure, {"timed out", "timeout"})) {
    return {"the pairing service at " + where + " did not answer in time",
            "is it running, and reachable from here? pairing.timeout sets how long to wait"};
  }
  if (Says(p_failure, {"could not resolve", "resolve host"})) {
    return {"the pairing service's host name in " + p_host + " cannot be resolved",
            "check --service (or pairing.host)"};
  }
  if (Says(p_failure, {"couldn't connect", "connection refused", "failed to connect"}) ||
      !AcceptsConnections(p_host, 1500)) {
    return {"could not reach the pairing service at " + where + ": nothing is answering at " + p_host, kStartOne};
  }
  if (p_failure.empty()) return {"the pairing service at " + where + " could not be used", {}};
  // An HTTP status ("503 Service Unavailable"), or a failure this list does not know.
  const bool status =
      p_failure.size() > 3 && std::isdigit(static_cast<unsigned char>(p_failure[0])) && p_failure[3] == ' ';
  return {"the pairing service at " + where + (status ? " answered " : " failed: ") + Engine::PrintableText(p_failure),
          {}};
}

}  // namespace Cli
