// A curve of keys with tangents, evaluated between keys as cubic Hermite segments, and before the
// first key or after the last one by its wrap modes (clamp, loop, ping-pong).
#pragma once

#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(const std::vector<Keyframe>& p_keys);

  // A straight line from (p_t0, p_v0) to (p_t1, p_v1).
  static AnimationCurve Linear(float p_t0, float p_v0, float p_t1, float p_v1);
  // Flat at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float p_t0, float p_v0, float p_t1, float p_v1);
  // Fast start, slow end (the motion of the screens' state changes).
  static AnimationCurve EaseOut(float p_t0, float p_v0, float p_t1, float p_v1);
  static AnimationCurve Constant(float p_t0, float p_t1, float p_value);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Keeps the keys in time order; a key at the time of another replaces it. Returns its index.
  int AddKey(const Keyframe& p_key);
  WrapMode preWrapMode() const { return preWrap_; }
  void preWrapMode(WrapMode p_mode) { preWrap_ = p_mode; }
  WrapMode postWrapMode() const { return postWrap_; }
  void postWrapMode(WrapMode p_mode) { postWrap_ = p_mode; }

  // 0 without keys; the key's value with one.
  float Evaluate(float p_time) const;

 private:
  float Wrap(float p_time) const;

  std::vector<Keyframe> keys_;
  WrapMode preWrap_ = WrapMode::ClampForever;
  WrapMode postWrap_ = WrapMode::ClampForever;
};

}  // namespace Engine
