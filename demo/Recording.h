// What the console recorded of a phone against what the phone's capture handed to its link:
// the same samples, none missing, none extra; the gaps and duplicates the console counted; and
// the latency from the capture in the app to the arrival at the console.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/engine/Outcome.h"
#include "tools/console-sim/ConsoleReport.h"

namespace Demo {

// A match is the same samples, none missing, none extra; otherwise the first place where they part.
struct RecordingComparison {
  bool match = false;
  std::int64_t firstMismatch = -1;
};
RecordingComparison CompareRecording(const std::vector<std::int16_t>& p_received,
                                     const std::vector<std::int16_t>& p_sent);

// ⌊s × 32767⌋ of a WAV file's samples, as a phone sends them.
Engine::Result<std::vector<std::int16_t>> ExpectedFrameSamples(const std::filesystem::path& p_wav);

// The p-th percentile (0 … 100) of the values, nearest rank; 0 for none.
double Percentile(std::vector<double> p_values, double p_percent);

// The steady-clock seconds at which a sample (by its index in what was sent) reached the app;
// negative when not known.
using ReachedApp = std::function<double(std::int64_t)>;

struct PhoneRecording {
  int frames = 0;
  std::int64_t samples = 0;
  int gapsOrDuplicates = 0;  // repeated or malformed frames, frames outside MIC_ON..MIC_OFF
  RecordingComparison comparison;
  std::vector<double> latencies;  // seconds, a frame each whose capture time is known
};

// The console's report and recording of one phone against what that phone sent; the latencies
// only with p_reached.
PhoneRecording ReadRecording(const ConsoleSim::PhoneReport& p_heard, const std::vector<std::int16_t>* p_recording,
                             const std::vector<std::int16_t>& p_sent, const ReachedApp& p_reached = {});

}  // namespace Demo
