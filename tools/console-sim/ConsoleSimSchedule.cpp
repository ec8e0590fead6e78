// The simulator's per-frame work and the messages of the link: what it sends each phone on the
// schedule, and what it makes of what the phones send.
#include <algorithm>
#include <cstdio>

#include "link/AudioFrame.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkMessageType.h"
#include "platform/engine/Time.h"
#include "tools/console-sim/AdmissionControls.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/console-sim/Session.h"
#include "transport/LiteNetServer.h"

namespace ConsoleSim {
namespace {

using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::TypeByte;

constexpr double kProgressPeriod = 1.0;  // seconds between two progress lines of a phone
constexpr int kReportedOddities = 3;     // unexpected messages told per phone; the rest only counted

double Now() { return Engine::Time::RealtimeSinceStartupAsDouble(); }

std::string FloatText(float p_value) {
  char text[32];
  // %g drops trailing zeros: 0.12f reads "0.12" and 30 reads "30".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(p_value));
  return text;
}

// A measured time to the tenth of a second: "1.0", not "1.0088".
std::string Tenths(double p_seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", p_seconds);
  return text;
}

}  // namespace

// Runs once a frame, with timeouts first, then refusals and PIN renewal, then the phones. One
// value of now serves the whole pass, so the deadlines and ages in it agree.
void ConsoleSimulator::Tick() {
  const double now = Now();
  if (state_ == State::Registering && now > registrationDeadline_) {
    Fail("no answer from the pairing service within " + FloatText(static_cast<float>(options_.registrationTimeout)) +
         " s");
    return;
  }
  if (state_ != State::Listening) return;
  if (codeControl_ && server_ && server_->Manager()) {
    const std::uint64_t refused = server_->Manager()->KeyRefusals();
    // KeyRefusals() is a running total, so only the growth since the last frame is passed on: with
    // 3 seen and 5 now, 2 are noted.
    if (refused > keyRefusalsSeen_) codeControl_->NoteRefusals(static_cast<int>(refused - keyRefusalsSeen_), now);
    keyRefusalsSeen_ = refused;
  }
  // A renewal leaves the state at Listening, so the registration check above does not cover it.
  // This stands before RenewLapsedPin(), which sets a new deadline.
  if (renewing_ && now > registrationDeadline_) {
    Fail("no answer from the pairing service within " + FloatText(static_cast<float>(options_.registrationTimeout)) +
         " s");
    return;
  }
  RenewLapsedPin(now);
  if (codeControl_) codeControl_->Tick(now);
  if (seatControl_) seatControl_->Tick(now);
  for (auto& session : sessions_) {
    if (!session->Connected()) continue;
    if (session->peer) {
      const Net::NetStatistics link = session->peer->Statistics();
      // Keeps the highest figure seen, so a lower reading later cannot reduce what the report
      // shows.
      session->implausibleAcks = std::max(session->implausibleAcks, link.ImplausibleAcks);
      session->gateRefused = std::max(session->gateRefused, link.GateRefused);
    }
    RunSchedule(*session, now);
    ReportProgress(*session, now);
  }
}

// Does nothing without a PIN, during a renewal or before the lifetime is over: a PIN issued at 100
// s with a lifetime of 300 s is renewed by the first call at 400 s or later. Clearing pin_ and
// setting renewing_ before Register() keeps the next frame from asking again.
void ConsoleSimulator::RenewLapsedPin(double p_now) {
  if (!pin_ || renewing_ || !connector_ || p_now < pinIssuedAt_ + options_.pinLifetime) return;
  if (sessions_.size() != sessionsAtPin_) return;  // a phone used it: the pairing stands
  pin_.reset();
  renewing_ = true;
  registrationDeadline_ = p_now + options_.registrationTimeout;
  Say("the PIN lapsed after " + FloatText(static_cast<float>(options_.pinLifetime)) +
      " s unused; asking the pairing service for a new one");
  Register();
}

// Each step tests its own sent mark, so a message goes out once and a failed send is tried again
// next frame. The steps run in order within one call: with assignAfter 0.2 and micOnAfter 0.1,
// MIC_ON follows ASSIGN in the same frame, at 0.2 s or just after.
void ConsoleSimulator::RunSchedule(Session& p_session, double p_now) {
  const Schedule& schedule = options_.schedule;
  const double age = p_now - p_session.connectedAt;
  if (!p_session.assignSentAt && age >= schedule.assignAfter) SendAssign(p_session, p_now);
  // MIC_ON never overtakes ASSIGN: the phone must know who it is before it sings.
  if (p_session.assignSentAt && !p_session.micOnSentAt && age >= schedule.micOnAfter) {
    SendMicrophone(p_session, true, p_now);
  }
  if (p_session.micOnSentAt && !p_session.micOffSentAt && schedule.micOffAfter && age >= *schedule.micOffAfter) {
    SendMicrophone(p_session, false, p_now);
  }
}

void ConsoleSimulator::SendAssign(Session& p_session, double p_now) {
  auto* server = server_.Get();
  if (!server) return;
  const Haldor::LiteNetNetworking::LiteNetNetMessageAssign assign(p_session.look.label, p_session.look.color);
  // Not connected any more: the disconnection event follows; nothing is marked as sent.
  if (!server->Send(p_session.peer, TypeByte(NetworkMessageType::ASSIGN), &assign)) return;
  // Marked before the calibration is sent, so a CALIBRATION_NEW that fails is reported but not
  // tried again: RunSchedule() calls this only while the mark is unset.
  p_session.assignSentAt = p_now;
  Say(PhoneName(p_session.number) + ": ASSIGN \"" + p_session.look.label + "\" " + p_session.look.color.Hex() +
      " sent");
  const std::optional<float> calibration = options_.schedule.calibration;
  if (!calibration) return;
  const Haldor::LiteNetNetworking::LiteNetNetMessageFloat value(*calibration);
  if (server->Send(p_session.peer, TypeByte(NetworkMessageType::CALIBRATION_NEW), &value)) {
    p_session.calibrationSentAt = p_now;
    p_session.calibrationSent = *calibration;
    Say(PhoneName(p_session.number) + ": CALIBRATION_NEW " + FloatText(*calibration) + " sent");
  } else {
    Say(PhoneName(p_session.number) + ": CALIBRATION_NEW could not be sent");
  }
}

// The marks and the recorder change only after the send has succeeded. On false the session is as
// before, which lets RunSchedule() try again.
bool ConsoleSimulator::SendMicrophone(Session& p_session, bool p_on, double p_now) {
  auto* server = server_.Get();
  const NetworkMessageType type = p_on ? NetworkMessageType::MIC_ON : NetworkMessageType::MIC_OFF;
  if (!server || !server->Send(p_session.peer, TypeByte(type))) return false;
  if (p_on) {
    p_session.micOnSentAt = p_now;
    p_session.recorder.MicrophoneOn();
  } else {
    p_session.micOffSentAt = p_now;
  }
  Say(PhoneName(p_session.number) + ": " + Haldor::Network::Client::ToString(type) + " sent");
  return true;
}

void ConsoleSimulator::SendMicOffToAll() {
  if (state_ != State::Listening) return;
  const double now = Now();
  for (auto& session : sessions_) {
    // Setting micOffSentAt in SendMicrophone() also keeps the schedule from sending a second
    // MIC_OFF to the same phone later.
    if (session->Connected() && session->MicOn()) SendMicrophone(*session, false, now);
  }
}

void ConsoleSimulator::ReportProgress(Session& p_session, double p_now) {
  if (p_now - p_session.lastProgressAt < kProgressPeriod) return;
  const int frames = p_session.recorder.Frames();
  const std::size_t samples = p_session.recorder.Samples().size();
  if (frames != p_session.framesAtLastProgress) {
    Say(PhoneName(p_session.number) + ": " + std::to_string(frames - p_session.framesAtLastProgress) + " frames, " +
        std::to_string(samples - p_session.samplesAtLastProgress) + " samples in the last " +
        Tenths(p_now - p_session.lastProgressAt) + " s (" + std::to_string(frames) + " frames, " +
        std::to_string(samples) + " samples in all)");
  }
  // The window restarts even when no line was written, so after a silence the next line covers
  // about a second and not the whole quiet stretch.
  p_session.lastProgressAt = p_now;
  p_session.framesAtLastProgress = frames;
  p_session.samplesAtLastProgress = samples;
}

// Messages from an unknown peer or an ended session are dropped without being counted. The type
// byte is read first, which leaves the reader at the payload for the handlers below.
void ConsoleSimulator::OnReceive(const std::shared_ptr<Net::NetPeer>& p_peer, Net::NetDataReader& p_reader) {
  Session* session = Find(p_peer);
  if (!session || !session->Connected()) return;
  const double now = Now();
  std::uint8_t typeByte = 0;
  if (!p_reader.TryGetByte(typeByte)) {
    ++session->malformedMessages;
    return;
  }
  const std::string phone = PhoneName(session->number);
  const auto type = Haldor::Network::Client::MessageTypeOf(typeByte);
  // A byte that names no known type is treated as INFOS, which has no case here, so both end in
  // the default branch; the line there prints the raw byte.
  switch (type.value_or(NetworkMessageType::INFOS)) {
    case NetworkMessageType::AUDIO_DATA:
      OnAudioFrame(*session, p_reader, now);
      return;
    case NetworkMessageType::PAUSE:
      ++session->pauses;
      Say(phone + ": PAUSE");
      return;
    case NetworkMessageType::RESUME:
      ++session->resumes;
      Say(phone + ": RESUME");
      return;
    case NetworkMessageType::CALIBRATION_SAVED: {
      float value = 0;
      if (!p_reader.TryGetFloat(value)) {
        // The counter is shared with empty messages, which are never told: after two of those, the
        // first bad CALIBRATION_SAVED is the third oddity and gets a line, and the next is only
        // counted.
        if (++session->malformedMessages <= kReportedOddities) Say(phone + ": CALIBRATION_SAVED without its value");
        return;
      }
      session->calibrationSaved.push_back(value);
      Say(phone + ": CALIBRATION_SAVED " + FloatText(value));
      return;
    }
    default:
      if (++session->otherMessages <= kReportedOddities) {
        Say(phone + ": unexpected message of type " + std::to_string(typeByte));
      }
      return;
  }
}

// frameScratch_ is shared by all phones and refilled by each frame, so its content is good only
// until the next one. The two flags tell the recorder whether MIC_ON and MIC_OFF had been sent
// when the frame came in.
void ConsoleSimulator::OnAudioFrame(Session& p_session, Net::NetDataReader& p_reader, double p_now) {
  if (!Haldor::Network::Client::AudioFrame::Read(p_reader, frameScratch_)) {
    p_session.recorder.AddMalformedFrame();
    if (p_session.recorder.MalformedFrames() <= kReportedOddities) {
      Say(PhoneName(p_session.number) + ": malformed AUDIO_DATA frame");
    }
    return;
  }
  p_session.recorder.AddFrame(frameScratch_, p_now, p_session.micOnSentAt.has_value(),
                              p_session.micOffSentAt.has_value());
}

}  // namespace ConsoleSim
