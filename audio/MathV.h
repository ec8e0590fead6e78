// Small numeric helpers over sample arrays.
#pragma once

#include <span>

class MathV {
 public:
  // The largest absolute value of the array: the larger of |maximum| and |minimum|; 0 when empty.
  static float MaxAbs(std::span<const float> p_values);
};
