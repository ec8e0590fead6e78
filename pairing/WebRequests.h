// The three request kinds of the pairing service: ping, PIN exchange (phone side) and PIN
// request (console side).
#pragma once

#include <functional>
#include <optional>

#include "pairing/Responses.h"
#include "pairing/WebRequest.h"

namespace Haldor::Companion {

using PingCallback = std::function<void(CompanionErrors, PingResponse)>;
using SendCodeCallback = std::function<void(CompanionErrors, const std::optional<CompanionConnectResponse>&)>;
using CodeRequestCallback = std::function<void(CompanionErrors, const std::optional<ConsoleConnectResponse>&)>;

// GET "/ping": Ok exactly when the exchange succeeded; the body is not read.
class WebPingRequest final : public WebRequest<PingCallback> {
 public:
  WebPingRequest(Connector* p_connector, std::string p_url, PingCallback p_callback,
                 std::optional<std::string> p_postData = std::nullopt,
                 std::optional<RequestHeaders> p_headers = std::nullopt)
      : WebRequest(p_connector, std::move(p_url), std::move(p_callback), std::move(p_postData), std::move(p_headers)) {}

  // Shared by the pings of one client: a failure is logged when the previous ping answered, and
  // the first answer after failures says so.
  void ShareFailureLog(std::shared_ptr<FailureLog> p_log) { log_ = std::move(p_log); }

 protected:
  // Returns the body text.
  std::any HandleResponse(CompanionErrors p_error, const std::string& p_text) override;
  void ReportFailure(const std::string& p_error) override;

 private:
  std::shared_ptr<FailureLog> log_;
};

// POST "/companionconnect": the pairing answer, decoded when the service accepted the PIN.
class WebSendCodeRequest final : public WebRequest<SendCodeCallback> {
 public:
  WebSendCodeRequest(Connector* p_connector, std::string p_url, SendCodeCallback p_callback,
                     std::optional<std::string> p_postData, std::optional<RequestHeaders> p_headers = std::nullopt)
      : WebRequest(p_connector, std::move(p_url), std::move(p_callback), std::move(p_postData), std::move(p_headers)) {}

 protected:
  // Returns the CompanionConnectResponse, or an empty std::any for none.
  std::any HandleResponse(CompanionErrors p_error, const std::string& p_text) override;
};

// POST "/consoleconnect": the registration answer of a game.
class WebCodeRequestRequest final : public WebRequest<CodeRequestCallback> {
 public:
  WebCodeRequestRequest(Connector* p_connector, std::string p_url, CodeRequestCallback p_callback,
                        std::optional<std::string> p_postData, std::optional<RequestHeaders> p_headers = std::nullopt)
      : WebRequest(p_connector, std::move(p_url), std::move(p_callback), std::move(p_postData), std::move(p_headers)) {}

 protected:
  // Returns the ConsoleConnectResponse, or an empty std::any for none.
  std::any HandleResponse(CompanionErrors p_error, const std::string& p_text) override;
};

}  // namespace Haldor::Companion
