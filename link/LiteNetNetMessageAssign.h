// The ASSIGN payload: the player designation given to this phone and its colour.
#pragma once

#include <string>

#include "link/BaseLiteNetHaldorMessage.h"

namespace Haldor::LiteNetNetworking {

// Four channels in 0..1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const Color&, const Color&) = default;
  // "RGBA(1.000, 0.500, 0.000, 1.000)".
  std::string ToString() const;
  // "#FF8000", as people write colours (the alpha left out).
  std::string Hex() const;
};

class LiteNetNetMessageAssign final : public BaseLiteNetHaldorMessage {
 public:
  LiteNetNetMessageAssign() = default;
  LiteNetNetMessageAssign(std::string p_assignString, Color p_assignColor)
      : AssignString(std::move(p_assignString)), AssignColor(p_assignColor) {}

  // Text (i32 count + UTF-8), then r, g, b, a as floats.
  void Serialize(Net::NetDataWriter& p_writer) const override;
  // A count of 0 or less reads as no designation; a count beyond the payload throws
  // Net::ReadError before anything is allocated.
  void Deserialize(Net::NetDataReader& p_reader) override;

  std::string AssignString;  // empty: no assignment
  Color AssignColor;
};

}  // namespace Haldor::LiteNetNetworking
