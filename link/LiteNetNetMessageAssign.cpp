/*
 * Turns an assign message into its payload and back, and writes its colour as text. Both
 * directions rely on the same field order: text, then r, g, b, a.
 */
#include "link/LiteNetNetMessageAssign.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Haldor::LiteNetNetworking {

std::string Color::Hex() const {
  const auto channel = [](float p_value) {
    // Infinities and NaN become 0 before the clamp, so even +infinity gives 00 and lround gets a
    // finite number. Halves round away from zero: 0.5 * 255 = 127.5 gives 128, written 80.
    return static_cast<int>(std::lround(std::clamp(std::isfinite(p_value) ? p_value : 0.0f, 0.0f, 1.0f) * 255.0f));
  };
  return fmt::format("#{:02X}{:02X}{:02X}", channel(r), channel(g), channel(b));
}

std::string Color::ToString() const { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a); }

void LiteNetNetMessageAssign::Serialize(Net::NetDataWriter& p_writer) const {
  p_writer.Put(std::string_view(AssignString));
  p_writer.Put(AssignColor.r);
  p_writer.Put(AssignColor.g);
  p_writer.Put(AssignColor.b);
  p_writer.Put(AssignColor.a);
}

void LiteNetNetMessageAssign::Deserialize(Net::NetDataReader& p_reader) {
  // Read into locals first: a short payload leaves the message as it was.
  std::string assign = p_reader.GetString();
  Color color;
  color.r = p_reader.GetFloat();
  color.g = p_reader.GetFloat();
  color.b = p_reader.GetFloat();
  color.a = p_reader.GetFloat();
  AssignString = std::move(assign);
  AssignColor = color;
}

}  // namespace Haldor::LiteNetNetworking
