/*
 * Builds the scene's animation state machines out of lists of property changes, and draws its
 * round and chevron pictures pixel by pixel. A controller builder first replaces the asset of its
 * name, then declares parameters and fills states with target values; transition conditions or a
 * blend tree tie those states to the parameters. The pictures work the other way round: they refer
 * to no scene object, so they are looked up by name first and drawn only when absent.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/AnimatedProperty.h"
#include "platform/engine/DataAsset.h"
#include "scenes/InGameSceneParts.h"

namespace Scenes::InGame {
namespace {

using Engine::AnimatedProperty;
using Engine::AnimatedPropertyKind;
using Engine::AnimatedValue;
using Engine::AnimatorCondition;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorControllerParameterType;
using Engine::PropertyChange;

// State changes ease out over 200 ms.
constexpr float kStateSeconds = 0.2f;

// The braces of p_value hold as many numbers as the property needs: one for Active and Alpha,
// three for LocalScale.
PropertyChange Change(Engine::GameObject* p_target, AnimatedPropertyKind p_kind, AnimatedValue p_value,
                      float p_seconds = kStateSeconds) {
  PropertyChange change;
  change.property = AnimatedProperty{p_target, p_kind};
  change.value = p_value;
  change.duration = p_seconds;
  return change;
}

// Shown: on at once, then fading in; hidden: transparent and off at once (so that nothing
// invisible is left on the draw list).
void Show(Engine::AnimatorState& p_state, Engine::GameObject* p_group, bool p_shown) {
  // A target left null is skipped, so a scene may leave out groups it does not have.
  if (p_group == nullptr) return;
  if (p_shown) {
    p_state.motion.push_back(Change(p_group, AnimatedPropertyKind::Active, {1}, 0));
    p_state.motion.push_back(Change(p_group, AnimatedPropertyKind::Alpha, {1}));
  } else {
    // Alpha goes to 0 although the object is switched off as well: the next showing then fades up
    // from 0 instead of appearing at full strength.
    p_state.motion.push_back(Change(p_group, AnimatedPropertyKind::Alpha, {0}, 0));
    p_state.motion.push_back(Change(p_group, AnimatedPropertyKind::Active, {0}, 0));
  }
}

// When("isPaused", false) gives IfNot on isPaused, so loops over both values of a flag can build
// either condition with one call.
AnimatorCondition When(const char* p_parameter, bool p_value) {
  return {p_value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, p_parameter, 0};
}

// A state machine names the objects of one scene: the one of the last load is dropped.
AnimatorController* NewController(const std::string& p_name) {
  // Whoever still holds the earlier controller of this name must let go of it before the scene is
  // built again.
  if (auto* old = Engine::Assets::Find<AnimatorController>(p_name)) Engine::Object::Destroy(old);
  return Engine::Assets::Create<AnimatorController>(p_name);
}

}  // namespace

// The thickness goes into the asset name in thousandths, cut off: 0.25 and 0.2504 both give
// InGameRound250 and so share the sprite that was made first.
Engine::Sprite* RoundSprite(float p_thickness) {
  const std::string name = "InGameRound" + std::to_string(static_cast<int>(p_thickness * 1000));
  if (auto* found = Engine::Assets::Find<Engine::Sprite>(name)) return found;
  constexpr int kSize = 512;
  auto* texture = Engine::Assets::Create<Engine::Texture>(name + "Texture", kSize, kSize);
  // All four channels start at 255 and the loop changes just the alpha, so the soft edge stays
  // white and does not blend towards black.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize * 4), 255);
  // The outer radius is 255, one pixel short of the border, so the soft edge is not cut off.
  // Thickness 0.1 puts the inner radius at about 229.5; thickness 1 puts it at 0, which makes a
  // disc.
  const float outer = kSize / 2.0f - 1.0f;
  const float inner = outer * (1.0f - std::clamp(p_thickness, 0.0f, 1.0f));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The added half measures from the pixel's centre: columns 255 and 256 lie at -0.5 and +0.5,
      // which keeps the ring symmetric.
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      const float distance = std::sqrt(dx * dx + dy * dy);
      // One pixel of soft edge on each side of the band.
      float coverage = std::clamp(outer - distance + 0.5f, 0.0f, 1.0f);
      // The smaller of the two coverages counts, so a pixel must lie both within the outer edge
      // and beyond the inner one. Exactly on either edge the coverage is 0.5.
      if (inner > 0) coverage = std::min(coverage, std::clamp(distance - inner + 0.5f, 0.0f, 1.0f));
      // Four bytes per pixel, row by row, with alpha as the fourth: pixel (1, 0) has its alpha at
      // byte 7.
      const std::size_t alpha = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3;
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, where a half added and cut rounds half up
      pixels[alpha] = static_cast<std::uint8_t>(coverage * 255.0f + 0.5f);
    }
  }
  texture->SetPixels(std::move(pixels));
  return Engine::Assets::Create<Engine::Sprite>(name, texture);
}

namespace {

// Projects the point onto the line from a to b and clamps the position t to the segment, so past
// an end the distance is taken to that end point; this rounds the ends of a stroke. For (44, 14)
// against (44, 24)-(86, 64), t clamps to 0 and the distance is 10. The two ends must differ, as
// the squared length is the divisor.
float SegmentDistance(float p_x, float p_y, float p_ax, float p_ay, float p_bx, float p_by) {
  const float dx = p_bx - p_ax;
  const float dy = p_by - p_ay;
  const float t = std::clamp(((p_x - p_ax) * dx + (p_y - p_ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  const float ex = p_x - (p_ax + t * dx);
  const float ey = p_y - (p_ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Takes the distance to the nearer of two strokes that meet at the tip (86, 64), so they join
// without a seam. They mirror each other about y = 64, so the picture is the same whether rows
// count from the top or the bottom.
Engine::Sprite* ChevronSprite() {
  const std::string name = "InGameChevron";
  if (auto* found = Engine::Assets::Find<Engine::Sprite>(name)) return found;
  constexpr int kSize = 128;
  constexpr float kHalfStroke = 8;
  auto* texture = Engine::Assets::Create<Engine::Texture>(name + "Texture", kSize, kSize);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize * 4), 255);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      const float distance =
          std::min(SegmentDistance(px, py, 44, 24, 86, 64), SegmentDistance(px, py, 86, 64, 44, 104));
      // Up to 7.5 pixels from the centre line is solid, 8 is half covered and 8.5 or more is
      // clear: a stroke 16 pixels wide.
      const float coverage = std::clamp(kHalfStroke - distance + 0.5f, 0.0f, 1.0f);
      const std::size_t alpha = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3;
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, where a half added and cut rounds half up
      pixels[alpha] = static_cast<std::uint8_t>(coverage * 255.0f + 0.5f);
    }
  }
  texture->SetPixels(std::move(pixels));
  return Engine::Assets::Create<Engine::Sprite>(name, texture);
}

AnimatorController* AssignController(const AssignTargets& p_targets) {
  auto* controller = NewController("InGameAssign");
  controller->AddParameter("isAssigned", AnimatorControllerParameterType::Bool);
  controller->AddParameter("isMicroOn", AnimatorControllerParameterType::Bool);
  controller->AddParameter("isPaused", AnimatorControllerParameterType::Bool);
  enum class Mic { Off, On, Paused };
  // A state sets all five groups, not just the ones that differ from its neighbour, so it looks
  // the same whichever state came before.
  for (const bool assigned : {false, true}) {
    for (const Mic mic : {Mic::Off, Mic::On, Mic::Paused}) {
      const std::string name = std::string(assigned ? "Assigned" : "Waiting") + (mic == Mic::Off  ? "MicOff"
                                                                                 : mic == Mic::On ? "MicOn"
                                                                                                  : "Paused");
      Engine::AnimatorState& state = controller->AddState(name);
      Show(state, p_targets.waiting, !assigned);
      Show(state, p_targets.player, assigned);
      Show(state, p_targets.micOff, mic == Mic::Off);
      Show(state, p_targets.micOn, mic == Mic::On);
      Show(state, p_targets.paused, mic == Mic::Paused);
      // The waiting states leave the group at 0.85, so it grows to 1 on assignment. Between two
      // assigned states the scale is 1 already and nothing pops again.
      if (assigned && p_targets.player != nullptr) {
        // The label arrives with a small pop.
        state.motion.push_back(Change(p_targets.player, AnimatedPropertyKind::LocalScale, {1, 1, 1}));
      }
      // isPaused is tested only with the microphone on, so MicOff applies whether paused is set or
      // not. The six condition sets thus cover all eight combinations of the flags without
      // overlap.
      std::vector<AnimatorCondition> conditions{When("isAssigned", assigned), When("isMicroOn", mic != Mic::Off)};
      if (mic != Mic::Off) conditions.push_back(When("isPaused", mic == Mic::Paused));
      controller->AddTransition("", name, std::move(conditions));
    }
  }
  // Waiting states scale the label group down, ready for the pop.
  for (auto& state : controller->states) {
    // The group is switched off in these states, so the jump to 0.85 with no duration is not seen.
    if (state.name.starts_with("Waiting") && p_targets.player != nullptr) {
      state.motion.push_back(Change(p_targets.player, AnimatedPropertyKind::LocalScale, {0.85f, 0.85f, 1}, 0));
    }
  }
  controller->defaultState = "WaitingMicOff";
  return controller;
}

// One state and no transitions: the blend tree moves the glow between two poses, from clear at
// scale 0.92 to kGlowStrongest at 1.02, so it follows the parameter instead of switching.
AnimatorController* FeedbackController(Engine::GameObject* p_glow) {
  auto* controller = NewController("InGameFeedback");
  controller->AddParameter("SingBlend", AnimatorControllerParameterType::Float);
  Engine::AnimatorState& state = controller->AddState("Sing");
  Engine::BlendTree blend;
  blend.parameter = "SingBlend";
  blend.atThreshold0 = {Change(p_glow, AnimatedPropertyKind::Alpha, {0.0f}),
                        Change(p_glow, AnimatedPropertyKind::LocalScale, {0.92f, 0.92f, 1})};
  blend.atThreshold1 = {Change(p_glow, AnimatedPropertyKind::Alpha, {kGlowStrongest}),
                        Change(p_glow, AnimatedPropertyKind::LocalScale, {1.02f, 1.02f, 1})};
  state.blend = std::move(blend);
  return controller;
}

AnimatorController* SlideController(Engine::GameObject* p_word) {
  auto* controller = NewController("InGameSlide");
  controller->AddParameter("Slide", AnimatorControllerParameterType::Float);
  Engine::AnimatorState& state = controller->AddState("Slide");
  Engine::BlendTree blend;
  // This must stay the name given to AddParameter above; the state merely happens to share it.
  blend.parameter = "Slide";
  blend.threshold1 = 0.6f;  // gone well before the end, where the handle would cover it
  blend.atThreshold0 = {Change(p_word, AnimatedPropertyKind::Alpha, {1.0f})};
  blend.atThreshold1 = {Change(p_word, AnimatedPropertyKind::Alpha, {0.0f})};
  state.blend = std::move(blend);
  return controller;
}

AnimatorController* SignalController(const SignalTargets& p_targets) {
  auto* controller = NewController("InGameSignal");
  controller->AddParameter("Quality", AnimatorControllerParameterType::Int);
  struct Look {
    const char* name;
    float quality;
  };
  // Whole numbers this small are exact in a float, so the == tests below pick one picture per
  // state. A Quality outside 0 to 2 meets none of the three conditions.
  for (const Look look : {Look{"Ok", 0}, Look{"Low", 1}, Look{"Bad", 2}}) {
    Engine::AnimatorState& state = controller->AddState(look.name);
    Show(state, p_targets.good, look.quality == 0);
    Show(state, p_targets.low, look.quality == 1);
    Show(state, p_targets.bad, look.quality == 2);
    controller->AddTransition("", look.name, {{AnimatorConditionMode::Equals, "Quality", look.quality}});
  }
  controller->defaultState = "Ok";
  return controller;
}

}  // namespace Scenes::InGame
