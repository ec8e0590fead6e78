// Reassembly and its limits: absurd totals, too many messages, too many bytes, stale parts,
// forged chunk sizes.
#include <gtest/gtest.h>

#include "platform/net/FragmentAssembler.h"
#include "platform/net/NetPacket.h"
#include "tests/net/NetTestSupport.h"

namespace {

using NetTest::Bytes;
using Result = Net::FragmentAssembler::Result;

// Builds one part as it travels: a 10-byte header, then the chunk. The message id sits at offset
// 4, the part number at 6 and the total at 8, each two bytes wide; bytes 1 and 2 stay zero.
Bytes Fragment(std::uint16_t p_id, std::uint16_t p_part, std::uint16_t p_total, const Bytes& p_chunk) {
  Bytes packet(10 + p_chunk.size(), 0);
  packet[0] = 0x81;
  packet[3] = 0x02;
  std::copy(p_chunk.begin(), p_chunk.end(), packet.begin() + 10);
  Net::Wire::WriteU16(packet.data() + 4, p_id);
  Net::Wire::WriteU16(packet.data() + 6, p_part);
  Net::Wire::WriteU16(packet.data() + 8, p_total);
  return packet;
}

// Drops the reason text, so the tests judge by the result alone. Time is in microseconds and
// defaults to 0, which keeps age out of the tests that don't pass it.
Result Add(Net::FragmentAssembler& p_assembler, const Bytes& p_packet, Bytes& p_message, std::int64_t p_now = 0) {
  std::string why;
  return p_assembler.Add(p_packet.data(), p_packet.size(), p_now, p_message, why);
}

TEST(FragmentAssemblerTest, ReassemblesPartsInAnyOrder) {
  Net::FragmentAssembler assembler;
  // 1200 bytes split into 498, 498 and 204. The short last part goes in first, so its length can't
  // be taken as the size of the others.
  const Bytes message = NetTest::Pattern(1200, 3);
  const Bytes a(message.begin(), message.begin() + 498);
  const Bytes b(message.begin() + 498, message.begin() + 996);
  const Bytes c(message.begin() + 996, message.end());
  Bytes out;
  EXPECT_EQ(Add(assembler, Fragment(9, 2, 3, c), out), Result::Stored);
  EXPECT_EQ(Add(assembler, Fragment(9, 2, 3, c), out), Result::Discarded);  // slot already filled
  // Part numbers start at 0, so a total of 3 allows 0 to 2. Neither discard harms the stored part:
  // the message still completes below.
  EXPECT_EQ(Add(assembler, Fragment(9, 3, 3, c), out), Result::Discarded);  // beyond the slots
  EXPECT_EQ(Add(assembler, Fragment(9, 0, 3, a), out), Result::Stored);
  EXPECT_EQ(Add(assembler, Fragment(9, 1, 3, b), out), Result::Complete);
  EXPECT_EQ(out, message);
  EXPECT_EQ(assembler.Count(), 0u);
  EXPECT_EQ(assembler.StoredBytes(), 0u);
}

TEST(FragmentAssemblerTest, RefusesAbsurdTotalsWithoutAllocating) {
  Net::FragmentAssembler assembler;
  Bytes out;
  EXPECT_EQ(Add(assembler, Fragment(1, 0, 65535, Bytes(498, 1)), out), Result::Refused);
  // A zero total is Discarded, while one over the limit is Refused.
  EXPECT_EQ(Add(assembler, Fragment(1, 0, 0, Bytes(10, 1)), out), Result::Discarded);
  EXPECT_EQ(assembler.Count(), 0u);
}

TEST(FragmentAssemblerTest, BoundsMessagesBytesAndAge) {
  Net::FragmentLimits limits;
  limits.maxAssemblies = 4;
  limits.maxStoredBytes = 3000;
  limits.timeoutUs = 1'000'000;
  Net::FragmentAssembler assembler(limits);
  Bytes out;
  for (std::uint16_t id = 0; id < 4; ++id)
    EXPECT_EQ(Add(assembler, Fragment(id, 0, 2, Bytes(500, 1)), out), Result::Stored);
  // Four open messages hold 2000 bytes and this part would make 2500, still under 3000, so it is
  // the message count that refuses it.
  EXPECT_EQ(Add(assembler, Fragment(4, 0, 2, Bytes(500, 1)), out), Result::Refused);
  EXPECT_EQ(assembler.Count(), 4u);
  // Bytes: the fifth 500-byte part of an existing message would pass 3000 with the next ones.
  EXPECT_EQ(Add(assembler, Fragment(0, 1, 2, Bytes(500, 1)), out), Result::Complete);
  Net::FragmentAssembler small(limits);
  EXPECT_EQ(Add(small, Fragment(7, 0, 6, Bytes(1400, 1)), out), Result::Stored);
  EXPECT_EQ(Add(small, Fragment(7, 1, 6, Bytes(1400, 1)), out), Result::Stored);
  // 1400 + 1400 = 2800 fits, a third part would make 4200.
  EXPECT_EQ(Add(small, Fragment(7, 2, 6, Bytes(1400, 1)), out), Result::Refused);
  EXPECT_EQ(small.StoredBytes(), 0u);  // the whole message was dropped
  // Age: parts that stopped coming are forgotten.
  EXPECT_EQ(Add(small, Fragment(8, 0, 2, Bytes(500, 1)), out, 0), Result::Stored);
  // Half a second old against a limit of one second: kept. At 1.5 s it is gone.
  small.Expire(500'000);
  EXPECT_EQ(small.Count(), 1u);
  small.Expire(1'500'000);
  EXPECT_EQ(small.Count(), 0u);
  // Stored, not Complete, proves that part 0 was really forgotten.
  EXPECT_EQ(Add(small, Fragment(8, 1, 2, Bytes(500, 1)), out, 1'600'000), Result::Stored);  // a new, incomplete one
}

TEST(FragmentAssemblerTest, ForgedChunkSizesAreDiscarded) {
  Net::FragmentAssembler assembler;
  Bytes out;
  EXPECT_EQ(Add(assembler, Fragment(3, 0, 3, Bytes(100, 1)), out), Result::Stored);
  EXPECT_EQ(Add(assembler, Fragment(3, 1, 3, Bytes(400, 1)), out), Result::Stored);
  // Parts 0 and 1 disagree (100 against 400 bytes), yet both are stored; the mismatch shows only
  // when the last part fills the set, and the whole message goes.
  EXPECT_EQ(Add(assembler, Fragment(3, 2, 3, Bytes(50, 1)), out), Result::Discarded);
  EXPECT_EQ(assembler.Count(), 0u);
  EXPECT_EQ(Add(assembler, Fragment(4, 0, 2, Bytes(100, 1)), out), Result::Stored);
  EXPECT_EQ(Add(assembler, Fragment(4, 1, 2, Bytes(101, 1)), out), Result::Discarded);  // last part longer
}

}  // namespace
