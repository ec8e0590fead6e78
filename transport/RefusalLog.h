// Keeps a flood of refused connection requests out of the log: the first refusal is written in
// full, the ones after it are only counted, and the count is written once per period while they
// keep coming. A quiet period ends the run; the next refusal is written in full again.
#pragma once

namespace Haldor::LiteNetNetworking {

class RefusalLog {
 public:
  static constexpr double kDefaultPeriod = 5.0;

  explicit RefusalLog(double p_periodSeconds = kDefaultPeriod) : period_(p_periodSeconds) {}

  double Period() const { return period_; }
  // True when this refusal is to be written in full; false when it was only counted.
  bool Note(double p_now);
  // The refusals counted but not written, once a period has passed since the last line; 0 when
  // nothing is due (then nothing is reset either).
  int TakeSuppressed(double p_now);

 private:
  double period_;
  bool inRun_ = false;
  double lineAt_ = 0.0;  // when the last line of the run was written
  int suppressed_ = 0;
};

}  // namespace Haldor::LiteNetNetworking
