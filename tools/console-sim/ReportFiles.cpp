// report.json (nlohmann's ordered JSON: the engine's JSON values carry no fractional numbers)
// and the WAV files (libsndfile).
#include <sndfile.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tools/console-sim/ConsoleReport.h"

namespace ConsoleSim {
namespace {

using Json = nlohmann::ordered_json;

// Milliseconds from p_origin to p_at, to the microsecond; null when either is missing.
Json MillisecondsAfter(const std::optional<double>& p_at, const std::optional<double>& p_origin) {
  // A missing time becomes JSON null, so the key stays in the report and a reader can tell "did
  // not happen" from zero.
  if (!p_at || !p_origin) return nullptr;
  // Scaling seconds by 1e6 before rounding keeps whole microseconds, and the division by 1e3 turns
  // them into milliseconds: a difference of 0.2345678 s becomes 234567.8, rounds to 234568 and is
  // reported as 234.568.
  return std::round((*p_at - *p_origin) * 1e6) / 1e3;
}

// The float is widened to the library's double, so 0.1f is printed as 0.10000000149011612 and not
// as 0.1.
Json Optional(const std::optional<float>& p_value) {
  if (!p_value) return nullptr;
  return *p_value;
}

Json PhoneJson(const PhoneReport& p_phone) {
  // The ordered JSON type keeps keys as they were inserted, so the order of the assignments below
  // is the order in the file.
  Json phone;
  phone["phone"] = p_phone.number;
  phone["wav"] = WavName(p_phone.number);
  phone["label"] = p_phone.look.label;
  phone["color"] = {{"r", p_phone.look.color.r},
                    {"g", p_phone.look.color.g},
                    {"b", p_phone.look.color.b},
                    {"a", p_phone.look.color.a}};
  phone["seat"] = p_phone.seat;
  phone["endpoint"] = p_phone.endpoint;
  phone["sealed"] = p_phone.sealed;
  phone["connectedAtS"] = p_phone.connectedAt;
  phone["connectedForMs"] = MillisecondsAfter(p_phone.disconnectedAt, p_phone.connectedAt);

  const std::optional<double> connected = p_phone.connectedAt;
  // All four times count from the connection, and a message that was not sent shows as null.
  phone["sentMs"] = {{"ASSIGN", MillisecondsAfter(p_phone.assignSentAt, connected)},
                     {"CALIBRATION_NEW", MillisecondsAfter(p_phone.calibrationSentAt, connected)},
                     {"MIC_ON", MillisecondsAfter(p_phone.micOnSentAt, connected)},
                     {"MIC_OFF", MillisecondsAfter(p_phone.micOffSentAt, connected)}};
  phone["calibrationNew"] = Optional(p_phone.calibrationSent);
  // The last saved value stands for the current one, null when there is none; the full list
  // follows under its own key. Both branches are wrapped in Json because the conditional operator
  // needs one common type.
  phone["calibrationSaved"] = p_phone.calibrationSaved.empty() ? Json(nullptr) : Json(p_phone.calibrationSaved.back());
  phone["calibrationSavedValues"] = p_phone.calibrationSaved;
  phone["pauses"] = p_phone.pauses;
  phone["resumes"] = p_phone.resumes;
  phone["otherMessages"] = p_phone.otherMessages;
  phone["malformedMessages"] = p_phone.malformedMessages;

  phone["frames"] = p_phone.frames;
  phone["samples"] = p_phone.samples;
  phone["malformedFrames"] = p_phone.malformedFrames;
  phone["repeatedFrames"] = p_phone.repeatedFrames;
  phone["framesBeforeMicOn"] = p_phone.framesBeforeMicOn;
  phone["framesAfterMicOff"] = p_phone.framesAfterMicOff;
  phone["longestArrivalGapMs"] = std::round(p_phone.longestArrivalGap * 1e6) / 1e3;
  // Without a tone check the key is absent altogether, unlike the null used for missing times.
  if (p_phone.toneChecked) {
    phone["tone"] = {{"hz", p_phone.toneHz},
                     {"discontinuities", p_phone.toneDiscontinuities},
                     {"atSample", p_phone.toneDiscontinuityAt}};
  }
  // Arrival times count from MIC_ON (negative before it), or from the connection when the
  // microphone was never switched on.
  const std::optional<double> origin = p_phone.micOnSentAt ? p_phone.micOnSentAt : connected;
  // Names the origin chosen above, because the numbers alone do not show it. With MIC_ON sent at
  // 2.00 s, a frame that arrived at 1.98 s is listed at -20 ms.
  phone["arrivalsFrom"] = p_phone.micOnSentAt ? "MIC_ON" : "connection";
  // Starting from an explicit array makes a phone without frames report [] and not null.
  Json arrivals = Json::array();
  for (const FrameArrival& arrival : p_phone.arrivals) {
    arrivals.push_back({{"ms", MillisecondsAfter(arrival.seconds, origin)},
                        {"samples", arrival.samples},
                        {"firstSample", arrival.firstSample},
                        {"steadyS", std::round(arrival.steadySeconds * 1e6) / 1e6}});
  }
  phone["arrivals"] = std::move(arrivals);
  return phone;
}

}  // namespace

// Also used by PhoneJson for the "wav" entry, so whoever saves a recording has to take its name
// from here for the report to point at it.
std::string WavName(int p_phone) { return "phone-" + std::to_string(p_phone) + ".wav"; }

std::string ReportJson(const ConsoleReport& p_report) {
  Json report;
  report["platform"] = std::string(PlatformName(p_report.platform));
  report["sealed"] = IsSealed(p_report.platform);
  report["port"] = p_report.port;
  report["sampleRate"] = p_report.sampleRate;
  report["admission"] = p_report.pairingService ? "pairing-service" : "code";
  report["refused"] = {{"wrongCode", p_report.refusedWrongCode}, {"full", p_report.refusedFull}};
  Json phones = Json::array();
  for (const PhoneReport& phone : p_report.phones) phones.push_back(PhoneJson(phone));
  report["phones"] = std::move(phones);
  return report.dump(2);
}

Engine::Outcome WriteWav(const std::filesystem::path& p_file, const std::vector<std::int16_t>& p_samples,
                         int p_sampleRate) {
  // Zeroed first because libsndfile reads this struct when it opens a file for writing; rate,
  // channels and format must be set before the call.
  SF_INFO info{};
  info.samplerate = p_sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(p_file.c_str(), SFM_WRITE, &info);
  // There is no handle to ask after a failed open, so the null argument fetches the library's last
  // open error.
  if (!file) return Engine::Outcome::Failure("cannot write " + p_file.string() + ": " + sf_strerror(nullptr));
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto count = static_cast<sf_count_t>(p_samples.size());
  // An empty recording skips the write and still succeeds, as 0 equals 0, leaving a WAV file
  // without samples. The count is in items, which equals frames here because the file has one
  // channel.
  const sf_count_t written = count ? sf_write_short(file, p_samples.data(), count) : 0;
  // Closed before either result is judged, so the handle is released on the failure path too.
  // Closing can fail by itself, hence the second condition below.
  const int closed = sf_close(file);
  if (written != count || closed != 0) return Engine::Outcome::Failure("cannot write " + p_file.string());
  return {};
}

}  // namespace ConsoleSim
