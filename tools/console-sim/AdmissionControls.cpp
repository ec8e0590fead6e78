// Counting wrappers of the request controls.
#include "tools/console-sim/AdmissionControls.h"

namespace ConsoleSim {

bool CountingControl::Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) {
  if (inner_->Accept(p_manager, p_request)) return true;
  ++refused_;
  if (onRefused_) onRefused_();
  return false;
}

}  // namespace ConsoleSim
