// The simulator's admission policy over the transport's request controls: the connection code
// first, then the seat count. Each wrapper counts and reports what its control refused, so the
// report and the command line can say why a phone was turned away.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "transport/IRequestControl.h"
#include "transport/RequestControls.h"

namespace ConsoleSim {

class CountingControl final : public Haldor::LiteNetNetworking::IRequestControl {
 public:
  CountingControl(std::unique_ptr<Haldor::LiteNetNetworking::IRequestControl> p_inner,
                  std::function<void()> p_onRefused)
      : inner_(std::move(p_inner)), onRefused_(std::move(p_onRefused)) {}

  bool Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) override;
  std::string ToString() const override { return inner_->ToString(); }
  int Refused() const { return refused_; }

 private:
  std::unique_ptr<Haldor::LiteNetNetworking::IRequestControl> inner_;
  std::function<void()> onRefused_;
  int refused_ = 0;
};

}  // namespace ConsoleSim
