// The scene component that plays the app's short interface sounds by name: once, or looping until
// a condition holds. Each sound plays on its own source object, cloned from a template as a child
// of the manager and destroyed when the sound ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class AudioManager : public Engine::Behaviour {
 public:
  using SourceTest = std::function<bool(Engine::AudioSource*)>;
  using SourceAction = std::function<void(Engine::AudioSource*)>;

  static AudioManager* Instance() { return instance.Get(); }

  // Editor fields: the playable sounds (a clip's name is the sound's name) and the object carrying
  // the source that every playing sound is cloned from.
  std::vector<std::shared_ptr<Engine::AudioClip>> SourceFiles;
  Engine::Ref<Engine::AudioSource> AudioSourceTemplate;

  // The first clip of that exact name, or nullptr.
  std::shared_ptr<Engine::AudioClip> GetAudioClipByName(const std::string& p_name) const;
  // A new child source playing nothing yet, named after the clip; nullptr without a clip.
  Engine::AudioSource* CreateAudioSource(const std::shared_ptr<Engine::AudioClip>& p_audioClip);
  // The child source named after the clip, else a new one; nullptr without a clip.
  Engine::AudioSource* GetAudioSource(const std::shared_ptr<Engine::AudioClip>& p_audioClip);

  // Plays once; the source's object goes when it has stopped playing. A unique sound restarts on
  // its existing source.
  Engine::AudioSource* PlayOneShot(const std::string& p_name, bool p_isUnique);
  // Loops until p_endCondition holds, then the source's object goes.
  Engine::AudioSource* PlayUntil(const std::string& p_name, SourceTest p_endCondition, bool p_isUnique);
  // Watches an existing source: runs p_callBack on it once p_predicate holds (looked at now, then
  // once per frame), unless the source is gone first.
  Engine::AudioSource* PlayCallback(Engine::AudioSource* p_source, SourceTest p_predicate, SourceAction p_callBack);

  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Routine Watch(Engine::Ref<Engine::AudioSource> p_source, SourceTest p_test, SourceAction p_action);
  Engine::AudioSource* SourceFor(const std::string& p_name, bool p_isUnique);

  static inline Engine::Ref<AudioManager> instance;
};
