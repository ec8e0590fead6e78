// Peer-level packet processing, sending, merging, keep-alive and MTU discovery of one record.
#include "platform/net/PeerRecord.h"

#include "platform/net/NetHost.h"
#include "platform/net/NetPeer.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/SequencedChannel.h"

namespace Net {

using namespace Protocol;

namespace {

// The assembler works in microseconds while the timeout setting is in milliseconds; the cast comes
// first so the product is computed in 64 bits.
FragmentLimits LimitsOf(const NetConfig& p_config) {
  FragmentLimits limits;
  limits.maxMessageBytes = p_config.MaxFragmentedMessageBytes;
  limits.maxAssemblies = p_config.MaxAssembliesPerPeer;
  limits.maxStoredBytes = p_config.MaxAssemblyBytesPerPeer;
  limits.timeoutUs = static_cast<std::int64_t>(p_config.AssemblyTimeout) * 1000;
  return limits;
}

// Such packets are left to the host: the Merged case of ProcessPacket skips them when they arrive
// wrapped, and its switch ignores them.
bool IsHostLevel(std::uint8_t p_property) {
  return (p_property >= ConnectRequest && p_property <= NatPunchMessage) || p_property == Broadcast ||
         p_property == PeerNotFound || p_property == InvalidProtocol;
}

// The channel multiplier of a delivery method (channel id = number + multiplier * K).
int MultiplierOf(DeliveryMethod p_method) {
  // Unreliable packets carry no channel id, so they and values outside the enum end at -1, which
  // Send refuses. With two channels per method, ReliableOrdered gives id 2 * 2 = 4.
  switch (p_method) {
    case DeliveryMethod::ReliableUnordered:
      return 0;
    case DeliveryMethod::Sequenced:
      return 1;
    case DeliveryMethod::ReliableOrdered:
      return 2;
    case DeliveryMethod::ReliableSequenced:
      return 3;
    case DeliveryMethod::Unreliable:
      break;
  }
  return -1;
}

}  // namespace

// The endpoint is read from handle_, since p_handle has been moved from by then; handle_ must
// therefore stay declared before endpoint_.
PeerRecord::PeerRecord(NetHost& p_host, std::shared_ptr<NetPeer> p_handle, ConnectionState p_state,
                       std::int64_t p_connectTime, std::uint8_t p_connectionNumber)
    : connectTime(p_connectTime),
      connectionNumber(p_connectionNumber),
      host_(p_host),
      handle_(std::move(p_handle)),
      endpoint_(handle_->EndPoint()),
      state_(p_state),
      assembler_(LimitsOf(p_host.Settings())) {
  // One slot per channel id, empty until GetOrCreateChannel fills it. The size is fixed here and
  // serves as the bounds check for ids from the wire.
  channels_.resize(4 * static_cast<std::size_t>(p_host.Settings().ChannelsCount));
  handle_->state_.store(p_state, std::memory_order_release);
  // Now() reads the host, a member declared after these two: they are set once it exists.
  idleSinceUs = Now();  // NOLINT(cppcoreguidelines-prefer-member-initializer)
  tickedUs = Now();     // NOLINT(cppcoreguidelines-prefer-member-initializer)
}

// The packets go back to the host's pool, so the host has to outlive its records.
PeerRecord::~PeerRecord() { ReleaseData(); }

std::int64_t PeerRecord::Now() const { return host_.NowUs(); }

// tickedUs moves only on a real change, so setting the same state again does not shift the due
// times NextTimerDueUs derives from it. The handle gets its own atomic copy of the state.
void PeerRecord::SetState(ConnectionState p_state) {
  if (p_state != state_) tickedUs = Now();
  state_ = p_state;
  handle_->state_.store(p_state, std::memory_order_release);
}

// connectedAtUs_ starts the hold that GetOrCreateChannel puts on the first send of channels we
// open soon after connecting.
void PeerRecord::BecomeConnected() {
  SetState(ConnectionState::Connected);
  ResetIdle();
  connectedAtUs_ = Now();
}

PacketPool& PeerRecord::Pool() { return host_.Pool(); }

bool PeerRecord::CanAcceptData() const { return host_.CanQueueData(); }

// Header fields are read here without a look at p_size, so the caller must already have checked
// that the packet holds its property's header, as the Merged case does for inner packets.
// p_insideMerged is true only for those.
void PeerRecord::ProcessPacket(const std::uint8_t* p_data, std::size_t p_size, bool p_insideMerged) {
  if (state_ == ConnectionState::AwaitingDecision) return;
  const std::uint8_t property = PropertyOf(p_data[0]);
  // A packet with another number returns before ResetIdle, so leftovers of an earlier connection
  // cannot keep this one alive. ShutdownOk is accepted under any number.
  if (property != ShutdownOk && ConnectionNumberOf(p_data[0]) != connectionNumber) return;  // an older connection
  ResetIdle();
  portClosedSinceHeard = false;

  if (state_ == ConnectionState::Disconnected) {
    // The remote still thinks the link is up (our Disconnect was lost): tell it again, at most
    // once per repeat delay, instead of answering its pings and leaving it half-open.
    const std::int64_t repeatUs = static_cast<std::int64_t>(host_.Settings().ShutdownRepeatDelay) * 1000;
    // An empty disconnectPacket leaves nothing to repeat, and a negative lastDisconnectEchoUs
    // means no repeat has gone out yet. With a delay of 100 ms, ten packets arriving within 50 ms
    // draw one answer.
    if (property != ShutdownOk && !disconnectPacket.empty() &&
        (lastDisconnectEchoUs < 0 || Now() - lastDisconnectEchoUs >= repeatUs)) {
      lastDisconnectEchoUs = Now();
      SendAlone(disconnectPacket.data(), disconnectPacket.size());
    }
    return;
  }

  switch (property) {
    case Merged: {
      // A merged packet inside another is dropped, which keeps the recursion one level deep.
      if (p_insideMerged) return;
      // After the property byte come pairs of a 16-bit length and a packet. Inner packets of 4 and
      // 10 bytes make 19 bytes in all, and position starts a pair at 1 and 7 and ends at 19. A
      // malformed pair ends the walk, but packets before it have already taken effect.
      std::size_t position = 1;
      while (position < p_size) {
        if (p_size - position < 2) return;
        const std::size_t length = Wire::ReadU16(p_data + position);
        position += 2;
        if (length == 0 || length > p_size - position) return;  // an inner length past the end
        const std::uint8_t* inner = p_data + position;
        const std::uint8_t innerProperty = PropertyOf(inner[0]);
        if (innerProperty > kLastValidProperty) return;
        const std::size_t header = HeaderSize(innerProperty);
        // The recursive call reads header fields unchecked, so the inner length must cover them,
        // and the fragment header too when the flag is set.
        if (length < header || (IsFragmented(inner[0]) && length < header + kFragmentHeaderSize)) return;
        if (!IsHostLevel(innerProperty)) ProcessPacket(inner, length, true);
        // An inner ShutdownOk can end the connection; whatever follows it in the datagram is then
        // ignored.
        if (state_ == ConnectionState::Disconnected) return;
        position += length;
      }
      return;
    }
    case Ping:
      HandlePing(p_data);
      return;
    case Pong:
      HandlePong(p_data);
      return;
    case Channeled: {
      if (!DeliversData()) return;  // not acknowledged: the remote repeats it once we are connected
      // A message whose tag fails changes no channel state: no sequence taken, no ack. A forged
      // sweep of sequence numbers would otherwise drag the ordered channel ahead of the real
      // sender. Fragments cannot be checked before reassembly and pass as before.
      if (messageGate && !IsFragmented(p_data[0]) &&
          !messageGate(p_data + kChanneledHeaderSize, p_size - kChanneledHeaderSize)) {
        ++gateRefused_;
        return;
      }
      // The id comes from the wire, so null is possible for one past the last slot. A channel the
      // remote opens gets no first-send hold.
      Channel* channel = GetOrCreateChannel(p_data[3], true);
      if (channel == nullptr) return;
      channel->ProcessData(p_data, p_size, *this);
      // Marks the record as due for a Flush, which clears both this and the packet count.
      dirty = true;
      ++packetsSinceFlush;
      return;
    }
    case Ack: {
      const std::size_t id = p_data[3];
      // An ack never creates a channel: where none exists, nothing was sent that it could
      // acknowledge.
      if (id >= channels_.size() || !channels_[id]) return;
      channels_[id]->ProcessAck(p_data, p_size, *this);
      dirty = true;
      ackArrived = true;
      return;
    }
    case Unreliable:
      // No sender fragments Unreliable packets; the flag would make the fields overlap.
      if (IsFragmented(p_data[0]) || !DeliversData() || !CanAcceptData()) return;
      if (messageGate && !messageGate(p_data + 1, p_size - 1)) {
        ++gateRefused_;
        return;
      }
      host_.QueueReceive(*this, p_data + 1, p_size - 1, DeliveryMethod::Unreliable);
      return;
    case MtuCheck:
    case MtuOk:
      HandleMtu(p_data, p_size);
      return;
    case ShutdownOk:
      // Only confirms a shutdown already under way; in other states it changes nothing.
      if (state_ == ConnectionState::ShuttingDown) SetState(ConnectionState::Disconnected);
      return;
    default:
      return;  // 19 and anything host-level that got here
  }
}

// Returns the channel of that id, made on first use, or null when the id is out of range.
// channelOrder_ keeps plain pointers in order of creation, while the slot in channels_ owns the
// channel, so a slot must not be emptied while its pointer is listed.
Channel* PeerRecord::GetOrCreateChannel(std::uint8_t p_id, bool p_byRemote) {
  if (p_id >= channels_.size()) return nullptr;
  std::unique_ptr<Channel>& slot = channels_[p_id];
  if (!slot) {
    // With two channels per method, id 5 gives kind 2, reliable ordered. The bounds check above
    // limits the kind to 0..3, so the default case is kind 3.
    const int kind = p_id / host_.Settings().ChannelsCount;
    switch (kind) {
      case 0:
        slot = std::make_unique<ReliableChannel>(p_id, false, host_.Settings().FastResend);
        break;
      case 1:
        slot = std::make_unique<SequencedChannel>(p_id, false);
        break;
      case 2:
        slot = std::make_unique<ReliableChannel>(p_id, true, host_.Settings().FastResend);
        break;
      default:
        slot = std::make_unique<SequencedChannel>(p_id, true);
        break;
    }
    channelOrder_.push_back(slot.get());
    // With a hold time of 50 ms, a channel we open 20 ms after connecting is held for 30 ms more;
    // one opened after 50 ms is not held.
    const std::int64_t holdUntil =
        connectedAtUs_ + static_cast<std::int64_t>(host_.Settings().FirstSendHoldTime) * 1000;
    if (!p_byRemote && Now() < holdUntil) slot->HoldFirstSendUntil(holdUntil);
  }
  return slot.get();
}

// True means the message was queued and a flush was run, not that it arrived. An empty message is
// allowed, even with a null pointer.
bool PeerRecord::Send(const std::uint8_t* p_data, std::size_t p_size, DeliveryMethod p_method) {
  if (state_ != ConnectionState::Connected) return false;
  if (p_size > 0 && p_data == nullptr) return false;
  const auto mtu = static_cast<std::size_t>(mtu_);
  if (p_method == DeliveryMethod::Unreliable) {
    if (p_size + 1 > mtu) {
      host_.LogLocked(NetLogLevel::Error, "[NetPeer] Unreliable message of " + std::to_string(p_size) +
                                              " bytes refused: the limit is " + std::to_string(mtu - 1));
      return false;
    }
    PacketPtr packet = Pool().Get(p_size + 1, false);
    // Only the property goes in here; Output adds the connection number just before sending.
    packet->Data()[0] = Unreliable;
    if (p_size > 0) std::memcpy(packet->Data() + 1, p_data, p_size);
    unreliableQueue_.push_back(std::move(packet));
    Flush();
    return true;
  }
  const int multiplier = MultiplierOf(p_method);
  if (multiplier < 0) return false;
  const bool fragmentable =
      p_method == DeliveryMethod::ReliableOrdered || p_method == DeliveryMethod::ReliableUnordered;
  // Only the two reliable non-sequenced methods can be split, so the others must fit one datagram
  // with their header.
  if (p_size + kChanneledHeaderSize > mtu && !fragmentable) {
    host_.LogLocked(NetLogLevel::Error, "[NetPeer] " + std::string(ToString(p_method)) + " message of " +
                                            std::to_string(p_size) + " bytes refused: the limit is " +
                                            std::to_string(mtu - kChanneledHeaderSize));
    return false;
  }
  // With an MTU of 1000 and ten bytes of headers a chunk is 990 bytes. A message of 2000 bytes
  // then needs (2000 + 989) / 990 = 3 parts, of 990, 990 and 20 bytes.
  const std::size_t chunk = mtu - kChanneledHeaderSize - kFragmentHeaderSize;
  const std::size_t total = (p_size + chunk - 1) / chunk;
  // Checked before anything is queued, so a refused message leaves no stray parts in the channel.
  if (p_size + kChanneledHeaderSize > mtu && total > static_cast<std::size_t>(kMaxFragmentsPerMessage)) {
    host_.LogLocked(NetLogLevel::Error,
                    "[NetPeer] message of " + std::to_string(p_size) + " bytes refused: too many fragments");
    return false;
  }
  // Sends use the first channel of each method, hence a multiple of ChannelsCount with no number
  // added.
  Channel* channel = GetOrCreateChannel(static_cast<std::uint8_t>(multiplier * host_.Settings().ChannelsCount), false);
  if (fragmentable && !channel->senderPooled) {
    // A stream's packets wait for their ack: with two windows' worth in the pool up front (a
    // window in flight, a window queued behind it), acks that come late (a receiving thread that
    // was not scheduled for a while, a Wi-Fi stall) hold more packets than ever without the send
    // allocating. Once per channel, at its first send.
    channel->senderPooled = true;
    Pool().Reserve(2 * static_cast<std::size_t>(kWindowSize));
  }
  if (p_size + kChanneledHeaderSize <= mtu) {
    PacketPtr packet = Pool().Get(p_size + kChanneledHeaderSize, false);
    packet->Data()[0] = Channeled;
    if (p_size > 0) std::memcpy(packet->Data() + kChanneledHeaderSize, p_data, p_size);
    channel->Enqueue(std::move(packet));
  } else {
    // All parts of a message share this id; with the part index and the total it lets the receiver
    // put them together.
    const std::uint16_t id = fragmentId_++;
    for (std::size_t part = 0; part < total; ++part) {
      const std::size_t offset = part * chunk;
      const std::size_t length = std::min(chunk, p_size - offset);
      PacketPtr packet = Pool().Get(kChanneledHeaderSize + kFragmentHeaderSize + length, false);
      std::uint8_t* bytes = packet->Data();
      bytes[0] = Channeled | kFragmentedFlag;
      Wire::WriteU16(bytes + 4, id);
      Wire::WriteU16(bytes + 6, static_cast<std::uint16_t>(part));
      Wire::WriteU16(bytes + 8, static_cast<std::uint16_t>(total));
      std::memcpy(bytes + 10, p_data + offset, length);
      channel->Enqueue(std::move(packet));
    }
  }
  Flush();  // the remote cannot tell an early send from one at the next tick
  return true;
}

// Sends what is due from the channels, then the unreliable queue, and empties the merge buffer
// last; without that final step small packets would sit there until a later flush.
void PeerRecord::Flush() {
  dirty = false;  // in any state, or a record that cannot flush would look due forever
  ackArrived = false;
  packetsSinceFlush = 0;
  lastFlushUs = Now();
  if (state_ != ConnectionState::Connected) return;
  const double resendDelay = ResendDelayMs();
  // Walks from the newest channel to the oldest.
  for (auto it = channelOrder_.rbegin(); it != channelOrder_.rend(); ++it) (*it)->SendStep(Now(), resendDelay, *this);
  while (!unreliableQueue_.empty()) {
    PacketPtr packet = std::move(unreliableQueue_.front());
    unreliableQueue_.pop_front();
    // Output either copies the packet into the merge buffer or hands it straight on, so it can be
    // recycled at once.
    Output(packet->Data(), packet->size);
    Pool().Recycle(std::move(packet));
  }
  EmitMergeBuffer();
}

// Stamps the connection number, then merges small packets and sends large ones alone. A large
// packet leaves at once, so it overtakes smaller ones still waiting in the merge buffer.
void PeerRecord::Output(std::uint8_t* p_packet, std::size_t p_size) {
  p_packet[0] = WithConnectionNumber(p_packet[0], connectionNumber);
  const auto mtu = static_cast<std::size_t>(mtu_);
  if (1 + 2 + p_size + kMergeSlack >= mtu) {
    SendAlone(p_packet, p_size);
    return;
  }
  // With an MTU of 1000 and 900 bytes gathered, a packet of 98 still fits (900 + 2 + 98), while
  // one of 99 sends the buffer first. The check above ensures that it fits the emptied buffer.
  if (mergeLength_ + 2 + p_size > mtu) EmitMergeBuffer();
  Wire::WriteU16(mergeBuffer_.data() + mergeLength_, static_cast<std::uint16_t>(p_size));
  std::memcpy(mergeBuffer_.data() + mergeLength_ + 2, p_packet, p_size);
  mergeLength_ += 2 + p_size;
  ++mergeCount_;
}

void PeerRecord::EmitMergeBuffer() {
  // A lone packet goes out without the wrapper: the first three bytes, property and length, are
  // skipped. For a 10-byte packet mergeLength_ is 13 and 10 bytes are sent.
  if (mergeCount_ == 1) {
    SendAlone(mergeBuffer_.data() + 3, mergeLength_ - 3);
  } else if (mergeCount_ > 1) {
    mergeBuffer_[0] = WithConnectionNumber(Merged, connectionNumber);
    SendAlone(mergeBuffer_.data(), mergeLength_);
  }
  // Byte 0 stays reserved for the Merged property, so an empty buffer has length 1.
  mergeLength_ = 1;
  mergeCount_ = 0;
}

void PeerRecord::SendAlone(const std::uint8_t* p_data, std::size_t p_size) {
  const int error = host_.SendDatagram(endpoint_, p_data, p_size);
  if (error == 0) ++datagramsSent_;
  // Keeps the first error until it is cleared, so later failures do not hide it. The datagram
  // itself is not retried here.
  if (error != 0 && pendingSendError == 0) pendingSendError = error;
}

NetStatistics PeerRecord::Statistics() const {
  NetStatistics statistics;
  statistics.DatagramsSent = datagramsSent_;
  statistics.GateRefused = gateRefused_;
  for (const Channel* channel : channelOrder_) channel->AddStatistics(statistics);
  return statistics;
}

void PeerRecord::Deliver(const std::uint8_t* p_packet, std::size_t p_size, DeliveryMethod p_method) {
  if (!IsFragmented(p_packet[0])) {
    host_.QueueReceive(*this, p_packet + kChanneledHeaderSize, p_size - kChanneledHeaderSize, p_method);
    return;
  }
  // The buffer is filled only when the last missing part arrives. Each path must either pass it on
  // to the host or give it back; a fragment that merely leaves the message incomplete returns it
  // without a log entry.
  std::vector<std::uint8_t> message = host_.TakeBuffer();
  std::string why;
  const FragmentAssembler::Result result = assembler_.Add(p_packet, p_size, Now(), message, why);
  if (result == FragmentAssembler::Result::Complete) {
    host_.QueueReceive(*this, std::move(message), p_method);
    return;
  }
  host_.ReturnBuffer(std::move(message));
  if (result == FragmentAssembler::Result::Refused) {
    host_.LogLocked(NetLogLevel::Warning, "[NetPeer] fragment from " + endpoint_.ToString() + " dropped: " + why);
  }
}

void PeerRecord::HandlePing(const std::uint8_t* p_data) {
  // Lenient: any sequence other than the last answered one gets a pong (a console whose counter
  // wrapped past 65535 keeps being answered).
  const int sequence = Wire::ReadU16(p_data + 1);
  if (sequence == lastAnsweredPing_) return;
  lastAnsweredPing_ = sequence;
  std::uint8_t pong[kPongSize];
  pong[0] = WithConnectionNumber(Pong, connectionNumber);
  Wire::WriteU16(pong + 1, static_cast<std::uint16_t>(sequence));
  Wire::WriteI64(pong + 3, host_.UtcTicks());
  // Goes out directly, without waiting for a flush or being merged, so the remote's measurement
  // gains no such delay.
  SendAlone(pong, sizeof pong);
}

void PeerRecord::HandlePong(const std::uint8_t* p_data) {
  // Only the first pong to the latest ping counts; a duplicate finds pingPending_ cleared, and a
  // late one carries an older sequence.
  if (!pingPending_ || Wire::ReadU16(p_data + 1) != pingSequence_ || state_ != ConnectionState::Connected) return;
  pingPending_ = false;
  const std::int64_t elapsedUs = Now() - pingSentUs_;
  // Zero means nothing measured yet. Only real pongs count here, not the samples TickConnected
  // adds for unanswered pings.
  if (elapsedUs > 0 && (smallestRttUs_ == 0 || elapsedUs < smallestRttUs_)) smallestRttUs_ = elapsedUs;
  const auto elapsedMs = static_cast<int>(elapsedUs / 1000);
  AddRoundTripSample(elapsedMs);
  // One way is taken as half the round trip: 45 ms is reported as 22.
  host_.QueueLatency(*this, elapsedMs / 2);
}

void PeerRecord::AddRoundTripSample(int p_ms) {
  rttSum_ += p_ms;
  ++rttCount_;
  rttAverage_ = rttSum_ / rttCount_;
  hasRttSample_ = true;
  handle_->roundTripTime_.store(rttAverage_, std::memory_order_relaxed);
}

// An average of 100 ms gives 235 ms. Before the first sample the delay is 27 ms, about what an
// average of 1 ms would give.
double PeerRecord::ResendDelayMs() const { return hasRttSample_ ? 25.0 + 2.1 * rttAverage_ : 27.0; }

// Adds the elapsed time to three timers: ping, average reset and MTU probe. NextTimerDueUs
// computes when each is due, so a changed interval or condition must be changed there as well.
void PeerRecord::TickConnected(std::int64_t p_elapsedUs) {
  const NetConfig& settings = host_.Settings();
  pingTimerUs_ += p_elapsedUs;
  if (pingTimerUs_ >= static_cast<std::int64_t>(settings.PingInterval) * 1000) {
    pingTimerUs_ = 0;
    pingSequence_ = (pingSequence_ + 1) % kMaxSequence;  // wrap where the console still compares right
    // A ping still unanswered counts with the time it has waited so far, which raises the average
    // and the resend delay on a failing link. This must come before pingSentUs_ is overwritten.
    if (pingPending_) AddRoundTripSample(static_cast<int>((Now() - pingSentUs_) / 1000));
    pingSentUs_ = Now();
    pingPending_ = true;
    std::uint8_t ping[kPingSize];
    ping[0] = WithConnectionNumber(Ping, connectionNumber);
    Wire::WriteU16(ping + 1, static_cast<std::uint16_t>(pingSequence_));
    SendAlone(ping, sizeof ping);
  }

  rttResetTimerUs_ += p_elapsedUs;
  // Folds the history into a single sample so that new ones carry weight: after thirty samples
  // averaging 50 ms, one of 110 would barely move the mean, but after the fold it gives 80.
  if (rttResetTimerUs_ >= 3 * static_cast<std::int64_t>(settings.PingInterval) * 1000) {
    rttResetTimerUs_ = 0;
    rttSum_ = rttAverage_;
    rttCount_ = 1;
  }

  if (mtuFinished_) return;
  mtuTimerUs_ += p_elapsedUs;
  if (mtuTimerUs_ < static_cast<std::int64_t>(settings.MtuCheckInterval) * 1000) return;
  mtuTimerUs_ = 0;
  // With four attempts, three probes go out and the fourth interval ends the discovery. An
  // MtuCheck from the remote starts the count again.
  if (++mtuAttempts_ >= settings.MtuCheckAttempts) {
    mtuFinished_ = true;
    return;
  }
  if (mtuIndex_ >= static_cast<int>(kMtuTable.size()) - 1) return;
  const auto size = static_cast<std::size_t>(kMtuTable[static_cast<std::size_t>(mtuIndex_) + 1]);
  PacketPtr check = Pool().Get(size);
  // Our real N bits: the console's equality check then accepts the probe on any connection number.
  check->Data()[0] = WithConnectionNumber(MtuCheck, connectionNumber);
  // The size stands at both ends, so HandleMtu can compare it with the length that really arrived.
  Wire::WriteI32(check->Data() + 1, static_cast<std::int32_t>(size));
  Wire::WriteI32(check->Data() + size - 4, static_cast<std::int32_t>(size));
  // Bypasses SendAlone so that a probe too large for the local network does not become the link's
  // pending error; it just ends the discovery at the present size.
  if (host_.SendDatagram(endpoint_, check->Data(), size) != 0) mtuFinished_ = true;
  Pool().Recycle(std::move(check));
}

std::int64_t PeerRecord::NextTimerDueUs(std::int64_t p_repeatAtUs) const {
  const NetConfig& settings = host_.Settings();
  const std::int64_t pingIntervalUs = static_cast<std::int64_t>(settings.PingInterval) * 1000;
  // The timers stand as of tickedUs, so what remains is counted from there: with an interval of
  // 1000 ms and 300 on the timer, the ping is due 700 ms after the last tick.
  std::int64_t due = tickedUs + pingIntervalUs - pingTimerUs_;
  due = std::min(due, tickedUs + 3 * pingIntervalUs - rttResetTimerUs_);
  if (!mtuFinished_) {
    due = std::min(due, tickedUs + static_cast<std::int64_t>(settings.MtuCheckInterval) * 1000 - mtuTimerUs_);
  }
  const double resendDelay = ResendDelayMs();
  for (const Channel* channel : channelOrder_) due = std::min(due, channel->NextDueUs(resendDelay, p_repeatAtUs));
  if (settings.UnackedDataWatchdog) {
    const std::int64_t oldest = OldestUnackedAgeUs();
    const std::int64_t timeoutUs = static_cast<std::int64_t>(settings.DisconnectTimeout) * 1000;
    // Now() - oldest is when the oldest unacknowledged packet began to wait. The extra microsecond
    // puts the wake-up just past the timeout rather than exactly on it. Zero means nothing is
    // waiting.
    if (oldest > 0) due = std::min(due, Now() - oldest + timeoutUs + 1);
  }
  return std::min(due, assembler_.NextExpiryUs());
}

void PeerRecord::HandleMtu(const std::uint8_t* p_data, std::size_t p_size) {
  // Comes first because the reads below need bytes at both ends of the packet.
  if (p_size < static_cast<std::size_t>(kMtuTable[0]) || p_size > static_cast<std::size_t>(kMaxDatagram)) return;
  const auto size = static_cast<std::int32_t>(p_size);
  if (Wire::ReadI32(p_data + 1) != size || Wire::ReadI32(p_data + p_size - 4) != size) return;
  if (PropertyOf(p_data[0]) == MtuCheck) {
    mtuAttempts_ = 0;
    PacketPtr answer = Pool().Get(p_size, false);
    std::memcpy(answer->Data(), p_data, p_size);
    // The answer is the whole probe at the same size, which tests the way back too. Only the
    // property changes; the other bits of the first byte stay as the remote sent them.
    answer->Data()[0] = static_cast<std::uint8_t>((p_data[0] & ~kPropertyMask) | MtuOk);
    SendAlone(answer->Data(), p_size);
    Pool().Recycle(std::move(answer));
    return;
  }
  const int last = static_cast<int>(kMtuTable.size()) - 1;
  // Accepts only the next step of the table, so a repeated or stale answer changes nothing and
  // mtu_ rises one step at a time.
  if (size > mtu_ && !mtuFinished_ && mtuIndex_ < last && size == kMtuTable[static_cast<std::size_t>(mtuIndex_) + 1]) {
    ++mtuIndex_;
    mtu_ = size;
    handle_->mtu_.store(mtu_, std::memory_order_relaxed);
    if (mtuIndex_ == last) mtuFinished_ = true;
  }
}

std::int64_t PeerRecord::OldestUnackedAgeUs() const {
  std::int64_t oldest = 0;
  for (const Channel* channel : channelOrder_) oldest = std::max(oldest, channel->OldestUnackedAgeUs(Now()));
  return oldest;
}

// Drops everything queued or half assembled but keeps the channel objects, so channelOrder_ stays
// valid and the destructor can call this again.
void PeerRecord::ReleaseData() {
  for (auto& channel : channels_) {
    if (channel) channel->ReleaseAll(Pool());
  }
  unreliableQueue_.RecycleAll(Pool());
  assembler_.Clear();
  mergeLength_ = 1;
  mergeCount_ = 0;
}

}  // namespace Net
