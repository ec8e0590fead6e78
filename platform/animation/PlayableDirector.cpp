/*
 * Drives scene objects from a timeline: playing applies the tracks at once and raises the event,
 * then each frame update advances the time, settles what happens at the end and applies the tracks
 * again. Targets are looked up by path in every Evaluate rather than cached. Pausing and stopping
 * change the state and time but leave the objects as they are.
 */
#include "platform/animation/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

void PlayableDirector::time(double p_seconds) {
  // NaN, infinities and negative times become 0. There is no upper clamp: a time past the end
  // makes Play() rewind and a running Update() take its end branch.
  time_ = std::isfinite(p_seconds) && p_seconds > 0.0 ? p_seconds : 0.0;
}

double PlayableDirector::duration() const { return asset_ ? asset_->duration() : 0.0; }

void PlayableDirector::Play(TimelineAsset* p_asset) {
  asset_ = p_asset;
  time_ = 0.0;
  Play();
}

void PlayableDirector::Play() {
  if (!asset_) {
    WarnOnce("asset", "no timeline to play");
    return;
  }
  if (time_ >= duration()) time_ = 0.0;
  state_ = PlayState::Playing;
  Evaluate();
  played.Invoke(this);
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  paused.Invoke(this);
}

void PlayableDirector::Stop() {
  // Remembered first because listeners run last, when the player already reads as paused at time
  // 0; stopping a paused player raises nothing.
  const bool wasPlaying = state_ == PlayState::Playing;
  state_ = PlayState::Paused;
  time_ = 0.0;
  if (wasPlaying) stopped.Invoke(this);
}

void PlayableDirector::Start() {
  if (playOnAwake_ && asset_ && state_ != PlayState::Playing) Play();
}

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing || !asset_) return;
  time_ += Time::DeltaTime();
  const double end = duration();
  if (time_ < end) {
    Evaluate();
    return;
  }
  switch (wrap_) {
    case DirectorWrapMode::Loop:
      // Keeps the overshoot so the loop stays in step: with an end of 2.0, a time of 2.05 goes on
      // at 0.05. An end of 0 is kept out of fmod, which would give NaN.
      time_ = end > 0.0 ? std::fmod(time_, end) : 0.0;
      Evaluate();
      return;
    case DirectorWrapMode::Hold:
      // The state stays Playing, so the last frame is applied again on every update.
      time_ = end;
      Evaluate();
      return;
    case DirectorWrapMode::None:
      time_ = end;
      Evaluate();  // the last frame shows before the player stops
      Stop();
      return;
  }
}

void PlayableDirector::Evaluate() {
  if (!asset_) return;
  const TimelineAsset& asset = *asset_;
  for (const auto& track : asset.activationTracks()) {
    GameObject* target = FindAnimatedObject(gameObject(), track.path);
    if (!target) {
      WarnOnce("activation " + track.path, "no object at '" + track.path + "' for an activation track");
      continue;
    }
    bool active = false;
    // Ends are exclusive: with clips 1 to 2 and 2 to 3, time 2 lies only in the second, so the
    // object stays active across the joint.
    for (const auto& clip : track.clips) active = active || (time_ >= clip.start && time_ < clip.end);
    WriteProperty(target, AnimatedProperty::Active, {active ? 1.0f : 0.0f, 0, 0, 0});
  }
  const float at = static_cast<float>(time_);
  for (const auto& track : asset.propertyTracks()) {
    GameObject* target = FindAnimatedObject(gameObject(), track.path);
    // The current value is the starting point, so channels with no curve, or a curve without keys,
    // are written back unchanged.
    auto value = ReadProperty(target, track.property);
    if (!value) {
      WarnOnce(std::string("property ") + ToString(track.property) + " " + track.path,
               std::string("nothing with ") + ToString(track.property) + " at '" + track.path + "' for a property track");
      continue;
    }
    float* channels[] = {&value->x, &value->y, &value->z, &value->w};
    const std::size_t count = std::min<std::size_t>(track.channels.size(), 4);
    for (std::size_t i = 0; i < count; ++i) {
      if (track.channels[i].length() > 0) *channels[i] = track.channels[i].Evaluate(at);
    }
    WriteProperty(target, track.property, *value);
  }
}

void PlayableDirector::WarnOnce(const std::string& p_key, const std::string& p_message) {
  if (warned_.insert(p_key).second) Log::Warning("Timeline player '" + gameObject()->name() + "': " + p_message);
}

}  // namespace Engine
