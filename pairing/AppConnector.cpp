// The phone's pairing client: URL and PIN form text.
#include "pairing/AppConnector.h"

#include "pairing/Base64.h"
#include "pairing/Constants.h"
#include "platform/engine/Application.h"

namespace Haldor::Companion::App {

AppConnector::AppConnector(Engine::Behaviour* p_holder, std::string p_appId)
    : Connector(p_holder), appId(std::move(p_appId)) {
  // While the base constructor runs, virtual calls do not reach this class, so the send-code URL
  // has to be built here.
  AppConnector::UpdateURLS();
}

void AppConnector::UpdateURLS() {
  // The base call keeps the ping URL in step with the same server endpoint.
  Connector::UpdateURLS();
  sendCodeRequestURL = GetServerEndpoint() + std::string(Constants::APP_REQUEST_CODE_ENDPOINT);
}

void AppConnector::SendCode(const std::string& p_pairingCode, SendCodeCallback p_callback) {
  // Set before sending, so ServiceUsed() is true even when the request later fails.
  serviceUsed_ = true;
  std::string postData = GetPostDataForCompanionConnect(p_pairingCode);
  std::make_shared<WebSendCodeRequest>(this, sendCodeRequestURL, std::move(p_callback), std::move(postData))
      ->SendAsync();
}

std::string AppConnector::GetPostDataForCompanionConnect(const std::string& p_pairingCode) {
  // The buffer is a member reused between calls; without clearing, a second PIN would be appended
  // to the first form text.
  _postDataBuilder.clear();
  _postDataBuilder.append("pairingCode=").append(p_pairingCode);
  _postDataBuilder.append("&companionCode=").append(appId);
  _postDataBuilder.append("&clientVersion=").append(Constants::CLIENT_VERSION);
  _postDataBuilder.append("&platform=").append(Engine::Application::PlatformName());
  // The form text is encoded as a whole, separators included, not value by value.
  return Base64::Base64Utf8Convert(_postDataBuilder);
}

}  // namespace Haldor::Companion::App
