/*
 * Passes the span on to the sample kernel as pointer and length.
 */
#include "audio/MathV.h"

#include "audio/SampleKernels.h"

float MathV::MaxAbs(std::span<const float> p_values) { return SampleKernels::MaxAbs(p_values.data(), p_values.size()); }
