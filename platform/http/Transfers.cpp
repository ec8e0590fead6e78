// The shared libcurl multi handle: adds, advances and finishes the exchanges in flight.
#include "platform/http/Transfers.h"

#include <curl/curl.h>

#include <stdexcept>

#include "platform/engine/Time.h"
#include "platform/http/Request.h"

namespace Http::detail {
namespace {

CURLM* Multi(void* p_multi) { return static_cast<CURLM*>(p_multi); }

}  // namespace

std::shared_ptr<Transfers> Transfers::Shared() {
  // Each request holds a share too, so a request that outlives this static still finds it.
  static const std::shared_ptr<Transfers> shared = std::make_shared<Transfers>();
  return shared;
}

Transfers::Transfers() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl initialisation failed");
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("libcurl multi handle unavailable");
}

Transfers::~Transfers() {
  curl_multi_cleanup(Multi(multi_));
  curl_global_cleanup();
}

bool Transfers::Add(Request* p_request) {
  if (curl_multi_add_handle(Multi(multi_), static_cast<CURL*>(p_request->easy_)) != CURLM_OK) return false;
  ++active_;
  return true;
}

void Transfers::Remove(Request* p_request) {
  if (curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(p_request->easy_)) == CURLM_OK && active_ > 0) {
    --active_;
  }
}

void Transfers::Pump() {
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    const CURLcode result = message->data.result;  // NOLINT(cppcoreguidelines-pro-type-union-access): curl's C message
    // Finish removes the handle, which frees the message: read it before.
    if (owner) reinterpret_cast<Request*>(owner)->Finish(static_cast<int>(result));
  }
}

void Transfers::PumpForFrame() {
  const long long frame = Engine::Time::FrameCount();
  if (frame != 0 && frame == lastFrame_) return;
  lastFrame_ = frame;
  Pump();
}

void Transfers::Wait(std::chrono::milliseconds p_timeout) {
  if (active_ == 0) return;
  curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(p_timeout.count()), nullptr);
}

}  // namespace Http::detail
