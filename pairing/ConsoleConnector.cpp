// The console-side pairing client: URL and registration form text.
#include "pairing/ConsoleConnector.h"

#include "pairing/Base64.h"
#include "pairing/Constants.h"
#include "pairing/IPManager.h"
#include "platform/engine/Application.h"

namespace Haldor::Companion::Console {

// Builds the registration request that a game sends to the pairing service. Construction fixes the
// request address; RequestCode then packs title id, client version, platform name and the last
// listed IPv4 address into Base64 text and hands it, with the callback, to a request that runs on
// its own.
ConsoleConnector::ConsoleConnector(Engine::Behaviour* p_holder, std::string p_titleId)
    : Connector(p_holder), titleId(std::move(p_titleId)) {
  // While the base constructor runs, virtual calls cannot reach this override, so without this
  // call codeRequestURL would stay empty.
  ConsoleConnector::UpdateURLS();
}

void ConsoleConnector::UpdateURLS() {
  Connector::UpdateURLS();
  codeRequestURL = GetServerEndpoint() + std::string(Constants::CONSOLE_REQUEST_CODE_ENDPOINT);
}

void ConsoleConnector::RequestCode(CodeRequestCallback p_callback, const std::vector<std::string>& p_args) {
  std::string postData = GetPostDataForConsoleConnect(p_args);
  std::make_shared<WebCodeRequestRequest>(this, codeRequestURL, std::move(p_callback), std::move(postData))
      ->SendAsync();
}

std::string ConsoleConnector::GetPostDataForConsoleConnect(const std::vector<std::string>& p_args) {
  (void)p_args;
  // The builder is a member shared by all calls; uncleared, it would put the previous form in
  // front of the new one.
  _postDataBuilder.clear();
  _postDataBuilder.append("titleId=").append(titleId);
  _postDataBuilder.append("&clientVersion=").append(Constants::CLIENT_VERSION);
  _postDataBuilder.append("&platform=").append(Engine::Application::PlatformName());
  _postDataBuilder.append("&localIp=").append(IPManager::GetIP(IPManager::ADDRESSFAM::IPv4));
  return Base64::Base64Utf8Convert(_postDataBuilder);
}

void ConsoleConnector::GetPlatformSpecificPostData(std::string& p_builder, const std::vector<std::string>& p_args) {
  (void)p_builder;
  (void)p_args;
}

}  // namespace Haldor::Companion::Console
