// The request routine and the mapping of failure texts to CompanionErrors.
#include "pairing/WebRequest.h"

#include <algorithm>
#include <cmath>

#include "pairing/Connector.h"
#include "pairing/Constants.h"
#include "pairing/FormEscape.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Settings.h"
#include "platform/http/Request.h"

namespace Haldor::Companion {
namespace {

// A request that never ends would lock the PIN screen: a bad or missing setting falls back to
// the default, never to "no time-out".
std::chrono::milliseconds RequestTimeout() {
  double seconds = Engine::Settings::GetFloat(PairingSettings::TIMEOUT, PairingSettings::DEFAULT_TIMEOUT_SECONDS);
  if (!std::isfinite(seconds) || seconds <= 0) {
    Engine::Log::Warning("pairing.timeout must be a positive number of seconds; using the default");
    seconds = PairingSettings::DEFAULT_TIMEOUT_SECONDS;
  }
  seconds = std::min(seconds, 600.0);
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

}  // namespace

WebRequestBase::WebRequestBase(Connector* p_connector, std::string p_url, std::optional<std::string> p_postData,
                               std::optional<RequestHeaders> p_headers)
    : m_connector(p_connector),
      m_url(std::move(p_url)),
      m_postData(std::move(p_postData)),
      m_headers(std::move(p_headers)) {}

void WebRequestBase::SendAsync() {
  Engine::Behaviour* holder = m_connector ? m_connector->Behaviour() : nullptr;
  std::shared_ptr<WebRequestBase> self = weak_from_this().lock();
  if (holder && self && holder->StartCoroutine(Run(self))) return;
  // Without a frame loop the callback runs now; what it throws is logged, as the routine that
  // runs the other requests does, and never leaves SendAsync.
  try {
    HandleResponseInternal("the pairing request has no active component to run on", "");
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  } catch (...) {
    Engine::Log::Error("the pairing request's callback threw an unknown exception");
  }
}

std::shared_ptr<Http::Request> WebRequestBase::MakeHttpRequest() const {
  Http::Options options;
  options.timeout = RequestTimeout();
  options.extraCaFile = Engine::Settings::GetString(PairingSettings::CA_FILE, "");
  if (!m_postData) return Http::Request::Get(m_url, {}, std::move(options));
  return Http::Request::Post(m_url, EscapeFormData(*m_postData), "application/x-www-form-urlencoded",
                             m_headers.value_or(RequestHeaders{}), std::move(options));
}

Engine::Routine WebRequestBase::Run(std::shared_ptr<WebRequestBase> p_self) {
  std::shared_ptr<Http::Request> exchange = p_self->MakeHttpRequest();
  co_await exchange;
  p_self->HandleResponseInternal(exchange->error(), exchange->text());
}

// The text may carry the server's own reason phrase: printed with its control characters escaped.
void WebRequestBase::ReportFailure(const std::string& p_error) { Engine::Log::Error(Engine::PrintableText(p_error)); }

void WebRequestBase::HandleResponseInternal(const std::string& p_error, const std::string& p_text) {
  CompanionErrors error = CompanionErrors::NoError;
  if (!p_error.empty()) {
    ReportFailure(p_error);
    if (m_connector) m_connector->LastFailure(p_error);
    if (p_error == HaldorCompanionErrors::MAINTENANCE_ERROR)
      error = CompanionErrors::Maintenance;
    else if (p_error == HaldorCompanionErrors::BAD_PARAMETER_ERROR)
      error = CompanionErrors::BadParameter;
    else
      error = CompanionErrors::UnknownError;
  }
  const std::any result = HandleResponse(error, p_text);
  if (PostResponseHandler) PostResponseHandler(result);
}

}  // namespace Haldor::Companion
