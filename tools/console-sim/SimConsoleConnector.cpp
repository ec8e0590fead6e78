// The simulated game's registration with the pairing service.
#include "tools/console-sim/SimConsoleConnector.h"

#include <memory>

#include "pairing/Base64.h"
#include "pairing/Constants.h"
#include "pairing/WebRequests.h"

namespace ConsoleSim {

// The base class is initialised first and is given p_titleId while it still holds its text; only
// afterwards is the parameter moved into titleId_.
SimConsoleConnector::SimConsoleConnector(Engine::Behaviour* p_holder, std::string p_titleId, std::string p_platform,
                                         std::string p_localIp)
    : ConsoleConnector(p_holder, p_titleId),
      titleId_(std::move(p_titleId)),
      platform_(std::move(p_platform)),
      localIp_(std::move(p_localIp)) {}

// Values are appended as they are, without escaping, so an "&" inside one would start a new field
// for the reader of the form.
std::string SimConsoleConnector::PostData() const {
  std::string form;
  form.append("titleId=").append(titleId_);
  form.append("&clientVersion=").append(Haldor::Companion::Constants::CLIENT_VERSION);
  form.append("&platform=").append(platform_);
  form.append("&localIp=").append(localIp_);
  return Haldor::Companion::Base64::Base64Utf8Convert(form);
}

// The body is built during this call from fields that are set only in the constructor.
void SimConsoleConnector::Register(Haldor::Companion::CodeRequestCallback p_callback) {
  std::make_shared<Haldor::Companion::WebCodeRequestRequest>(this, CodeRequestURL(), std::move(p_callback), PostData())
      ->SendAsync();
}

}  // namespace ConsoleSim
