// A runtime for tests: manual clock, in-memory preferences, fixed machine facts (no settings
// program unless the test brings an opener), and a log recorder; plus a temporary folder that
// cleans up after itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Outcome.h"
#include "platform/engine/Runtime.h"

namespace Testing {

struct TestRuntime {
  explicit TestRuntime(Engine::RuntimeOptions p_options = {});
  ~TestRuntime();

  // One frame after p_seconds of manual time.
  void Frame(double p_seconds = 1.0 / 60) { runtime->Step(p_seconds); }
  void Frames(int p_count, double p_seconds = 1.0 / 60) { runtime->RunFrames(p_count, p_seconds); }
  double Now() const { return clock->Now(); }

  Engine::ManualClock* clock = nullptr;
  std::unique_ptr<Engine::Runtime> runtime;
  std::vector<std::string> openedUrls;
  Engine::NetworkReachability reachability = Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& p_name) const { return path_ / p_name; }

 private:
  std::filesystem::path path_;
};

// A call's outcome as an assertion: a failure prints its reason.
inline ::testing::AssertionResult Succeeded(const Engine::Outcome& p_outcome) {
  if (p_outcome) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed: " << p_outcome.reason();
}

}  // namespace Testing
