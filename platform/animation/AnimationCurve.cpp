/*
 * Keeps keys sorted by time and computes a value for any time from them. The factory functions
 * merely choose two keys and their tangents; Evaluate does the work, first letting Wrap bring the
 * time into the keyed range, then finding the two surrounding keys and blending them. Both rely on
 * the order that AddKey maintains, so keys must not enter the list in another way.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& p_keys) {
  for (const Keyframe& key : p_keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float p_t0, float p_v0, float p_t1, float p_v1) {
  const float dt = p_t1 - p_t0;
  // Two keys at practically the same time would divide by zero, so the slope becomes 0. At exactly
  // equal times the second key also replaces the first, leaving one key with p_v1.
  const float slope = std::fabs(dt) < 1e-9f ? 0 : (p_v1 - p_v0) / dt;
  return AnimationCurve({{p_t0, p_v0, 0, slope}, {p_t1, p_v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float p_t0, float p_v0, float p_t1, float p_v1) {
  return AnimationCurve({{p_t0, p_v0, 0, 0}, {p_t1, p_v1, 0, 0}});
}

AnimationCurve AnimationCurve::EaseOut(float p_t0, float p_v0, float p_t1, float p_v1) {
  const float dt = p_t1 - p_t0;
  // Starting at twice the average slope and ending flat turns the cubic into a parabola: from (0,
  // 0) to (1, 1) the value at 0.5 is already 0.75.
  const float slope = std::fabs(dt) < 1e-9f ? 0 : 2 * (p_v1 - p_v0) / dt;
  return AnimationCurve({{p_t0, p_v0, 0, slope}, {p_t1, p_v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float p_t0, float p_t1, float p_value) {
  return AnimationCurve({{p_t0, p_value, 0, 0}, {p_t1, p_value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& p_key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), p_key.time,
                             [](const Keyframe& p_k, float p_t) { return p_k.time < p_t; });
  if (at != keys_.end() && at->time == p_key.time) {
    *at = p_key;
  } else {
    at = keys_.insert(at, p_key);
  }
  return static_cast<int>(at - keys_.begin());
}

// Needs at least one key, which Evaluate ensures by returning early. Modes other than Loop and
// PingPong clamp to the first or last key.
float AnimationCurve::Wrap(float p_time) const {
  const float first = keys_.front().time, last = keys_.back().time;
  const float span = last - first;
  if (span <= 0) return first;
  const WrapMode mode = p_time < first ? preWrap_ : p_time > last ? postWrap_ : WrapMode::ClampForever;
  if (mode == WrapMode::Loop) {
    float local = std::fmod(p_time - first, span);
    // std::fmod keeps the sign of its first argument. With keys from 0 to 2, time -0.5 gives -0.5,
    // which is moved up to 1.5.
    if (local < 0) local += span;
    return first + local;
  }
  if (mode == WrapMode::PingPong) {
    float local = std::fmod(p_time - first, 2 * span);
    if (local < 0) local += 2 * span;
    // The second half of the double span runs backwards: with keys from 0 to 2, time 3 gives local
    // 3 and so 4 - 3 = 1.
    return first + (local <= span ? local : 2 * span - local);
  }
  return std::clamp(p_time, first, last);
}

float AnimationCurve::Evaluate(float p_time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  const float t = Wrap(p_time);
  auto next =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float p_t, const Keyframe& p_k) { return p_t < p_k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  // A time equal to the last key's has no later key, so it ends here and not in a segment.
  if (next == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // An infinite tangent holds the value (a step).
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt on both of
  // them.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * dt * b.inTangent;
}

}  // namespace Engine
