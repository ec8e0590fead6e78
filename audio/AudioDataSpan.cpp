// AudioData's per-frame refresh that touches only the samples written since the last one. The
// whole refresh copies the clip into the ring, raises the peak to the ring's largest magnitude
// and multiplies the ring by the gain; here the ring is kept as that copy over the window only:
// the new span is scaled in, the older window samples are scaled again only when the gain moved,
// and the ring's largest magnitude comes from a RingPeak instead of a scan.
#include <algorithm>
#include <cmath>

#include "audio/AudioData.h"
#include "audio/SampleKernels.h"
#include "platform/engine/AudioClip.h"

namespace {

// Distance from ring index p_from forward to p_to.
int Ahead(int p_from, int p_to, int p_size) {
  const int distance = p_to - p_from;
  return distance < 0 ? distance + p_size : distance;
}

}  // namespace

void AudioData::ScaleIntoRing(std::span<const float> p_source, int p_from, int p_count, float p_gain) {
  const std::size_t size = Array_.size();
  auto at = static_cast<std::size_t>(p_from);
  auto remaining = static_cast<std::size_t>(std::max(p_count, 0));
  while (remaining > 0) {
    const std::size_t run = std::min(remaining, size - at);
    SampleKernels::Scale(p_source.data() + at, Array_.data() + at, run, p_gain);
    remaining -= run;
    at = at + run == size ? 0 : at + run;
  }
}

void AudioData::RefreshSpan(std::span<const float> p_source, int p_from, int p_count, int p_before,
                            float p_sourcePeak) {
  const int size = Capacity();
  // One pass over the new span: scaled in with the gain in use, its magnitudes into the peak.
  const float before = mirror_.gain;
  if (p_sourcePeak < 0) {
    ringPeak_.Advance(Array_.size(), p_count, [&](std::size_t p_at, std::size_t p_run) {
      return SampleKernels::ScaleAndMaxAbs(p_source.data() + p_at, Array_.data() + p_at, p_run, before);
    });
    MaxInputValue_ = std::max(MaxInputValue_, ringPeak_.Max(p_source));
  } else {
    ScaleIntoRing(p_source, p_from, p_count, before);
    MaxInputValue_ = std::max(MaxInputValue_, p_sourcePeak);
  }
  const float gain = AppliedGain();
  // A louder span moved the gain: the span again with it (rare: the peak mostly stays).
  if (gain != before) ScaleIntoRing(p_source, p_from, p_count, gain);
  // Samples scaled by another gain, or not in the known part, are taken again from the source.
  int valid = mirror_.position == p_from && before == gain ? mirror_.valid : 0;
  if (p_before > valid) {
    ScaleIntoRing(p_source, (p_from - p_before + size) % size, p_before, gain);
    valid = p_before;
  }
  mirror_.valid = std::min(valid + p_count, size);
  mirror_.position = (p_from + p_count) % size;
  mirror_.gain = gain;
  Invalidate();
}

bool AudioData::FollowsClip(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq) {
  if (Array_.empty() || p_audioClip->channels() != 1) return false;
  const auto clip = static_cast<std::size_t>(p_audioClip->samples());
  if (!p_resample) return clip == Array_.size();
  // Only a slower device whose second converts onto exactly the whole ring, as the whole
  // refresh computes its size; a faster one leaves part of the ring out of the conversion.
  if (p_infreq <= 0 || p_infreq >= p_outfreq || clip != static_cast<std::size_t>(p_infreq)) return false;
  const auto converted = static_cast<std::size_t>(
      std::ceil(static_cast<float>(p_outfreq) * static_cast<float>(p_infreq) / static_cast<float>(p_infreq)));
  return converted == Array_.size() && static_cast<std::size_t>(p_outfreq) == Array_.size() &&
         ResampledData().size() == clip;
}

bool AudioData::RefreshWhole(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq,
                             int p_position) {
  if (!SyncArray(p_audioClip, p_resample, p_infreq, p_outfreq)) {
    mirror_.live = false;
    return false;
  }
  if (!FollowsClip(p_audioClip, p_resample, p_infreq, p_outfreq) || p_position < 0 ||
      p_position >= p_audioClip->samples()) {
    mirror_.live = false;
    return true;
  }
  // The ring is now the source × gain everywhere.
  const int size = Capacity();
  const int position =
      p_resample
          ? static_cast<int>((static_cast<std::int64_t>(p_position) * p_outfreq + p_infreq - 1) / p_infreq) % size
          : p_position;
  const std::span<const float> source = p_resample ? std::span<const float>(resampleddata2) : p_audioClip->Data();
  ringPeak_.Rebuild(source, position);
  mirror_ = Mirror{true, p_audioClip, 0, p_resample, p_infreq, p_outfreq, p_position, position, size, AppliedGain()};
  return true;
}

