// Answer handling of the ping, PIN-exchange and PIN-request requests.
#include "pairing/WebRequests.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"

namespace Haldor::Companion {
namespace {

// Rethrowing is how the exception's type is recovered from the pointer. p_error must not be null,
// since std::rethrow_exception requires an exception; both uses pass std::current_exception() from
// inside a catch block.
std::string MessageOf(const std::exception_ptr& p_error) {
  try {
    std::rethrow_exception(p_error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogFailure(const std::string& p_line, const std::exception_ptr& p_error) {
  Engine::Log::Error(p_line + Engine::PrintableText(MessageOf(p_error)));
  Engine::Log::Exception(p_error);
}

// Parses the body; on failure logs "Exception deserializing <kind> response ..." and gives
// nothing with p_failed set.
template <class Response>
std::optional<Response> ParseAnswer(const std::string& p_text, const char* p_kind, bool& p_failed) {
  p_failed = false;
  try {
    std::optional<Response> response = Response::FromJsonText(p_text);
    // Decode runs just for an answer the service marked as successful, and inside the try, so a
    // payload that cannot be decoded counts as a parse failure too. A refused answer is returned
    // undecoded, and no answer at all gives nullopt with p_failed still false.
    if (response && response->success) response->Decode();
    return response;
  } catch (...) {
    LogFailure(std::string("Exception deserializing ") + p_kind + " response ", std::current_exception());
    p_failed = true;
    return std::nullopt;
  }
}

}  // namespace

void WebPingRequest::ReportFailure(const std::string& p_error) {
  if (!log_) return WebRequestBase::ReportFailure(p_error);
  // The flag belongs to the shared log, not to this request: when three pings fail in a row, the
  // first one writes the line and sets it, and the other two return here.
  if (log_->failing) return;
  log_->failing = true;
  Engine::Log::Error(Engine::PrintableText(p_error) +
                     " (the pairing service's ping; not logged again until it answers)");
}

std::any WebPingRequest::HandleResponse(CompanionErrors p_error, const std::string& p_text) {
  // Clearing the flag on the first success re-arms ReportFailure, so a later outage is logged
  // again.
  if (log_ && log_->failing && p_error == CompanionErrors::NoError) {
    log_->failing = false;
    Engine::Log::Info("the pairing service answers its ping again");
  }
  if (m_callback) m_callback(p_error, p_error == CompanionErrors::NoError ? PingResponse::Ok : PingResponse::NotOk);
  return p_text;
}

std::any WebSendCodeRequest::HandleResponse(CompanionErrors p_error, const std::string& p_text) {
  if (!m_callback) return {};
  if (p_error != CompanionErrors::NoError) {
    m_callback(p_error, std::nullopt);  // an exception here goes to the routine, which logs it
    return {};
  }
  bool failed = false;
  const std::optional<CompanionConnectResponse> response =
      ParseAnswer<CompanionConnectResponse>(p_text, "WebSendCodeRequest", failed);
  if (failed) {
    m_callback(CompanionErrors::DeserialisationError, std::nullopt);
    return {};
  }
  try {
    // An empty answer is passed on here as NoError with nullopt, so the callback must check the
    // optional before reading it. If the callback throws, it is called a second time with
    // DeserialisationError, and an exception from that second call leaves this method.
    m_callback(CompanionErrors::NoError, response);
  } catch (...) {
    LogFailure("Exception on WebSendCodeRequest response callback ", std::current_exception());
    m_callback(CompanionErrors::DeserialisationError, std::nullopt);
  }
  if (!response) return {};
  return *response;
}

std::any WebCodeRequestRequest::HandleResponse(CompanionErrors p_error, const std::string& p_text) {
  if (!m_callback) return {};
  if (p_error != CompanionErrors::NoError) {
    // Unlike in WebSendCodeRequest, a throwing callback is caught on the failure path as well, and
    // it is then told DeserialisationError in place of the first error.
    try {
      m_callback(p_error, std::nullopt);
    } catch (...) {
      LogFailure("Exception on WebCodeRequestRequest response callback ", std::current_exception());
      m_callback(CompanionErrors::DeserialisationError, std::nullopt);
    }
    return {};
  }
  bool failed = false;
  const std::optional<ConsoleConnectResponse> response =
      ParseAnswer<ConsoleConnectResponse>(p_text, "WebCodeRequestRequest", failed);
  if (failed) {
    m_callback(CompanionErrors::DeserialisationError, std::nullopt);
    return {};
  }
  if (!response) return {};  // an empty answer reaches no one
  try {
    m_callback(CompanionErrors::NoError, response);
  } catch (...) {
    LogFailure("Exception on WebCodeRequestRequest response callback ", std::current_exception());
    m_callback(CompanionErrors::DeserialisationError, std::nullopt);
  }
  return *response;
}

}  // namespace Haldor::Companion
