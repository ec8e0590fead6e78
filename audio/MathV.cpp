#include "audio/MathV.h"

#include <algorithm>
#include <array>
#include <cmath>

float MathV::MaxAbs(std::span<const float> p_values) {
  // |maximum| and |minimum| are the largest |value|. Eight independent running maxima let the
  // compiler use vector instructions: this runs over a second of samples every frame.
  constexpr std::size_t kLanes = 8;
  std::array<float, kLanes> lanes{};
  const std::size_t blocks = p_values.size() / kLanes * kLanes;
  for (std::size_t i = 0; i < blocks; i += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const float magnitude = std::fabs(p_values[i + lane]);
      lanes[lane] = lanes[lane] < magnitude ? magnitude : lanes[lane];
    }
  }
  float largest = 0.0f;
  for (float lane : lanes) largest = std::max(largest, lane);
  for (std::size_t i = blocks; i < p_values.size(); ++i) largest = std::max(largest, std::fabs(p_values[i]));
  return largest;
}
