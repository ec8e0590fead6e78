// What the simulator saw, per phone and in all: the values behind report.json. Times are the
// engine's real time in seconds; the JSON gives them as milliseconds after the phone connected
// (messages sent) or after MIC_ON was sent (frame arrivals).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Outcome.h"
#include "tools/console-sim/ConsoleSimOptions.h"
#include "tools/console-sim/PhoneRecorder.h"

namespace ConsoleSim {

struct PhoneReport {
  int number = 0;  // 1-based, in connection order; names the WAV file ("phone-1.wav")
  int seat = 0;    // the seat whose label and colour it got (seats of gone phones are reused)
  PlayerLook look;
  std::string endpoint;
  bool sealed = false;
  double connectedAt = 0;
  std::optional<double> disconnectedAt;

  std::optional<double> assignSentAt;
  std::optional<double> calibrationSentAt;
  std::optional<float> calibrationSent;
  std::optional<double> micOnSentAt;
  std::optional<double> micOffSentAt;

  std::vector<float> calibrationSaved;  // every CALIBRATION_SAVED value, in order
  int pauses = 0;
  int resumes = 0;
  int otherMessages = 0;      // type bytes the console does not expect from a phone
  int malformedMessages = 0;  // an empty message, or CALIBRATION_SAVED without its float
  // Signs of forged traffic on the link (acks are not sealed; see docs/security.md).
  std::uint64_t implausibleAcks = 0;
  std::uint64_t gateRefused = 0;  // messages whose tag failed before they took a sequence number

  int frames = 0;
  std::int64_t samples = 0;
  int malformedFrames = 0;
  int repeatedFrames = 0;
  int framesBeforeMicOn = 0;
  int framesAfterMicOff = 0;
  std::vector<FrameArrival> arrivals;
  double longestArrivalGap = 0;  // seconds between two frames in a row

  bool toneChecked = false;
  double toneHz = 0;
  int toneDiscontinuities = 0;
  std::vector<std::int64_t> toneDiscontinuityAt;  // sample indexes, the first few
};

struct ConsoleReport {
  Platform platform = Platform::XB1;
  int port = 0;
  int sampleRate = 48000;
  bool pairingService = false;  // registered with the pairing service (else a given code)
  int refusedWrongCode = 0;
  int refusedFull = 0;
  std::vector<PhoneReport> phones;
};

// The report as JSON text (the layout is described in tools/console-sim/README.md).
std::string ReportJson(const ConsoleReport& p_report);
// Mono 16-bit PCM WAV at p_sampleRate (clipping on).
Engine::Outcome WriteWav(const std::filesystem::path& p_file, const std::vector<std::int16_t>& p_samples,
                         int p_sampleRate);
// "phone-<n>.wav".
std::string WavName(int p_phone);

}  // namespace ConsoleSim
