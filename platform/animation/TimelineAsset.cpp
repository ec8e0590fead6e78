/*
 * Holds the timeline's tracks and works out how long it lasts. Without a set duration the length
 * is computed from the tracks on each call, so it follows later additions.
 */
#include "platform/animation/TimelineAsset.h"

#include <algorithm>

namespace Engine {

// With a clip ending at 3 and a last key at 4.5 the result is 4.5; with no clips or keys it is 0.
double TimelineAsset::duration() const {
  if (duration_ > 0.0) return duration_;
  double end = 0.0;
  for (const auto& track : activation_) {
    for (const auto& clip : track.clips) end = std::max(end, clip.end);
  }
  for (const auto& track : properties_) {
    for (const auto& curve : track.channels) {
      if (curve.length() > 0) end = std::max(end, static_cast<double>(curve.keys().back().time));
    }
  }
  return end;
}

// The reference is good until the next activation track is added, which may move the vector's
// elements.
ActivationTrack& TimelineAsset::AddActivationTrack(std::string p_path, std::vector<ActivationClip> p_clips) {
  activation_.push_back(ActivationTrack{std::move(p_path), std::move(p_clips)});
  return activation_.back();
}

PropertyTrack& TimelineAsset::AddPropertyTrack(std::string p_path, AnimatedProperty p_property,
                                               std::vector<AnimationCurve> p_channels) {
  properties_.push_back(PropertyTrack{std::move(p_path), p_property, std::move(p_channels)});
  return properties_.back();
}

}  // namespace Engine
