// Counting wrappers of the request controls.
#include "tools/console-sim/AdmissionControls.h"

#include <cstdio>

#include "platform/engine/Time.h"

namespace ConsoleSim {

bool CountingControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  if (inner_->Accept(p_manager, p_request)) return true;
  ++refused_;
  // Note() comes first in the condition, so log_ hears of each refusal even when say_ is empty;
  // refused_ has counted it by then, whether or not a line is written.
  if (log_.Note(Engine::Time::RealtimeSinceStartupAsDouble()) && say_) say_("a phone was refused: " + reason_);
  return false;
}

void CountingControl::NoteRefusals(int p_count, double p_now) {
  for (int i = 0; i < p_count; ++i) {
    ++refused_;
    if (log_.Note(p_now) && say_) say_("a phone was refused: " + reason_);
  }
}

void CountingControl::Tick(double p_now) {
  // Taken before the say_ check, so the log is asked on each call even when there is nowhere to
  // write.
  const int count = log_.TakeSuppressed(p_now);
  if (count == 0 || !say_) return;
  char period[16];
  std::snprintf(period, sizeof period, "%g", log_.Period());
  say_(std::to_string(count) + " more phone(s) refused in the last " + period + " s: " + reason_);
}

}  // namespace ConsoleSim
