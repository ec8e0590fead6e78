/*
 * Works out a timeline's length and moves a director through it. Play looks up the tracks' objects
 * and shows the current time; after that Update adds each frame's time, handles the end and passes
 * the result to Evaluate. Bind fills two target lists parallel to the asset's track lists, so one
 * index means the same track in both.
 */
#include "platform/animation/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/TargetPath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

// A fixed duration wins even over longer tracks. Otherwise clips ending at 2 and 5 with a last key
// at 6.5 give 6.5, and no clips or keys give 0. Only each curve's last key is read, so keys must
// be in time order.
double TimelineAsset::duration() const {
  if (fixedDuration > 0) return fixedDuration;
  double end = 0;
  for (const auto& track : activationTracks) {
    for (const auto& [start, stop] : track.clips) end = std::max(end, stop);
  }
  for (const auto& track : propertyTracks) {
    for (const auto& curve : track.curves) {
      if (!curve.keys().empty()) end = std::max(end, static_cast<double>(curve.keys().back().time));
    }
  }
  return end;
}

double PlayableDirector::duration() const {
  const TimelineAsset* asset = asset_.Get();
  return asset ? asset->duration() : 0;
}

// ResolveTarget receives the track's own path and may fill it in, so binding can change the shared
// asset.
void PlayableDirector::Bind() {
  const TimelineAsset* asset = asset_.Get();
  activationTargets_.clear();
  propertyTargets_.clear();
  bound_ = asset != nullptr;
  if (!asset) return;
  const auto playsAsset = [asset](const GameObject& p_object) {
    for (const PlayableDirector* director : p_object.GetComponents<PlayableDirector>()) {
      if (director->playableAsset() == asset) return true;
    }
    return false;
  };
  for (const auto& track : asset->activationTracks) {
    activationTargets_.emplace_back(ResolveTarget(track.target, track.path, gameObject(), playsAsset));
  }
  for (const auto& track : asset->propertyTracks) {
    propertyTargets_.emplace_back(ResolveTarget(track.property.target, track.property.path, gameObject(), playsAsset));
  }
}

void PlayableDirector::Play() {
  if (!asset_) return;
  Bind();
  state_ = PlayState::Playing;
  // Runs before the event, so listeners find the objects already set for the current time.
  Evaluate();
  played_.Invoke(this);
}

void PlayableDirector::Stop() {
  const bool wasPlaying = state_ == PlayState::Playing;
  state_ = PlayState::Paused;
  time_ = 0;
  // Raised last, so a listener that calls Play starts from 0 and its new state stays. Stopping a
  // paused director only rewinds it.
  if (wasPlaying) stopped_.Invoke(this);
}

void PlayableDirector::Evaluate() {
  const TimelineAsset* asset = asset_.Get();
  if (!asset) return;
  if (!bound_ || activationTargets_.size() != asset->activationTracks.size() ||
      propertyTargets_.size() != asset->propertyTracks.size()) {
    Bind();
  }
  for (std::size_t t = 0; t < asset->activationTracks.size(); ++t) {
    const ActivationTrack& track = asset->activationTracks[t];
    GameObject* target = activationTargets_[t].Get();
    if (!target) continue;
    // The end is excluded: clips 1 to 2 and 2 to 3 join without a gap, and a clip ending at the
    // timeline's end is inactive on the last frame.
    const bool inside = std::any_of(track.clips.begin(), track.clips.end(), [this](const auto& p_clip) {
      return time_ >= p_clip.first && time_ < p_clip.second;
    });
    if (target->activeSelf() != inside) target->SetActive(inside);
  }
  const auto at = static_cast<float>(time_);
  for (std::size_t t = 0; t < asset->propertyTracks.size(); ++t) {
    const PropertyTrack& track = asset->propertyTracks[t];
    GameObject* target = propertyTargets_[t].Get();
    // Starts from the present value, so components without a curve keep theirs.
    AnimatedValue value = AnimatedProperty::ReadOn(target, track.property.kind);
    float* components[4] = {&value.x, &value.y, &value.z, &value.w};
    for (std::size_t i = 0; i < track.curves.size() && i < 4; ++i) *components[i] = track.curves[i].Evaluate(at);
    AnimatedProperty::WriteOn(target, track.property.kind, value);
  }
}

void PlayableDirector::Start() {
  if (playOnAwake_ && asset_ && state_ == PlayState::Paused) Play();
}

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing) return;
  const double length = duration();
  time_ += Time::DeltaTime();
  if (time_ >= length) {
    if (wrap_ == DirectorWrapMode::Loop && length > 0) {
      // Keeps the overshoot: length 2 and time 2.1 continue at about 0.1. A zero length cannot
      // loop and stops below instead.
      time_ = std::fmod(time_, length);
    } else if (wrap_ == DirectorWrapMode::Hold) {
      time_ = length;
    } else {
      // The end is shown, then the player stops.
      time_ = length;
      // Must precede Stop, which sets the time back to 0.
      Evaluate();
      Stop();
      return;
    }
  }
  Evaluate();
}

}  // namespace Engine
