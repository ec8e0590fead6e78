// The float payload (CALIBRATION_NEW): one value.
#pragma once

#include "link/BaseLiteNetHaldorMessage.h"

namespace Haldor::LiteNetNetworking {

class LiteNetNetMessageFloat final : public BaseLiteNetHaldorMessage {
 public:
  LiteNetNetMessageFloat() = default;
  explicit LiteNetNetMessageFloat(float p_value) : FloatValue(p_value) {}

  void Serialize(Net::NetDataWriter& p_writer) const override { p_writer.Put(FloatValue); }
  // No range check here: OnNetworkReceive decides what to store, and keeps a zero or negative
  // value only while no calibration is stored yet, so -5 never replaces 20.
  void Deserialize(Net::NetDataReader& p_reader) override { FloatValue = p_reader.GetFloat(); }

  float FloatValue = 0.0f;
};

}  // namespace Haldor::LiteNetNetworking
