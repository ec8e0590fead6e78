// The phone's pairing client: exchanges the PIN the game shows for the pairing answer.
#pragma once

#include <string>

#include "pairing/Connector.h"

namespace Haldor::Companion::App {

class AppConnector : public Connector {
 public:
  AppConnector(Engine::Behaviour* p_holder, std::string p_appId);

  void UpdateURLS() override;
  // Posts the PIN to "/companionconnect"; the callback gets the outcome on a later frame.
  void SendCode(const std::string& p_pairingCode, SendCodeCallback p_callback);
  // The Base64 text of "pairingCode=<PIN>&companionCode=<appId>&clientVersion=1.0&platform=<name>".
  std::string GetPostDataForCompanionConnect(const std::string& p_pairingCode);

  const std::string& SendCodeRequestURL() const { return sendCodeRequestURL; }
  const std::string& AppId() const { return appId; }

 private:
  std::string _postDataBuilder;
  std::string sendCodeRequestURL;
  const std::string appId;
};

}  // namespace Haldor::Companion::App
