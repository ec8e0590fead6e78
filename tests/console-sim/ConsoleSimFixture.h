// A console simulator and phones in one frame loop on a manual clock (5 ms per frame), over
// real loopback sockets; the transport's threads deliver in the background, so waits poll with
// a bound of wall time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/Log.h"
#include "platform/http/Request.h"
#include "tests/console-sim/TestPhone.h"
#include "tests/support/Pump.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace Testing {

inline constexpr const char* kCode = "C0DE-4242";
inline constexpr double kFrame = 0.005;

class ConsoleSimTest : public ::testing::Test {
 protected:
  ConsoleSimTest() {
    Engine::Log::SetConsoleEnabled(false);
    phoneConfig = Engine::Assets::Create<Haldor::LiteNetNetworking::LiteNetClientConfig>("phone");
  }
  ~ConsoleSimTest() override {
    sim.reset();
    phones.clear();
    rt.runtime.reset();  // its teardown still logs
    Engine::Log::SetConsoleEnabled(true);
  }

  // Code mode, quick schedule: ASSIGN after 50 ms, MIC_ON after 100 ms, the microphone on until the end.
  ConsoleSim::ConsoleSimOptions Options(ConsoleSim::Platform p_platform = ConsoleSim::Platform::XB1) {
    ConsoleSim::ConsoleSimOptions options;
    options.platform = p_platform;
    options.port = 0;
    options.code = kCode;
    const Keys keys = TestKeys();
    options.encKey = Crypto::Base64Encode(keys.enc);
    options.authKey = Crypto::Base64Encode(keys.auth);
    options.schedule.assignAfter = 0.05;
    options.schedule.micOnAfter = 0.1;
    options.log = [this](const std::string& p_line) { lines.push_back(p_line); };
    return options;
  }

  void StartSim(ConsoleSim::ConsoleSimOptions p_options) {
    sim = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(p_options));
    std::string error;
    ASSERT_TRUE(Testing::Succeeded(sim->Start()));
    ASSERT_GT(sim->Port(), 0);
  }

  TestPhone& NewPhone(float p_savedCalibration = 0.5f) {
    phones.push_back(
        std::make_unique<TestPhone>(*phoneConfig, "Phone" + std::to_string(phones.size() + 1), p_savedCalibration));
    return *phones.back();
  }
  // A phone of the console's platform: sealed for an XB1 console.
  TestPhone& ConnectedPhone(ConsoleSim::Platform p_platform = ConsoleSim::Platform::XB1) {
    TestPhone& phone = NewPhone();
    phone.Connect(sim->Port(), kCode,
                  ConsoleSim::IsSealed(p_platform) ? std::optional<Keys>(TestKeys()) : std::nullopt);
    EXPECT_TRUE(PumpUntil([&] { return phone.client->IsConnected(); }));
    return phone;
  }

  // Frames until the condition holds, for at most p_seconds of wall time.
  bool PumpUntil(const std::function<bool()>& p_done, double p_seconds = 5.0) {
    return Testing::PumpUntil(rt, kFrame, p_done, p_seconds);
  }
  void PumpFrames(int p_frames) {
    for (int i = 0; i < p_frames; ++i) {
      rt.Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ConsoleSim::PhoneReport PhoneReport(std::size_t p_index) const {
    const auto report = sim->Report();
    return p_index < report.phones.size() ? report.phones[p_index] : ConsoleSim::PhoneReport{};
  }
  std::size_t PhoneCount() const { return sim->Report().phones.size(); }
  std::vector<std::int16_t> Recorded(int p_phone) const {
    const auto* samples = sim->Samples(p_phone);
    return samples ? *samples : std::vector<std::int16_t>{};
  }
  bool Said(const std::string& p_fragment) const {
    for (const auto& line : lines) {
      if (line.find(p_fragment) != std::string::npos) return true;
    }
    return false;
  }

  Engine::LogCapture log;  // outlives the runtime
  TestRuntime rt;
  Haldor::LiteNetNetworking::LiteNetClientConfig* phoneConfig = nullptr;
  std::vector<std::unique_ptr<TestPhone>> phones;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> sim;
  std::vector<std::string> lines;
};

}  // namespace Testing
