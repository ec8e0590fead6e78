// One push of a linkable in progress, counted across every linkable: targets wired into a loop
// (a linker pushing back into the linkable that fed it, perhaps through several others, perhaps
// along two branches) are cut at a bounded depth of the whole push, not per linkable, and the
// count is lowered on every exit, a target that throws included.
#pragma once

namespace Haldor::Link {

class PushScope {
 public:
  static constexpr int kMaxDepth = 32;

  PushScope();
  ~PushScope();
  PushScope(const PushScope&) = delete;
  PushScope& operator=(const PushScope&) = delete;

  // False when the whole push is cut: this push must call no target.
  bool Entered() const { return entered_; }
  // True for the one push that reached the bound (it writes the error line).
  bool ReachedBound() const { return reachedBound_; }
  // The whole push in progress was cut: pushes still on the way stop calling targets.
  static bool Cut();

 private:
  bool entered_ = false;
  bool reachedBound_ = false;
};

}  // namespace Haldor::Link
