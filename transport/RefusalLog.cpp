// The refusal log's counting.
#include "transport/RefusalLog.h"

namespace Haldor::LiteNetNetworking {

bool RefusalLog::Note(double p_now) {
  if (!inRun_) {
    inRun_ = true;
    lineAt_ = p_now;
    suppressed_ = 0;
    return true;
  }
  ++suppressed_;
  return false;
}

int RefusalLog::TakeSuppressed(double p_now) {
  if (!inRun_ || p_now - lineAt_ < period_) return 0;
  const int count = suppressed_;
  suppressed_ = 0;
  lineAt_ = p_now;
  if (count == 0) inRun_ = false;  // a quiet period: the next refusal is written in full
  return count;
}

}  // namespace Haldor::LiteNetNetworking
