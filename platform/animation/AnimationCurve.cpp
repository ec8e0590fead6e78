#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> p_keys) : keys_(std::move(p_keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float p_timeStart, float p_valueStart, float p_timeEnd, float p_valueEnd) {
  if (p_timeStart == p_timeEnd) return AnimationCurve({Keyframe{p_timeStart, p_valueStart, 0, 0}});
  const float slope = (p_valueEnd - p_valueStart) / (p_timeEnd - p_timeStart);
  return AnimationCurve({Keyframe{p_timeStart, p_valueStart, 0, slope}, Keyframe{p_timeEnd, p_valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float p_timeStart, float p_valueStart, float p_timeEnd, float p_valueEnd) {
  if (p_timeStart == p_timeEnd) return AnimationCurve({Keyframe{p_timeStart, p_valueStart, 0, 0}});
  return AnimationCurve({Keyframe{p_timeStart, p_valueStart, 0, 0}, Keyframe{p_timeEnd, p_valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float p_timeStart, float p_timeEnd, float p_value) {
  return AnimationCurve({Keyframe{p_timeStart, p_value, 0, 0}, Keyframe{p_timeEnd, p_value, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe p_key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), p_key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const auto index = at - keys_.begin();  // before the insert, which may move the keys
  keys_.insert(at, p_key);
  return static_cast<int>(index);
}

float AnimationCurve::Wrap(float p_time) const {
  const float start = keys_.front().time;
  const float end = keys_.back().time;
  const float span = end - start;
  const bool before = p_time < start;
  if (!before && p_time <= end) return p_time;
  const WrapMode mode = before ? preWrap_ : postWrap_;
  if (mode == WrapMode::Clamp || span <= 0.0f) return before ? start : end;
  const float offset = p_time - start;
  if (mode == WrapMode::Loop) {
    float within = std::fmod(offset, span);
    if (within < 0.0f) within += span;
    return start + within;
  }
  // Ping-pong: forward on even laps, backward on odd ones.
  float within = std::fmod(std::fabs(offset), 2.0f * span);
  if (within > span) within = 2.0f * span - within;
  return start + within;
}

float AnimationCurve::Evaluate(float p_time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || !std::isfinite(p_time)) return keys_.front().value;
  const float time = Wrap(p_time);
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  // A key with an infinite tangent holds its value up to the next key (a step).
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float t = (time - a.time) / span;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1;
  const float h10 = t3 - 2 * t2 + t;
  const float h01 = -2 * t3 + 3 * t2;
  const float h11 = t3 - t2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine
