// A timeline: an asset with a duration and tracks (objects active during their clips; properties
// following curves), and the player that moves its time on every frame, applies the tracks,
// and tells its listeners when it stopped at the end.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {

// Targets are found per director, as an animator finds its own (AnimatedProperty.h).
struct ActivationTrack {
  Ref<GameObject> target;
  std::vector<std::pair<double, double>> clips;  // [start, end) in seconds: active inside
  mutable std::optional<std::string> path{};     // below the director's object; wins over target
};

struct PropertyTrack {
  AnimatedProperty property;
  std::vector<AnimationCurve> curves;  // one per component in use: x, y, z, w
};

class TimelineAsset : public DataAsset {
 public:
  std::vector<ActivationTrack> activationTracks;
  std::vector<PropertyTrack> propertyTracks;
  // Seconds: the fixed duration when set above 0, else the end of the last clip or key.
  double fixedDuration = 0;
  double duration() const;
};

enum class PlayState { Paused, Playing };
enum class DirectorWrapMode { Hold, Loop, None };

class PlayableDirector : public Behaviour {
 public:
  TimelineAsset* playableAsset() const { return asset_.Get(); }
  void playableAsset(TimelineAsset* p_asset) {
    asset_ = p_asset;
    bound_ = false;
  }
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool p_value) { playOnAwake_ = p_value; }
  DirectorWrapMode extrapolationMode() const { return wrap_; }
  void extrapolationMode(DirectorWrapMode p_mode) { wrap_ = p_mode; }

  double time() const { return time_; }
  void time(double p_seconds) { time_ = p_seconds; }
  double duration() const;
  PlayState state() const { return state_; }

  void Play();
  void Pause() { state_ = PlayState::Paused; }
  void Resume() { state_ = PlayState::Playing; }
  // Back to the start, paused; listeners of stopped hear it.
  void Stop();
  // Applies the tracks at the current time.
  void Evaluate();

  Event<PlayableDirector*>& played() { return played_; }
  Event<PlayableDirector*>& stopped() { return stopped_; }

  void Start() override;
  void Update() override;

 private:
  // Finds this director's objects for the asset's tracks (again at each Play).
  void Bind();

  Ref<TimelineAsset> asset_;
  bool bound_ = false;
  std::vector<Ref<GameObject>> activationTargets_;
  std::vector<Ref<GameObject>> propertyTargets_;
  bool playOnAwake_ = true;
  DirectorWrapMode wrap_ = DirectorWrapMode::None;
  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  Event<PlayableDirector*> played_;
  Event<PlayableDirector*> stopped_;
};

}  // namespace Engine
