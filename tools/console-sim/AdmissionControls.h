// The simulator's admission policy over the transport's request controls: the connection code
// first, then the seat count. Each wrapper counts and reports what its control refused, so the
// report and the command line can say why a phone was turned away; under a flood it says the
// first refusal and then a count every few seconds, not a line per request.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "transport/IRequestControl.h"
#include "transport/RefusalLog.h"
#include "transport/RequestControls.h"

namespace ConsoleSim {

class CountingControl final : public Haldor::LiteNetNetworking::IRequestControl {
 public:
  // p_reason ends the line "a phone was refused: ..."; p_say writes a line.
  CountingControl(std::unique_ptr<Haldor::LiteNetNetworking::IRequestControl> p_inner, std::string p_reason,
                  std::function<void(const std::string&)> p_say)
      : inner_(std::move(p_inner)), reason_(std::move(p_reason)), say_(std::move(p_say)) {}

  bool Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) override;
  std::string ToString() const override { return inner_->ToString(); }
  int Refused() const { return refused_; }
  // Refusals made before the control was asked (the library refuses wrong codes as they arrive).
  void NoteRefusals(int p_count, double p_now);
  // Once a frame: the count of refusals not said, when one is due.
  void Tick(double p_now);

 private:
  std::unique_ptr<Haldor::LiteNetNetworking::IRequestControl> inner_;
  std::string reason_;
  std::function<void(const std::string&)> say_;
  Haldor::LiteNetNetworking::RefusalLog log_;
  int refused_ = 0;
};

}  // namespace ConsoleSim
