// An HTTPS server on loopback for the HTTP client's tests: throw-away certificates, an ephemeral
// port, handlers the test installs, and a gate that holds answers until the test opens it.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/TestRuntime.h"
#include "tools/pairing-service/DevCertificates.h"

namespace Testing {

class TlsServer {
 public:
  explicit TlsServer(std::string p_host = "127.0.0.1")
      : host_(std::move(p_host)),
        certificates_(PairingService::DevCertificates::Generate()),
        server_(certificates_.ServerCertificate(), certificates_.ServerKey()) {
    caFile_ = dir_ / "ca.pem";
    certificates_.WriteCaFile(caFile_);
    server_.set_keep_alive_max_count(1);
  }
  ~TlsServer() {
    OpenGate();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::SSLServer& server() { return server_; }
  // Listens on an ephemeral port and returns once the loop runs.
  bool Start() {
    port_ = server_.bind_to_any_port(host_);
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_.is_running();
  }
  std::string Url(const std::string& p_path) const { return "https://" + host_ + ":" + std::to_string(port_) + p_path; }
  int port() const { return port_; }
  const std::filesystem::path& caFile() const { return caFile_; }

  // Handlers call WaitAtGate() to hold their answer; the test (or the destructor) opens it.
  void WaitAtGate() {
    std::unique_lock lock(mutex_);
    gateSignal_.wait_for(lock, std::chrono::seconds(20), [this] { return gateOpen_; });
  }
  void OpenGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    gateSignal_.notify_all();
  }

 private:
  std::string host_;
  TempDir dir_;
  std::filesystem::path caFile_;
  PairingService::DevCertificates certificates_;
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::condition_variable gateSignal_;
  bool gateOpen_ = false;
};

}  // namespace Testing
