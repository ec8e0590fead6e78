// The simulator's report: the values per phone, and the files written from them.
#include <algorithm>
#include <fstream>
#include <system_error>

#include "tools/console-sim/AdmissionControls.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/console-sim/Session.h"

namespace ConsoleSim {

// Builds a new snapshot from the sessions on each call and changes none of them, so it can be
// taken while phones are still streaming.
ConsoleReport ConsoleSimulator::Report() const {
  ConsoleReport report;
  report.platform = options_.platform;
  report.port = Port();
  report.sampleRate = options_.sampleRate;
  report.pairingService = options_.code.empty();
  report.refusedWrongCode = codeControl_ ? codeControl_->Refused() : 0;
  report.refusedFull = seatControl_ ? seatControl_->Refused() : 0;
  report.phones.reserve(sessions_.size());
  for (const auto& session : sessions_) {
    PhoneReport phone = *session;  // NOLINT(cppcoreguidelines-slicing): the report part of the session, as meant
    const PhoneRecorder& recorder = session->recorder;
    phone.frames = recorder.Frames();
    phone.samples = static_cast<std::int64_t>(recorder.Samples().size());
    phone.malformedFrames = recorder.MalformedFrames();
    phone.repeatedFrames = recorder.RepeatedFrames();
    phone.framesBeforeMicOn = recorder.FramesBeforeMicOn();
    phone.framesAfterMicOff = recorder.FramesAfterMicOff();
    phone.arrivals = recorder.Arrivals();
    // Starts at the second arrival, so a phone with fewer than two frames keeps a gap of 0.
    // Arrivals at 1.00, 1.02 and 1.10 s give 0.08.
    for (std::size_t i = 1; i < phone.arrivals.size(); ++i) {
      phone.longestArrivalGap =
          std::max(phone.longestArrivalGap, phone.arrivals[i].seconds - phone.arrivals[i - 1].seconds);
    }
    phone.toneChecked = recorder.Tone().Enabled();
    phone.toneHz = recorder.Tone().Hz();
    phone.toneDiscontinuities = recorder.Tone().Discontinuities();
    phone.toneDiscontinuityAt = recorder.Tone().Positions();
    report.phones.push_back(std::move(phone));
  }
  return report;
}

// Looks up the phone's number, not an index, and gives null when no session has it. The pointer
// leads into the session's own recorder, so it must not be kept beyond that session.
const std::vector<std::int16_t>* ConsoleSimulator::Samples(int p_phone) const {
  for (const auto& session : sessions_) {
    if (session->number == p_phone) return &session->recorder.Samples();
  }
  return nullptr;
}

// The WAV files come first and the first failure ends the work, so report.json is not written
// after a failed recording; files already written stay in the directory.
Engine::Outcome ConsoleSimulator::WriteReport(const std::filesystem::path& p_dir) const {
  std::error_code error;
  std::filesystem::create_directories(p_dir, error);
  if (error) return Engine::Outcome::Failure("cannot create " + p_dir.string() + ": " + error.message());
  for (const auto& session : sessions_) {
    if (Engine::Outcome written =
            WriteWav(p_dir / WavName(session->number), session->recorder.Samples(), options_.sampleRate);
        !written) {
      return written;
    }
  }
  const std::filesystem::path file = p_dir / "report.json";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << ReportJson(Report()) << '\n';
  // Closing flushes the buffer, so a write that fails only at that point still shows in the stream
  // state tested next.
  out.close();
  if (!out) return Engine::Outcome::Failure("cannot write " + file.string());
  return {};
}

}  // namespace ConsoleSim
