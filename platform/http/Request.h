// One HTTPS exchange that never blocks the frame loop. A routine awaits it:
//   auto request = Http::Request::Get(url);
//   co_await request;           // KeepWaiting drives the transfers once per frame
//   if (request->error().empty()) Use(request->text());
// Peer and host verification are always on; redirects may only lead to HTTPS.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Routine.h"

namespace Http {

namespace detail {
class Transfers;
}

struct Options {
  // The whole exchange, connection included; zero means none.
  std::chrono::milliseconds timeout{15000};
  // A certificate authority (PEM) trusted besides the system's, e.g. a development service's.
  std::filesystem::path extraCaFile;
  // A longer answer ends the exchange with a failure instead of filling memory.
  std::size_t maxBodyBytes = std::size_t{1024} * 1024;
  long maxRedirects = 5;
};

using Headers = std::map<std::string, std::string>;

class Request final : public Engine::YieldInstruction {
 public:
  static std::shared_ptr<Request> Get(std::string p_url, Headers p_headers = {}, Options p_options = {});
  // A POST of p_body as it stands, with the given content type.
  static std::shared_ptr<Request> Post(std::string p_url, std::string p_body, std::string p_contentType,
                                       Headers p_headers = {}, Options p_options = {});

  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() override;

  // Starts the exchange (once; awaiting the request calls it).
  void Begin() override;
  // Advances every exchange in flight and tells whether this one is still going. The routine
  // scheduler polls it once per frame, and the transfers advance at most once per frame however
  // many requests poll; code that waits outside the frame loop calls PumpTransfers instead.
  bool KeepWaiting() override;
  // Ends the exchange now with the failure text "aborted".
  void Abort();

  bool isDone() const { return done_; }
  // Empty on success; the transport's description, or "<code> <reason phrase>" for an answer
  // whose status is not 2xx.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  // The body read as UTF-8, whether or not the exchange failed.
  const std::string& text() const { return text_; }
  const std::string& url() const { return url_; }

 private:
  friend class detail::Transfers;
  Request(std::string p_url, std::string p_body, bool p_post, std::string p_contentType, Headers p_headers,
          Options p_options);
  bool Configure();
  void Finish(int p_curlCode);
  void Fail(std::string p_error);
  void Release();
  static std::size_t OnBody(char* p_data, std::size_t p_size, std::size_t p_count, void* p_self);
  static std::size_t OnHeader(char* p_data, std::size_t p_size, std::size_t p_count, void* p_self);
  static int OnSslContext(void* p_curl, void* p_sslContext, void* p_self);

  std::string url_;
  std::string body_;
  bool post_;
  std::string contentType_;
  Headers headers_;
  Options options_;
  void* easy_ = nullptr;                 // CURL*, kept out of the header
  void* headerList_ = nullptr;           // curl_slist*
  std::unique_ptr<char[]> errorBuffer_;  // CURL_ERROR_SIZE bytes while the easy handle lives
  std::shared_ptr<detail::Transfers> transfers_;
  std::string received_;
  std::string serverPhrase_;
  std::string localError_;  // a failure found by this code rather than by the transport
  std::string error_;
  std::string text_;
  long responseCode_ = 0;
  bool started_ = false;
  bool added_ = false;  // on the multi handle
  bool done_ = false;
};

// Advances every exchange in flight now (a frame loop does it through KeepWaiting).
void PumpTransfers();
// Blocks up to p_timeout for network activity of the exchanges in flight: for tools and tests
// that have no frame loop of their own pace. Returns at once when none is in flight.
void WaitForActivity(std::chrono::milliseconds p_timeout);

}  // namespace Http
