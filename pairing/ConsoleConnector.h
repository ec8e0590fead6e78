// The console side's pairing client, kept with the shared pairing code (the phone app never
// creates one): registers a game with the service, which issues its PIN and keys.
#pragma once

#include <string>
#include <vector>

#include "pairing/Connector.h"

namespace Haldor::Companion::Console {

class ConsoleConnector : public Connector {
 public:
  ConsoleConnector(Engine::Behaviour* p_holder, std::string p_titleId);

  void UpdateURLS() override;
  // Posts the game's registration to "/consoleconnect". p_args is not used.
  void RequestCode(CodeRequestCallback p_callback, const std::vector<std::string>& p_args = {});
  // The Base64 text of "titleId=<id>&clientVersion=1.0&platform=<name>&localIp=<IPv4>".
  std::string GetPostDataForConsoleConnect(const std::vector<std::string>& p_args = {});

  const std::string& CodeRequestURL() const { return codeRequestURL; }

 protected:
  // A hook for platform fields; adds nothing, and nothing calls it.
  virtual void GetPlatformSpecificPostData(std::string& p_builder, const std::vector<std::string>& p_args);

 private:
  std::string _postDataBuilder;
  std::string codeRequestURL;
  std::string titleId;
};

}  // namespace Haldor::Companion::Console
