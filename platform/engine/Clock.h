// The one seam through which the engine reads time: real in the app, manual in tests.
#pragma once

#include <chrono>

namespace Engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock was made.
  virtual double Now() const = 0;
};

class RealClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double p_seconds) { now_ += p_seconds; }
  void Set(double p_seconds) { now_ = p_seconds; }

 private:
  double now_ = 0;
};

}  // namespace Engine
