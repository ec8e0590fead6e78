/*
 * Works out play state from a start time and the clock, and passes each action on to the installed
 * output. Play notes the time and starts a voice; isPlaying and time need only that note, so they
 * work without a backend. Update feeds the output and ends a sound whose length has passed. A
 * voice id means something only to the backend that gave it, so later calls first compare that
 * backend with the installed one.
 */
#include "platform/engine/AudioSource.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {

struct OutputState {
  std::unique_ptr<AudioOutputBackend> backend;
  // Matches no real frame, so a newly installed backend is pumped at the next chance, even within
  // a frame already pumped.
  long long pumpedFrame = -1;
};

OutputState& Output() {
  static OutputState state;
  return state;
}

double Now() { return Time::RealtimeSinceStartupAsDouble(); }

}  // namespace

void AudioOutput::Install(std::unique_ptr<AudioOutputBackend> p_backend) {
  Output().backend = std::move(p_backend);
  Output().pumpedFrame = -1;
  Log::Info(std::string("Sound output: ") + (Output().backend ? Output().backend->Describe() : std::string("none")));
}

AudioOutputBackend* AudioOutput::Backend() { return Output().backend.get(); }

void AudioOutput::PumpOncePerFrame() {
  OutputState& state = Output();
  if (!state.backend) return;
  const long long frame = Time::FrameCount();
  if (frame == state.pumpedFrame) return;
  state.pumpedFrame = frame;
  state.backend->Pump();
}

AudioSource::~AudioSource() { StopVoice(); }

void AudioSource::clip(std::shared_ptr<AudioClip> p_clip) {
  // Setting the same clip again does not interrupt the sound.
  if (p_clip == clip_) return;
  // A source changing its clip stops, as a player would.
  Stop();
  clip_ = std::move(p_clip);
}

void AudioSource::loop(bool p_loop) {
  if (p_loop == loop_) return;
  if (playing_ && loop_ && clip_) {
    // Leaving the loop: keep the place in the clip, so the sound ends at the clip's end.
    const double length = clip_->length();
    // Moves the start to that of the current round. Started at 10 s with a 2 s clip, at 15 s it
    // becomes 14, leaving one second to play.
    startedAt_ = Now() - std::fmod(Now() - startedAt_, length);
  }
  loop_ = p_loop;
  if (voiceBackend_ && voiceBackend_ == AudioOutput::Backend()) voiceBackend_->SetLoop(voice_, loop_);
}

void AudioSource::volume(float p_volume) {
  volume_ = p_volume < 0 ? 0.0f : (p_volume > 1 ? 1.0f : p_volume);
  if (voiceBackend_ && voiceBackend_ == AudioOutput::Backend()) voiceBackend_->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  // The old voice must go first: its id is overwritten below, and nothing could stop it after
  // that.
  StopVoice();
  if (!clip_) {
    playing_ = false;
    return;
  }
  playing_ = true;
  // Noted with or without a backend, so a sound nobody hears still ends on time.
  startedAt_ = Now();
  if (AudioOutputBackend* backend = AudioOutput::Backend()) {
    voiceBackend_ = backend;
    voice_ = backend->Play(clip_, loop_, volume_);
  }
}

void AudioSource::Stop() {
  StopVoice();
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  // A one-shot turns false here as soon as its time is up, even before Update has cleared
  // playing_.
  return loop_ || Now() - startedAt_ < clip_->length();
}

float AudioSource::time() const {
  if (!isPlaying()) return 0.0f;
  return static_cast<float>(std::fmod(Now() - startedAt_, static_cast<double>(clip_->length())));
}

// Copies the settings but not the play state, so the new source is silent until Play is called.
// The fields are set directly because there is no voice yet to pass them on to.
AudioSource* AudioSource::Instantiate(const AudioSource& p_template, Transform* p_parent) {
  const GameObject* model = p_template.gameObject();
  GameObject* object = GameObject::Create(model ? model->name() : std::string("AudioSource"), p_parent);
  if (!object) return nullptr;
  if (model) {
    object->tag(model->tag());
    object->layer(model->layer());
    if (!model->activeSelf()) object->SetActive(false);
  }
  auto* source = object->AddComponent<AudioSource>();
  source->clip_ = p_template.clip_;
  source->loop_ = p_template.loop_;
  source->volume_ = p_template.volume_;
  source->enabled(p_template.enabled());
  return source;
}

void AudioSource::Update() {
  // Each source calls this, but only the first call in a frame reaches the backend.
  AudioOutput::PumpOncePerFrame();
  // Stopping a finished one-shot also removes its voice from backends that keep voices until told
  // otherwise.
  if (playing_ && !isPlaying()) Stop();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::StopVoice() {
  // A voice started on a backend that has since been replaced is gone with it.
  if (voiceBackend_ && voiceBackend_ == AudioOutput::Backend()) voiceBackend_->Stop(voice_);
  // Forgetting the voice makes a second call harmless, as when Stop is followed by the destructor.
  voiceBackend_ = nullptr;
  voice_ = 0;
}

}  // namespace Engine
