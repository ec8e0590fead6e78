/*
 * Checks curve evaluation from a table of cases, covering interpolation, wrapping outside the
 * keys, and curves with one key or none. A separate test checks how added keys are sorted and
 * replaced.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "platform/animation/AnimationCurve.h"

namespace {

using Engine::AnimationCurve;
using Engine::WrapMode;

// The name also becomes the test's name, so it must be unique and made of letters and digits.
struct CurveCase {
  std::string name;
  AnimationCurve curve;
  float time;
  float expected;
};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes.
void PrintTo(const CurveCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

// Rises by 5 per unit of time over 0 to 2.
AnimationCurve Wrapped(WrapMode p_mode) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 10);
  curve.preWrapMode(p_mode);
  curve.postWrapMode(p_mode);
  return curve;
}

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, EvaluateToTheExpectedValue) {
  EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-4f);
}

// EaseInOut at 0.25 is 3t² - 2t³ = 0.15625, EaseOut is 2t - t² = 0.4375. Looping takes -0.5 to
// 1.5, hence 7.5; ping-pong takes 3 back to 1, hence 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Curves,
    ::testing::Values(CurveCase{"LinearMiddle", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
                      CurveCase{"LinearEnd", AnimationCurve::Linear(0, 0, 2, 10), 2, 10},
                      CurveCase{"EaseInOutHalfway", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
                      CurveCase{"EaseInOutSlowStart", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
                      CurveCase{"EaseOutFastStart", AnimationCurve::EaseOut(0, 0, 1, 1), 0.25f, 0.4375f},
                      CurveCase{"ClampBefore", Wrapped(WrapMode::ClampForever), -3, 0},
                      CurveCase{"ClampAfter", Wrapped(WrapMode::ClampForever), 7, 10},
                      CurveCase{"LoopAfter", Wrapped(WrapMode::Loop), 2.5f, 2.5f},
                      CurveCase{"LoopBefore", Wrapped(WrapMode::Loop), -0.5f, 7.5f},
                      CurveCase{"PingPongBack", Wrapped(WrapMode::PingPong), 3, 5},
                      CurveCase{"PingPongForwardAgain", Wrapped(WrapMode::PingPong), 4.5f, 2.5f},
                      CurveCase{"StepWithInfiniteTangent",
                                AnimationCurve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}}), 0.9f,
                                1},
                      CurveCase{"OneKey", AnimationCurve({{3, 4, 0, 0}}), -10, 4},
                      CurveCase{"NoKeys", AnimationCurve(), 1, 0}),
    [](const auto& p_info) { return p_info.param.name; });

// AddKey returns the index where the key landed: time 0 goes in front of time 1, and 0.5 between
// them.
TEST(CurveKeys, StayInTimeOrderAndAKeyAtTheSameTimeReplacesTheOld) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 0);
  EXPECT_EQ(curve.AddKey({0, 0, 0, 0}), 0);
  EXPECT_EQ(curve.AddKey({0.5f, 3, 0, 0}), 1);
  EXPECT_EQ(curve.AddKey({0.5f, 5, 0, 0}), 1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[1].value, 5);
  EXPECT_EQ(curve.keys()[2].time, 1);
}

}  // namespace
