/*
 * Checks a smoothing step function by itself and then the component that applies it once a frame.
 * The parameterised test feeds each result of Step back in as the next current value, while the
 * velocity, passed by reference, carries the motion between calls. The component tests drive
 * frames of chosen length through the runtime and compare the smoothed value and velocity with the
 * target or with a direct call of Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"
#include "widgets/SmoothFloat.h"

namespace {

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct StepCase {
  const char* name;
  float start;
  float target;
  float smoothTime;
  float maxSpeed;
  float deltaTime;
};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes.
void PrintTo(const StepCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class SmoothFloatSteps : public ::testing::TestWithParam<StepCase> {};

// Whatever the parameters, the value moves towards the target, never past it, never faster than
// the limit, and stays a number.
TEST_P(SmoothFloatSteps, ApproachesWithoutOvershootWithinTheSpeedLimit) {
  const StepCase& c = GetParam();
  float velocity = 0.0f;
  float current = c.start;
  // The sign lets one pair of inequalities serve both directions: falling from 1 to 0.9 gives -0.1
  // * -1 = 0.1, which counts as progress. For a start at the target, the two together allow no
  // movement at all.
  const float direction = c.target >= c.start ? 1.0f : -1.0f;
  // FarAndSlow can move at most 2 * 0.05 = 0.1 a step, so its distance of 50 takes at least 500
  // steps.
  for (int step = 0; step < 2000; ++step) {
    const float next = SmoothFloat::Step(current, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
    ASSERT_TRUE(std::isfinite(next)) << "step " << step;
    ASSERT_TRUE(std::isfinite(velocity)) << "step " << step;
    ASSERT_GE((next - current) * direction, 0.0f) << "moved away at step " << step;
    ASSERT_LE((next - c.target) * direction, 0.0f) << "passed the target at step " << step;
    // The margins absorb float rounding; with zero speed or zero time only 1e-6 is left.
    ASSERT_LE(std::fabs(next - current), c.maxSpeed * c.deltaTime * 1.001f + 1e-6f) << "too fast at step " << step;
    current = next;
  }
  // Without speed or time the value cannot arrive, so only the other cases must.
  if (c.maxSpeed > 0.0f && c.deltaTime > 0.0f) {
    EXPECT_NEAR(current, c.target, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, SmoothFloatSteps,
                         ::testing::Values(StepCase{"Up", 0.0f, 1.0f, 1.0f, 1.0f, 0.05f},
                                           StepCase{"Down", 1.0f, -2.0f, 0.5f, 10.0f, 0.05f},
                                           StepCase{"FarAndSlow", 0.0f, 50.0f, 0.2f, 2.0f, 0.05f},
                                           StepCase{"ZeroSmoothTime", 3.0f, -1.0f, 0.0f, 100.0f, 0.02f},
                                           StepCase{"LongStep", 0.0f, 1.0f, 0.1f, 100.0f, 1.0f},
                                           StepCase{"AtTarget", 2.0f, 2.0f, 1.0f, 1.0f, 0.05f},
                                           StepCase{"NoSpeed", 0.0f, 1.0f, 1.0f, 0.0f, 0.05f},
                                           StepCase{"NoTime", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<StepCase>& p_info) { return p_info.param.name; });

TEST(SmoothFloatStep, ZeroStepKeepsValueAndVelocity) {
  // The velocity is not zero, so a step that reset or recomputed it would show.
  float velocity = 0.7f;
  EXPECT_EQ(SmoothFloat::Step(4.0f, 9.0f, velocity, 1.0f, 1.0f, 0.0f), 4.0f);
  EXPECT_EQ(velocity, 0.7f);
}

// The runtime is declared before the component because members are initialised in order and the
// object is created in it.
class SmoothFloatComponent : public ::testing::Test {
 protected:
  Testing::TestRuntime rt;
  SmoothFloat* smooth = Engine::GameObject::Create("smooth")->AddComponent<SmoothFloat>();

  // The first frame has no duration: it only starts the clock.
  void SetUp() override { rt.Frame(); }
};

TEST_F(SmoothFloatComponent, EnablingJumpsToTheTargetAtRest) {
  smooth->MaxSpeed.Value(100.0f);
  smooth->Target.Value(10.0f);
  rt.Frame(0.05);
  // These two checks make sure the value is in motion, so the rest seen later is due to the
  // enabling.
  ASSERT_NE(smooth->CurrentVelocity(), 0.0f);
  ASSERT_NE(smooth->smoothedValue.Value(), 10.0f);
  smooth->enabled(false);
  // The target changes while the component is disabled, and no frame runs afterwards, so only
  // enabling can bring the value to 5.
  smooth->Target.Value(5.0f);
  smooth->enabled(true);
  EXPECT_EQ(smooth->smoothedValue.Value(), 5.0f);
  EXPECT_EQ(smooth->CurrentVelocity(), 0.0f);
}

TEST_F(SmoothFloatComponent, LongFrameIsSmoothedAsTheCappedStep) {
  smooth->Target.Value(10.0f);
  smooth->MaxSpeed.Value(100.0f);
  rt.Frame(0.2);
  float capped = 0.0f;
  const float expected = SmoothFloat::Step(0.0f, 10.0f, capped, 1.0f, 100.0f, 0.05f);
  float uncapped = 0.0f;
  // Makes sure that the 0.05 and 0.2 second steps give different values; otherwise the test could
  // not tell whether the frame was capped.
  ASSERT_NE(expected, SmoothFloat::Step(0.0f, 10.0f, uncapped, 1.0f, 100.0f, 0.2f));
  EXPECT_EQ(smooth->smoothedValue.Value(), expected);
  EXPECT_EQ(smooth->CurrentVelocity(), capped);
}

}  // namespace
