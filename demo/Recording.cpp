/*
 * Checks the samples a console recorded against those a phone sent, and measures how long each
 * frame took to arrive. ReadRecording copies the report's counters, hands both sample lists to
 * CompareRecording and turns arrival times into latencies. ExpectedFrameSamples builds a sent list
 * from a WAV file, and Percentile picks one value out of a list. The functions share no state.
 */
#include "demo/Recording.h"

#include <algorithm>
#include <cmath>

#include "platform/devices/WavFile.h"

namespace Demo {

RecordingComparison CompareRecording(const std::vector<std::int16_t>& p_received,
                                     const std::vector<std::int16_t>& p_sent) {
  // std::mismatch does not check the end of its second range, so both are cut to the shorter
  // length.
  const std::size_t common = std::min(p_received.size(), p_sent.size());
  const auto difference =
      std::mismatch(p_received.begin(), p_received.begin() + static_cast<std::ptrdiff_t>(common), p_sent.begin());
  const auto first = static_cast<std::size_t>(difference.first - p_received.begin());
  RecordingComparison comparison;
  // Two empty lists do not match. If 5 samples arrive of 8 sent and all 5 agree, firstMismatch is
  // 5.
  comparison.match = !p_sent.empty() && p_received.size() == p_sent.size() && first == common;
  if (!comparison.match) comparison.firstMismatch = static_cast<std::int64_t>(first);
  return comparison;
}

Engine::Result<std::vector<std::int16_t>> ExpectedFrameSamples(const std::filesystem::path& p_wav) {
  Devices::MonoSound sound;
  if (!Devices::ReadMono(p_wav, sound)) {
    return Engine::Result<std::vector<std::int16_t>>::Failure("cannot read the microphone's file " + p_wav.string());
  }
  std::vector<std::int16_t> samples;
  samples.reserve(sound.samples.size());
  for (float s : sound.samples) {
    // floor goes down where a bare cast goes toward zero: -0.5 gives -16383.5, hence -16384.
    samples.push_back(static_cast<std::int16_t>(static_cast<std::int32_t>(std::floor(s * 32767.0f))));
  }
  return samples;
}

double Percentile(std::vector<double> p_values, double p_percent) {
  if (p_values.empty()) return 0;
  std::sort(p_values.begin(), p_values.end());
  // Ranks count from 1: 95 percent of 10 values gives ceil(9.5) = 10, index 9. The clamp lifts the
  // rank 0 of 0 percent to 1, so the subtraction cannot wrap.
  const double rank = std::ceil(p_percent / 100.0 * static_cast<double>(p_values.size()));
  const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(p_values.size()))) - 1;
  return p_values[index];
}

PhoneRecording ReadRecording(const ConsoleSim::PhoneReport& p_heard, const std::vector<std::int16_t>* p_recording,
                             const std::vector<std::int16_t>& p_sent, const ReachedApp& p_reached) {
  PhoneRecording recording;
  recording.frames = p_heard.frames;
  recording.samples = p_heard.samples;
  recording.gapsOrDuplicates = p_heard.repeatedFrames + p_heard.malformedFrames + p_heard.framesBeforeMicOn;
  // Without a recording the comparison keeps firstMismatch at -1, distinct from a real mismatch,
  // which is 0 or more.
  if (p_recording) recording.comparison = CompareRecording(*p_recording, p_sent);
  if (!p_reached) return recording;
  for (const ConsoleSim::FrameArrival& arrival : p_heard.arrivals) {
    const double reached = p_reached(arrival.firstSample);
    // Zero also counts as unknown, and arrivals before the capture are dropped, so there may be
    // fewer latencies than arrivals.
    if (reached > 0 && arrival.steadySeconds >= reached) recording.latencies.push_back(arrival.steadySeconds - reached);
  }
  return recording;
}

}  // namespace Demo