void AudioData::ConvertSpan(std::span<const float> p_clip, int p_in, int p_out, std::int64_t p_from,
                            std::int64_t p_to) {
  // Output i is input ⌊i × in ÷ out⌋, as in Resample; i runs past the ring's end when the span wraps.
  const auto size = static_cast<std::int64_t>(resampleddata2.size());
  const auto inputs = static_cast<std::int64_t>(p_clip.size());
  std::int64_t at = p_from * p_in / p_out % inputs;
  std::int64_t remainder = p_from * p_in % p_out;
  std::int64_t out = p_from % size;
  for (std::int64_t i = p_from; i < p_to; ++i) {
    resampleddata2[static_cast<std::size_t>(out)] = p_clip[static_cast<std::size_t>(at)];
    if (++out == size) out = 0;
    remainder += p_in;
    while (remainder >= p_out) {
      remainder -= p_out;
      if (++at == inputs) at = 0;
    }
  }
}

bool AudioData::SyncArray(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq,
                          int p_position, std::int64_t p_newSamples) {
  if (!p_audioClip) return false;
  const int clipSize = p_audioClip->samples();
  const bool follows = mirror_.live && mirror_.source == p_audioClip && mirror_.version == 0 &&
                       mirror_.resample == p_resample && mirror_.infreq == p_infreq && mirror_.outfreq == p_outfreq &&
                       p_newSamples > 0 && p_newSamples < clipSize && p_position >= 0 && p_position < clipSize &&
                       (mirror_.clipPosition + p_newSamples) % clipSize == p_position &&
                       FollowsClip(p_audioClip, p_resample, p_infreq, p_outfreq);
  if (!follows) return RefreshWhole(p_audioClip, p_resample, p_infreq, p_outfreq, p_position);

  const int size = Capacity();
  const auto newSamples = static_cast<int>(p_newSamples);
  std::span<const float> source = p_audioClip->Data();
  int from = p_position;
  int count = newSamples;
  int windowEnd = p_position;
  if (p_resample) {
    // The outputs that read the new inputs: ⌈from × out ÷ in⌉ up to ⌈to × out ÷ in⌉, unwrapped.
    const std::int64_t in = p_infreq;
    const std::int64_t out = p_outfreq;
    const std::int64_t first = (static_cast<std::int64_t>(mirror_.clipPosition) * out + in - 1) / in;
    const std::int64_t last = ((static_cast<std::int64_t>(mirror_.clipPosition) + newSamples) * out + in - 1) / in;
    ConvertSpan(source, p_infreq, p_outfreq, first, last);
    source = resampleddata2;
    from = static_cast<int>(first % size);
    count = static_cast<int>(last - first);
    windowEnd = static_cast<int>(static_cast<std::int64_t>(p_position) * out / in);
  } else {
    from = mirror_.position;
  }
  if (from != mirror_.position) {
    // Not where the last refresh ended: nothing is known of the ring.
    return RefreshWhole(p_audioClip, p_resample, p_infreq, p_outfreq, p_position);
  }
  // The window the caller makes with EndCursor(windowEnd): its samples before the new span.
  const int window = Ahead(Offset_, windowEnd, size);
  const int inSpan = Ahead(from, windowEnd, size);
  RefreshSpan(source, from, count, std::max(0, window - inSpan), -1.0f);
  mirror_.clipPosition = p_position;
  return true;
}

bool AudioData::SyncArray(std::span<const float> p_table, float p_peak, std::uint64_t p_version, int p_added) {
  const int size = Capacity();
  const int added = std::clamp(p_added, 0, std::max(0, size - Length_));
  const bool follows = mirror_.live && mirror_.source == p_table.data() && mirror_.version == p_version &&
                       p_version != 0 && p_table.size() == Array_.size() && mirror_.position == EndCursor();
  if (!follows) {
    if (!SyncArray(p_table, static_cast<int>(p_table.size()))) return false;
    if (p_version == 0 || p_table.size() != Array_.size() || size == 0) return true;
    mirror_ =
        Mirror{true, p_table.data(), p_version, false, 0, 0, 0, (EndCursor() + added) % size, size, AppliedGain()};
    return true;
  }
  RefreshSpan(p_table, EndCursor(), added, Length_, std::max(p_peak, 0.0f));
  return true;
}
