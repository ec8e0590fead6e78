#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/animation/AnimationCurve.h"

namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::WrapMode;

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

AnimationCurve Wrapped(AnimationCurve p_curve, WrapMode p_mode) {
  p_curve.wrapMode(p_mode);
  return p_curve;
}

TEST(AnimationCurve, EvaluatesItsKeysBetweenAndBeyondThem) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Slope 1 leaving 0 and arriving at 1 over a unit span is the straight line again.
  const AnimationCurve hermite({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}});
  // Out of 0 with slope 4 and back into 0 with slope -4: the tangent terms give 0.5 + 0.5 midway.
  const AnimationCurve bump({Keyframe{0, 0, 0, 4}, Keyframe{1, 0, -4, 0}});
  const AnimationCurve step({Keyframe{0, 1, 0, std::numeric_limits<float>::infinity()}, Keyframe{1, 5, 0, 0}});
  const AnimationCurve three({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0}});
  const CurveCase cases[] = {
      {"linear start", line, 0.0f, 0.0f},
      {"linear middle", line, 1.0f, 5.0f},
      {"linear quarter", line, 0.5f, 2.5f},
      {"linear end", line, 2.0f, 10.0f},
      {"clamped before", line, -3.0f, 0.0f},
      {"clamped after", line, 7.0f, 10.0f},
      {"ease middle is half way", ease, 0.5f, 0.5f},
      {"ease quarter is slow", ease, 0.25f, 0.15625f},
      {"ease three quarters", ease, 0.75f, 0.84375f},
      {"hermite with unit tangents", hermite, 0.3f, 0.3f},
      {"bump rises between equal keys", bump, 0.5f, 1.0f},
      {"infinite tangent steps", step, 0.9f, 1.0f},
      {"keys sorted on construction", three, 1.5f, 15.0f},
      {"loop after the end", Wrapped(line, WrapMode::Loop), 2.5f, 2.5f},
      {"loop several laps on", Wrapped(line, WrapMode::Loop), 7.0f, 5.0f},
      {"loop before the start", Wrapped(line, WrapMode::Loop), -0.5f, 7.5f},
      {"ping-pong coming back", Wrapped(line, WrapMode::PingPong), 2.5f, 7.5f},
      {"ping-pong second lap forward", Wrapped(line, WrapMode::PingPong), 4.5f, 2.5f},
      {"ping-pong before the start", Wrapped(line, WrapMode::PingPong), -0.5f, 2.5f},
      {"single key everywhere", AnimationCurve({Keyframe{1, 3, 0, 0}}), -9.0f, 3.0f},
      {"no keys is zero", AnimationCurve(), 1.0f, 0.0f},
      {"constant", AnimationCurve::Constant(0, 1, 0.4f), 0.5f, 0.4f},
      {"zero-length linear is its start", AnimationCurve::Linear(1, 2, 1, 8), 1.0f, 2.0f},
      {"not a number gives the first value", line, std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.what;
  }
}

TEST(AnimationCurve, EaseInOutStartsAndEndsFlat) {
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  const float early = ease.Evaluate(0.01f);
  const float late = 1.0f - ease.Evaluate(0.99f);
  EXPECT_LT(early, 0.01f * 0.1f);
  EXPECT_LT(late, 0.01f * 0.1f);
  float previous = 0.0f;
  for (int i = 1; i <= 100; ++i) {
    const float value = ease.Evaluate(static_cast<float>(i) / 100.0f);
    EXPECT_GE(value, previous) << "monotonic at " << i;
    previous = value;
  }
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndPreWrapIsIndependent) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
  EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.keys()[2].time, 1.0f);
  curve.preWrapMode(WrapMode::Loop);
  EXPECT_NEAR(curve.Evaluate(-0.25f), curve.Evaluate(0.75f), 1e-5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 10.0f);  // the end still clamps
}

}  // namespace
