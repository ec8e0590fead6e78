/*
 * Turns a sound name into a clip, the clip into a child source, and starts that source under a
 * per-frame watch that ends it. An unknown name travels through as a null clip and a null source,
 * so the play calls return nullptr and start no watch. The child objects themselves are the record
 * of what is playing: a unique sound is found again by its object's name.
 */
#include "audio/AudioManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace {

// Takes the whole object, not just the component, since each sound has a child object of its own.
void DestroySourceObject(Engine::AudioSource* p_source) { Engine::Object::Destroy(p_source->gameObject()); }

}  // namespace

void AudioManager::Awake() { instance = this; }

void AudioManager::OnDestroy() {
  // A manager that woke later has replaced this one in instance and must stay registered.
  if (instance.Get() == this) instance.Reset();
}

std::shared_ptr<Engine::AudioClip> AudioManager::GetAudioClipByName(const std::string& p_name) const {
  for (const auto& clip : SourceFiles) {
    if (clip && clip->name() == p_name) return clip;
  }
  return nullptr;
}

Engine::AudioSource* AudioManager::CreateAudioSource(const std::shared_ptr<Engine::AudioClip>& p_audioClip) {
  if (!p_audioClip) return nullptr;
  Engine::AudioSource* model = AudioSourceTemplate.Get();
  if (!model) {
    Engine::Log::Error("AudioManager.CreateAudioSource: no AudioSourceTemplate to play " + p_audioClip->name());
    return nullptr;
  }
  Engine::AudioSource* source = Engine::AudioSource::Instantiate(*model, transform());
  if (!source) return nullptr;
  // This name is the key by which GetAudioSource finds the source again.
  source->gameObject()->name(p_audioClip->name());
  source->clip(p_audioClip);
  return source;
}

Engine::AudioSource* AudioManager::GetAudioSource(const std::shared_ptr<Engine::AudioClip>& p_audioClip) {
  if (!p_audioClip) return nullptr;
  for (Engine::Transform* child : transform()->Children()) {
    Engine::GameObject* object = child->gameObject();
    // An object whose destruction is already requested would vanish at the end of this frame.
    if (object->name() != p_audioClip->name() || object->IsDestroyPending()) continue;
    if (auto* source = object->GetComponent<Engine::AudioSource>()) return source;
  }
  return CreateAudioSource(p_audioClip);
}

Engine::AudioSource* AudioManager::SourceFor(const std::string& p_name, bool p_isUnique) {
  const auto clip = GetAudioClipByName(p_name);
  return p_isUnique ? GetAudioSource(clip) : CreateAudioSource(clip);
}

Engine::AudioSource* AudioManager::PlayOneShot(const std::string& p_name, bool p_isUnique) {
  Engine::AudioSource* source = SourceFor(p_name, p_isUnique);
  if (!source) return nullptr;
  // A reused source may still loop from PlayUntil, and its isPlaying test would then not end the
  // watch.
  source->loop(false);
  source->Play();
  return PlayCallback(
      source, [](Engine::AudioSource* p_source) { return !p_source->isPlaying(); }, DestroySourceObject);
}

Engine::AudioSource* AudioManager::PlayUntil(const std::string& p_name, SourceTest p_endCondition, bool p_isUnique) {
  Engine::AudioSource* source = SourceFor(p_name, p_isUnique);
  if (!source) return nullptr;
  source->loop(true);
  // A reused source that is already sounding carries on without a restart, but still gains another
  // watch with this call's end condition.
  if (!source->isPlaying()) source->Play();
  return PlayCallback(source, std::move(p_endCondition), DestroySourceObject);
}

Engine::AudioSource* AudioManager::PlayCallback(Engine::AudioSource* p_source, SourceTest p_predicate,
                                                SourceAction p_callBack) {
  StartCoroutine(Watch(p_source, std::move(p_predicate), std::move(p_callBack)));
  return p_source;
}

Engine::Routine AudioManager::Watch(Engine::Ref<Engine::AudioSource> p_source, SourceTest p_test,
                                    SourceAction p_action) {
  // No test at all counts as a test that holds.
  while (p_source && p_test && !p_test(p_source.Get())) co_await Engine::NextFrame{};
  // The loop also ends when the source has gone, so it is tested again before the action.
  if (p_source && p_action) p_action(p_source.Get());
}
