#include "binding/link/PushScope.h"

namespace Haldor::Link {

namespace {
// Main thread only, like every push.
int depth = 0;
bool cut = false;
}  // namespace

PushScope::PushScope() {
  if (cut) return;
  if (depth >= kMaxDepth) {
    cut = true;
    reachedBound_ = true;
    return;
  }
  ++depth;
  entered_ = true;
}

PushScope::~PushScope() {
  if (entered_) --depth;
  if (depth == 0) cut = false;
}

bool PushScope::Cut() { return cut; }

}  // namespace Haldor::Link
