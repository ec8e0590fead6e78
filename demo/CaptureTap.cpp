#include "demo/CaptureTap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/AudioData.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"

namespace Demo {
namespace {

double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double kRate = 48000;
constexpr double kBatchesPerSecond = 120;  // two a frame at most, with room

std::int64_t LinkDroppedSamples() {
  const auto* game = Haldor::Network::Client::LiteNetGameClient::Instance();
  return game ? game->DroppedSamples() : 0;
}

}  // namespace

CaptureTap::CaptureTap(double p_seconds) {
  MicrophoneSmartphoneManager* capture = MicrophoneSmartphoneManager::Instance();
  if (!capture) return;
  attached_ = true;
  lastDropped_ = LinkDroppedSamples();
  // Kept ahead: nothing is allocated while a song of that length streams (a longer one, or app
  // time run ahead of the wall clock, grows the copies).
  sent_.reserve(static_cast<std::size_t>(std::max(0.0, p_seconds + 5) * kRate));
  timeline_.reserve(static_cast<std::size_t>(std::max(0.0, p_seconds + 5) * kBatchesPerSecond));
  subscription_ =
      Engine::Subscription<AudioData&>(capture->OnNewAudioData, [this](AudioData& p_samples) { OnBatch(p_samples); });
  // A new MIC_ON clears the capture's buffer: the window starts again wherever it now is.
  onMicOn_ = Engine::Subscription<>(Haldor::Network::Client::NetworkController::OnMicrophoneOnReceived,
                                    [this] { lastOffset_ = -1; });
}

void CaptureTap::OnBatch(AudioData& p_samples) {
  if (lastOffset_ < 0) {
    lastOffset_ = p_samples.Offset();
  } else {
    Collect();
  }
  timeline_.emplace_back(static_cast<std::int64_t>(sent_.size()) + p_samples.Length(), SteadyNow());
  if (p_samples.Length() > 0) level_ = std::max(level_, std::sqrt(std::max(0.0f, p_samples.Energy())));
}

void CaptureTap::Collect() {
  if (lastOffset_ < 0) return;
  const AudioData& buffer = MicrophoneSmartphoneManager::audioDataBuffer;
  const auto ring = buffer.Array();
  const auto size = static_cast<int>(ring.size());
  if (size == 0) return;
  const int taken = ((buffer.Offset() - lastOffset_) % size + size) % size;
  // The oldest of what the window moved past may have been skipped by the link, not sent.
  const std::int64_t droppedNow = LinkDroppedSamples();
  const int skipped = static_cast<int>(std::clamp<std::int64_t>(droppedNow - lastDropped_, 0, taken));
  lastDropped_ = droppedNow;
  dropped_ += skipped;
  for (int i = skipped; i < taken; ++i) {
    const auto index = static_cast<std::size_t>((lastOffset_ + i) % size);
    sent_.push_back(static_cast<std::int16_t>(AudioData::Pcm16(ring[index])));
  }
  lastOffset_ = buffer.Offset();
}

double CaptureTap::ReachedAppAt(std::int64_t p_index) const { return ReachedAt(timeline_, p_index); }

double CaptureTap::ReachedAt(const std::vector<std::pair<std::int64_t, double>>& p_timeline, std::int64_t p_index) {
  const auto found =
      std::upper_bound(p_timeline.begin(), p_timeline.end(), p_index,
                       [](std::int64_t p_sample, const auto& p_entry) { return p_sample < p_entry.first; });
  return found == p_timeline.end() ? -1.0 : found->second;
}

float CaptureTap::TakeLevel() {
  const float level = level_;
  level_ = 0;
  return level;
}

}  // namespace Demo
