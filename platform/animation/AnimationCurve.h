// A curve of keys (time, value, in and out tangents) evaluated as cubic Hermite segments, with
// what happens before the first key and after the last (clamp, loop, ping-pong).
#pragma once

#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving it
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys are sorted by time; keys at the same time keep their order.
  explicit AnimationCurve(std::vector<Keyframe> p_keys);

  // A straight line from (p_timeStart, p_valueStart) to (p_timeEnd, p_valueEnd).
  static AnimationCurve Linear(float p_timeStart, float p_valueStart, float p_timeEnd, float p_valueEnd);
  // Flat at both ends: starts and ends slowly.
  static AnimationCurve EaseInOut(float p_timeStart, float p_valueStart, float p_timeEnd, float p_valueEnd);
  static AnimationCurve Constant(float p_timeStart, float p_timeEnd, float p_value);

  // 0 for a curve without keys; the key's value for a single key.
  float Evaluate(float p_time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Inserts in time order and returns the key's index.
  int AddKey(Keyframe p_key);
  int AddKey(float p_time, float p_value) { return AddKey(Keyframe{p_time, p_value, 0.0f, 0.0f}); }

  WrapMode preWrapMode() const { return preWrap_; }
  void preWrapMode(WrapMode p_mode) { preWrap_ = p_mode; }
  WrapMode postWrapMode() const { return postWrap_; }
  void postWrapMode(WrapMode p_mode) { postWrap_ = p_mode; }
  // Both ends at once.
  void wrapMode(WrapMode p_mode) { preWrap_ = postWrap_ = p_mode; }

 private:
  // Brings a time outside the keys' span back into it.
  float Wrap(float p_time) const;

  std::vector<Keyframe> keys_;
  WrapMode preWrap_ = WrapMode::Clamp;
  WrapMode postWrap_ = WrapMode::Clamp;
};

}  // namespace Engine
