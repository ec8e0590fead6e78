// One asynchronous call of the pairing service: built by a pairing client, started with
// SendAsync, answered through the caller's callback on a later frame, then discarded. Create
// requests with std::make_shared: the routine that runs one keeps it alive.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pairing/CompanionErrors.h"
#include "platform/engine/Routine.h"

namespace Http {
class Request;
}

namespace Haldor::Companion {

class Connector;
using RequestHeaders = std::map<std::string, std::string>;

// What every request kind shares: the HTTP exchange and the mapping of its failure text.
class WebRequestBase : public std::enable_shared_from_this<WebRequestBase> {
 public:
  virtual ~WebRequestBase() = default;
  WebRequestBase(const WebRequestBase&) = delete;
  WebRequestBase& operator=(const WebRequestBase&) = delete;

  // Called after the answer was handled, with what HandleResponse returned.
  std::function<void(const std::any&)> PostResponseHandler;

  // Starts the exchange on the routines of the client's component and returns at once. When no
  // active component can run it, the failure goes to the callback at once as UnknownError; an
  // exception from the callback is logged, never thrown from here.
  void SendAsync();

  // p_error: the failure text (empty on success); p_text: the body text.
  void HandleResponseInternal(const std::string& p_error, const std::string& p_text);

  const std::string& Url() const { return m_url; }

  // Whether a request's failures are still worth a line: a ping that keeps failing logs once.
  struct FailureLog {
    bool failing = false;
  };
  const std::optional<std::string>& PostData() const { return m_postData; }

 protected:
  WebRequestBase(Connector* p_connector, std::string p_url, std::optional<std::string> p_postData,
                 std::optional<RequestHeaders> p_headers);
  virtual std::any HandleResponse(CompanionErrors p_error, const std::string& p_text) = 0;
  // The failure text's error line; a request kind may hold back repeats.
  virtual void ReportFailure(const std::string& p_error);

  Connector* m_connector;
  std::string m_url;
  std::optional<std::string> m_postData;    // none: a GET request
  std::optional<RequestHeaders> m_headers;  // only sent with post data

 private:
  std::shared_ptr<Http::Request> MakeHttpRequest() const;
  static Engine::Routine Run(std::shared_ptr<WebRequestBase> p_self);
};

template <class T>
class WebRequest : public WebRequestBase {
 protected:
  WebRequest(Connector* p_connector, std::string p_url, T p_callback, std::optional<std::string> p_postData,
             std::optional<RequestHeaders> p_headers)
      : WebRequestBase(p_connector, std::move(p_url), std::move(p_postData), std::move(p_headers)),
        m_callback(std::move(p_callback)) {}

  T m_callback;
};

}  // namespace Haldor::Companion
