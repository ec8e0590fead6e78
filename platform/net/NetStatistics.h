// What a link has done so far, for status lines and benchmarks. Reliable counts are packets of the
// reliable channels (each fragment of a message counts as one packet).
#pragma once

#include <cstdint>

namespace Net {

struct NetStatistics {
  std::uint64_t DatagramsSent = 0;       // every datagram to the peer; a merged one counts once
  std::uint64_t ReliableSent = 0;        // first transmissions
  std::uint64_t ReliableResent = 0;      // repeats, by the timer or fast
  std::uint64_t ReliableFastResent = 0;  // repeats because an acknowledgement showed a gap
  std::uint64_t ReliableAcknowledged = 0;
  // Acknowledgements that no genuine receiver sends: for a sequence not yet transmitted, or sooner
  // after the first transmission than a quarter of the smallest round trip measured. Acks are
  // not sealed, so a forged ack for a packet in flight that looks plausible cannot be told from
  // a real one; this only shows that someone is forging them.
  std::uint64_t ImplausibleAcks = 0;
  // Unfragmented messages whose tag failed the peer's gate before they took a sequence number.
  std::uint64_t GateRefused = 0;
  int WindowInUse = 0;    // sequences in flight in the fullest reliable channel (0..64)
  int QueuedPackets = 0;  // packets waiting for room in a reliable window
};

}  // namespace Net
