// A frame loop on a manual clock, the development pairing service on loopback (trusted through
// its own authority) and the app's pairing component, for the pairing client's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "pairing/ConnectorComponent.h"
#include "pairing/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/http/Request.h"
#include "tests/support/TestRuntime.h"
#include "tools/pairing-service/PairingService.h"

namespace Testing {

inline Engine::RuntimeOptions AndroidPhone() {
  Engine::RuntimeOptions options;
  options.platform = Engine::RuntimePlatform::Android;
  return options;
}

// What a callback received, one entry per call.
template <class Response>
struct Calls {
  struct Call {
    Haldor::Companion::CompanionErrors error;
    std::optional<Response> response;
  };
  std::vector<Call> calls;
  auto Recorder() {
    return [this](Haldor::Companion::CompanionErrors p_error, const std::optional<Response>& p_response) {
      calls.push_back({p_error, p_response});
    };
  }
};

class PairingTest : public ::testing::Test {
 protected:
  PairingTest() {
    Engine::Log::SetConsoleEnabled(false);
    const Engine::Outcome outcome = service.Start();
    started = outcome.ok();
    EXPECT_TRUE(started) << outcome.reason();
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::HOST, service.Address());
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::CA_FILE, service.CaFile().string());
    component = Engine::GameObject::Create("Pairing")->AddComponent<::Connector>();
  }
  ~PairingTest() override {
    rt.runtime.reset();  // its teardown still logs
    Engine::Settings::Clear();
    Engine::Log::SetConsoleEnabled(true);
  }

  Haldor::Companion::App::AppConnector& app() { return *component->AppConnector(); }

  // Steps frames (real network under a manual clock) until the condition holds or 10 s of real
  // time have passed; returns the condition.
  bool RunUntil(const std::function<bool()>& p_done, std::chrono::milliseconds p_limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + p_limit;
    while (!p_done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Http::WaitForActivity(std::chrono::milliseconds(10));
      rt.Frame();
    }
    return true;
  }
  // A few more frames, to show that nothing else arrives.
  void Settle(int p_frames = 5) {
    for (int i = 0; i < p_frames; ++i) {
      Http::WaitForActivity(std::chrono::milliseconds(5));
      rt.Frame();
    }
  }

  Engine::LogCapture log;  // outlives the runtime, whose teardown still logs
  PairingService::Service service;
  bool started = false;
  TestRuntime rt{AndroidPhone()};
  ::Connector* component = nullptr;
};

}  // namespace Testing
