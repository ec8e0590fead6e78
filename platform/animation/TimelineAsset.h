// A timeline as data: a duration and tracks that say, for every moment of it, which objects are
// active and what values their properties have. Targets are paths below the player's object.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/engine/DataAsset.h"

namespace Engine {

// The object is active from start (included) to end (excluded), inactive elsewhere on the track.
struct ActivationClip {
  double start = 0.0;
  double end = 0.0;
};

struct ActivationTrack {
  std::string path;
  std::vector<ActivationClip> clips;
};

// One curve per channel of the property, over the timeline's time; channels without a curve
// keep their value.
struct PropertyTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Alpha;
  std::vector<AnimationCurve> channels;
};

class TimelineAsset : public DataAsset {
 public:
  // The set duration, or, when none is set, the end of the last clip or key.
  double duration() const;
  void duration(double p_seconds) { duration_ = p_seconds; }

  ActivationTrack& AddActivationTrack(std::string p_path, std::vector<ActivationClip> p_clips);
  PropertyTrack& AddPropertyTrack(std::string p_path, AnimatedProperty p_property, std::vector<AnimationCurve> p_channels);
  const std::vector<ActivationTrack>& activationTracks() const { return activation_; }
  const std::vector<PropertyTrack>& propertyTracks() const { return properties_; }

 private:
  double duration_ = 0.0;
  std::vector<ActivationTrack> activation_;
  std::vector<PropertyTrack> properties_;
};

}  // namespace Engine
