// The process's one libcurl multi handle and the exchanges in flight on it (main thread only).
#pragma once

#include <chrono>
#include <memory>

namespace Http {
class Request;
}

namespace Http::detail {

class Transfers {
 public:
  static std::shared_ptr<Transfers> Shared();
  Transfers();
  ~Transfers();
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  bool Add(Request* p_request);
  void Remove(Request* p_request);
  // Advances the transfers and finishes those that ended.
  void Pump();
  // Pump, at most once per engine frame (always when no frame loop runs).
  void PumpForFrame();
  void Wait(std::chrono::milliseconds p_timeout);

 private:
  void* multi_;  // CURLM*, kept out of the header
  long long lastFrame_ = -1;
  int active_ = 0;
};

}  // namespace Http::detail
