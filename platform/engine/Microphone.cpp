/*
 * Records from a replaceable backend into audio clips, with one Recording per device name. Start
 * opens a stream and creates the clip; after that no thread or callback moves samples, and
 * GetPosition drives Pump, which drains the stream into the clip. RecordedSamples reports the
 * total as of the last such drain, so ask for the position first. The shared state has no lock and
 * belongs to one thread.
 */
#include "platform/engine/Microphone.h"

#include <algorithm>
#include <map>

#include "platform/engine/Log.h"

namespace Engine {
namespace {

struct Recording {
  std::unique_ptr<CaptureStream> stream;
  std::shared_ptr<AudioClip> clip;
  // Index of the next write, within 0 to the clip size; it equals the size only once a one-shot
  // recording is full.
  int position = 0;
  std::int64_t recorded = 0;  // samples written into the clip since the start, skipped ones included
  bool loop = true;
  bool recording = true;
};

struct MicrophoneState {
  // Declared before the recordings, so it is destroyed after them and streams never outlive the
  // backend that opened them.
  std::unique_ptr<MicrophoneBackend> backend;
  std::map<std::string, Recording, std::less<>> recordings;
};

MicrophoneState& State() {
  static MicrophoneState state;
  return state;
}

// An empty name stands for the first device, as on the phones.
std::string Resolve(const std::string& p_deviceName) {
  if (!p_deviceName.empty()) return p_deviceName;
  MicrophoneBackend* backend = State().backend.get();
  if (!backend) return {};
  auto names = backend->Devices();
  return names.empty() ? std::string() : names.front();
}

// Null when the device has no entry. An entry remains after its recording stops, until End, Start
// or Install removes it, so callers also check the recording flag.
Recording* Find(const std::string& p_deviceName) {
  auto& recordings = State().recordings;
  // A named device is looked up as it is: no copy of the name on the per-frame path.
  auto it = p_deviceName.empty() ? recordings.find(Resolve(p_deviceName)) : recordings.find(p_deviceName);
  return it == recordings.end() ? nullptr : &it->second;
}

// Moves what the device captured since the last call into the clip's ring.
void Pump(Recording& p_recording) {
  if (!p_recording.recording) return;
  if (!p_recording.stream->IsAlive()) {
    // Clearing the flag makes later calls return early, so the warning appears once per recording.
    p_recording.recording = false;
    Log::Warning("Microphone: the recording device stopped");
    return;
  }
  std::span<float> ring = p_recording.clip->Data();
  const auto size = static_cast<std::int64_t>(ring.size());
  std::int64_t available = p_recording.stream->Available();
  if (p_recording.loop && available > size) {
    // Older samples would be overwritten within this call anyway: skip them, keep the phase.
    const std::int64_t skipped = available - size;
    p_recording.stream->Discard(skipped);
    // Moves the position as if the skipped samples had been written. With a ring of 100, position
    // 30 and 250 available, 150 are skipped and the position becomes 180 % 100 = 80; the loop then
    // writes 20 samples up to the end and 80 from the start, ending at 80 again.
    p_recording.position = static_cast<int>((p_recording.position + skipped) % size);
    p_recording.recorded += skipped;
    available = size;
  }
  while (available > 0 && p_recording.recording) {
    // A read never crosses the end of the ring, so a wrap takes two passes.
    const std::int64_t run = std::min(available, size - p_recording.position);
    p_recording.stream->Read(
        ring.subspan(static_cast<std::size_t>(p_recording.position), static_cast<std::size_t>(run)));
    available -= run;
    p_recording.recorded += run;
    p_recording.position += static_cast<int>(run);
    if (p_recording.position >= size) {
      if (p_recording.loop) {
        p_recording.position = 0;
      } else {
        // A one-shot recording ends with its clip full, its position at the end.
        p_recording.recording = false;
      }
    }
  }
}

}  // namespace

void Microphone::Install(std::unique_ptr<MicrophoneBackend> p_backend) {
  // Recordings go first, so their streams close while the old backend still exists.
  State().recordings.clear();
  State().backend = std::move(p_backend);
  Log::Info(std::string("Microphone: ") + (State().backend ? State().backend->Describe() : std::string("none")));
}

MicrophoneBackend* Microphone::Backend() { return State().backend.get(); }

std::vector<std::string> Microphone::devices() {
  MicrophoneBackend* backend = State().backend.get();
  return backend ? backend->Devices() : std::vector<std::string>{};
}

void Microphone::GetDeviceCaps(const std::string& p_deviceName, int& p_minFreq, int& p_maxFreq) {
  p_minFreq = 0;
  p_maxFreq = 0;
  MicrophoneBackend* backend = State().backend.get();
  if (!backend || !backend->GetDeviceCaps(Resolve(p_deviceName), p_minFreq, p_maxFreq)) {
    // A backend that fails may already have written to the outputs, so both are reset.
    p_minFreq = 0;
    p_maxFreq = 0;
  }
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& p_deviceName, bool p_loop, int p_lengthSec,
                                             int p_frequency) {
  const std::string device = Resolve(p_deviceName);
  // The old stream is closed before the device is opened again. This happens ahead of the checks,
  // so a Start that fails also ends the previous recording.
  State().recordings.erase(device);
  MicrophoneBackend* backend = State().backend.get();
  if (!backend || device.empty()) {
    Log::Warning("Microphone.Start: no microphone device");
    return nullptr;
  }
  // The product is taken in 64 bits. The limit of 691,200,000 samples fits an int, so the int
  // multiplication for the clip below cannot overflow.
  if (p_lengthSec <= 0 || p_frequency <= 0 || static_cast<long long>(p_lengthSec) * p_frequency > 3600LL * 192000) {
    Log::Error("Microphone.Start: length " + std::to_string(p_lengthSec) + " s at " + std::to_string(p_frequency) +
               " Hz is not a recording length");
    return nullptr;
  }
  std::unique_ptr<CaptureStream> stream = backend->Open(device, p_frequency);
  if (!stream) {
    Log::Warning("Microphone.Start: the device \"" + device + "\" does not record");
    return nullptr;
  }
  auto clip = AudioClip::Create("Microphone", p_lengthSec * p_frequency, 1, p_frequency);
  Recording recording;
  recording.stream = std::move(stream);
  recording.clip = clip;
  recording.loop = p_loop;
  State().recordings.emplace(device, std::move(recording));
  return clip;
}

void Microphone::End(const std::string& p_deviceName) { State().recordings.erase(Resolve(p_deviceName)); }

bool Microphone::IsRecording(const std::string& p_deviceName) {
  Recording* recording = Find(p_deviceName);
  if (!recording) return false;
  // Pumps only to let a dead stream clear the flag and log its warning; a live recording is not
  // advanced here.
  if (recording->recording && !recording->stream->IsAlive()) Pump(*recording);
  return recording->recording;
}

int Microphone::GetPosition(const std::string& p_deviceName) {
  Recording* recording = Find(p_deviceName);
  if (!recording) return 0;
  Pump(*recording);
  return recording->position;
}

std::int64_t Microphone::RecordedSamples(const std::string& p_deviceName) {
  Recording* recording = Find(p_deviceName);
  return recording ? recording->recorded : 0;
}

}  // namespace Engine
