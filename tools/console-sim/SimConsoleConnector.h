// The console side's pairing client as the simulated game uses it: a ConsoleConnector (the
// service's address, the frame loop that runs its requests) whose registration names the
// simulated console's platform and the address phones should connect to, instead of the
// machine's own platform name and first network address.
#pragma once

#include <string>

#include "pairing/ConsoleConnector.h"

namespace ConsoleSim {

class SimConsoleConnector final : public Haldor::Companion::Console::ConsoleConnector {
 public:
  SimConsoleConnector(Engine::Behaviour* p_holder, std::string p_titleId, std::string p_platform,
                      std::string p_localIp);

  // Posts "/consoleconnect"; the answer carries the code and keys, and its message the PIN.
  void Register(Haldor::Companion::CodeRequestCallback p_callback);
  // The Base64 text of "titleId=…&clientVersion=1.0&platform=…&localIp=…", the fields in the
  // order of every console registration.
  std::string PostData() const;

 private:
  std::string titleId_;
  std::string platform_;
  std::string localIp_;
};

}  // namespace ConsoleSim
