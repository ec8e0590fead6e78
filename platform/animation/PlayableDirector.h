// Plays a timeline on a scene object: its time runs with the engine's frame time while playing,
// and every frame the tracks set their objects for that time. At the end it stops (raising
// `stopped`), holds the last frame, or loops, as its wrap mode says.
#pragma once

#include <set>
#include <string>

#include "platform/animation/TimelineAsset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"

namespace Engine {

enum class PlayState { Paused, Playing };
enum class DirectorWrapMode { Hold, Loop, None };

class PlayableDirector : public Behaviour {
 public:
  TimelineAsset* playableAsset() const { return asset_.Get(); }
  void playableAsset(TimelineAsset* p_asset) { asset_ = p_asset; }

  double time() const { return time_; }
  // Moves the playhead; the tracks follow at the next frame or Evaluate().
  void time(double p_seconds);
  double duration() const;
  PlayState state() const { return state_; }
  DirectorWrapMode extrapolationMode() const { return wrap_; }
  void extrapolationMode(DirectorWrapMode p_mode) { wrap_ = p_mode; }
  // Plays when the object starts (with an asset set).
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool p_value) { playOnAwake_ = p_value; }

  // From the current time, or from the start when the end was reached.
  void Play();
  void Play(TimelineAsset* p_asset);
  void Pause();
  // Back to time 0 and paused; the objects keep what the tracks last set.
  void Stop();
  // Sets the tracks' objects for the current time now.
  void Evaluate();

  Event<PlayableDirector*> played;
  Event<PlayableDirector*> paused;
  Event<PlayableDirector*> stopped;

  void Start() override;
  void Update() override;

 private:
  void WarnOnce(const std::string& p_key, const std::string& p_message);

  Ref<TimelineAsset> asset_;
  double time_ = 0.0;
  PlayState state_ = PlayState::Paused;
  DirectorWrapMode wrap_ = DirectorWrapMode::None;
  bool playOnAwake_ = true;
  std::set<std::string> warned_;
};

}  // namespace Engine
