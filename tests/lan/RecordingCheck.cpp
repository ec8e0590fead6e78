// The LAN scenarios' check of a song: the console's recording of phone 1 against what that
// phone's capture handed to its link (captured.pcm and timeline.txt of `companion demo-phone`),
// sample for sample, and how long each frame took from the phone's capture to the console.
//   lan_recording_check CAPTURE_DIR CONSOLE_DIR [WITHIN_MS MIN_PERCENT]
// Prints one line of figures; exits 0 when the recording matches (and, when given, at least
// MIN_PERCENT of the audio arrived within WITHIN_MS), 1 otherwise. With WITHIN_MS the recording
// may miss up to that much of the capture's end: still on its way when the console stopped.
#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/DemoPhoneCommand.h"
#include "demo/CaptureTap.h"
#include "demo/Recording.h"

namespace {

bool ReadPcm16(const std::string& p_file, std::vector<std::int16_t>& p_out) {
  SF_INFO info{};
  SNDFILE* file = sf_open(p_file.c_str(), SFM_READ, &info);
  if (file == nullptr || info.channels != 1) {
    if (file) sf_close(file);
    return false;
  }
  p_out.resize(static_cast<std::size_t>(info.frames));
  const sf_count_t read = sf_read_short(file, p_out.data(), info.frames);
  sf_close(file);
  p_out.resize(static_cast<std::size_t>(read));
  return true;
}

}  // namespace

int main(int p_count, char** p_args) {  // NOLINT(bugprone-exception-escape): a check tool; a throw ends it loudly
  if (p_count != 3 && p_count != 5) {
    std::cerr << "usage: lan_recording_check CAPTURE_DIR CONSOLE_DIR [WITHIN_MS MIN_PERCENT]\n";
    return 2;
  }
  const std::string captureDir = p_args[1], consoleDir = p_args[2];
  std::vector<std::int16_t> captured, recorded;
  std::vector<std::pair<std::int64_t, double>> timeline;
  if (!Cli::ReadCapture(captureDir, captured, timeline)) {
    std::cout << "no capture in " << captureDir << "\n";
    return 1;
  }
  if (!ReadPcm16(consoleDir + "/phone-1.wav", recorded)) {
    std::cout << "no recording in " << consoleDir << "\n";
    return 1;
  }
  const double limit = p_count == 5 ? std::stod(p_args[3]) / 1000 : 0.3;
  std::vector<std::int16_t> expected = captured;
  const auto inFlight = static_cast<std::size_t>(limit * 48000);
  if (p_count == 5 && recorded.size() < captured.size() && captured.size() - recorded.size() <= inFlight) {
    expected.resize(recorded.size());
  }
  const Demo::RecordingComparison comparison = Demo::CompareRecording(recorded, expected);

  // The latency of each frame's first sample, weighted by the frame's samples.
  std::ifstream reportFile(consoleDir + "/report.json");
  const auto report = nlohmann::json::parse(reportFile, nullptr, false);
  std::vector<double> latencies;
  long long within = 0, timed = 0;
  if (!report.is_discarded() && report.contains("phones") && !report["phones"].empty()) {
    for (const auto& arrival : report["phones"][0]["arrivals"]) {
      const double reached = Demo::CaptureTap::ReachedAt(timeline, arrival["firstSample"].get<std::int64_t>());
      const double at = arrival["steadyS"].get<double>();
      if (reached <= 0 || at < reached) continue;
      const long long samples = arrival["samples"].get<long long>();
      latencies.push_back(at - reached);
      timed += samples;
      if (at - reached <= limit) within += samples;
    }
  }
  const double percent = timed > 0 ? 100.0 * static_cast<double>(within) / static_cast<double>(timed) : 0;
  std::printf(
      "%s: %zu samples captured, %zu recorded; latency p50 %.1f ms, p99 %.1f ms, max %.1f ms; %.2f %% of "
      "the audio within %.0f ms\n",
      comparison.match ? "match" : "mismatch", captured.size(), recorded.size(), Demo::Percentile(latencies, 50) * 1000,
      Demo::Percentile(latencies, 99) * 1000, Demo::Percentile(latencies, 100) * 1000, percent, limit * 1000);
  if (!comparison.match) {
    std::printf("first difference at sample %lld\n", static_cast<long long>(comparison.firstMismatch));
    return 1;
  }
  if (p_count == 5 && percent < std::stod(p_args[4])) return 1;
  return 0;
}
