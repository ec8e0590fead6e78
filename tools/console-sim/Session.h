// One phone's session with the simulator (internal to the simulator's .cpp files).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetPeer.h"
#include "tools/console-sim/ConsoleReport.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/console-sim/PhoneRecorder.h"

namespace ConsoleSim {

// The report's facts are kept as the session runs; the recorder's counts join them in the report.
struct ConsoleSimulator::Session : PhoneReport {
  Session(double p_toneHz, int p_sampleRate) : recorder(p_toneHz, p_sampleRate) {}

  std::shared_ptr<Net::NetPeer> peer;
  PhoneRecorder recorder;

  // Progress lines: what had arrived at the last one.
  double lastProgressAt = 0;
  int framesAtLastProgress = 0;
  std::size_t samplesAtLastProgress = 0;

  bool Connected() const { return !disconnectedAt.has_value(); }
  bool MicOn() const { return micOnSentAt.has_value() && !micOffSentAt.has_value(); }
};

// "phone 2", the prefix of the session's lines.
inline std::string PhoneName(int p_number) { return "phone " + std::to_string(p_number); }

}  // namespace ConsoleSim
