// Primitive encodings of the byte writer and reader, byte for byte, and the reader's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Content(const Net::NetDataWriter& p_writer) {
  Bytes bytes(p_writer.Data(), p_writer.Data() + p_writer.Length());
  return bytes;
}

TEST(NetDataWriterTest, PrimitivesAreLittleEndian) {
  struct Case {
    const char* name;
    void (*write)(Net::NetDataWriter&);
    Bytes expected;
  };
  const Case cases[] = {
      {"u8", [](Net::NetDataWriter& p_w) { p_w.Put(std::uint8_t{0xAB}); }, {0xAB}},
      {"i8", [](Net::NetDataWriter& p_w) { p_w.Put(std::int8_t{-2}); }, {0xFE}},
      {"bool true", [](Net::NetDataWriter& p_w) { p_w.Put(true); }, {0x01}},
      {"bool false", [](Net::NetDataWriter& p_w) { p_w.Put(false); }, {0x00}},
      {"i16", [](Net::NetDataWriter& p_w) { p_w.Put(std::int16_t{-32767}); }, {0x01, 0x80}},
      {"u16", [](Net::NetDataWriter& p_w) { p_w.Put(std::uint16_t{0x1234}); }, {0x34, 0x12}},
      {"i32", [](Net::NetDataWriter& p_w) { p_w.Put(std::int32_t{0x12345678}); }, {0x78, 0x56, 0x34, 0x12}},
      {"i32 -2", [](Net::NetDataWriter& p_w) { p_w.Put(std::int32_t{-2}); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"u32", [](Net::NetDataWriter& p_w) { p_w.Put(std::uint32_t{1164}); }, {0x8C, 0x04, 0x00, 0x00}},
      {"i64 ticks",
       [](Net::NetDataWriter& p_w) { p_w.Put(std::int64_t{637006032000000000}); },
       {0x00, 0x20, 0x24, 0x71, 0x9C, 0x19, 0xD7, 0x08}},
      {"u64",
       [](Net::NetDataWriter& p_w) { p_w.Put(std::uint64_t{0x0102030405060708}); },
       {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {"f32 1.0", [](Net::NetDataWriter& p_w) { p_w.Put(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"f32 -1.0", [](Net::NetDataWriter& p_w) { p_w.Put(-1.0f); }, {0x00, 0x00, 0x80, 0xBF}},
      {"f64 1.0", [](Net::NetDataWriter& p_w) { p_w.Put(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"string ABC", [](Net::NetDataWriter& p_w) { p_w.Put("ABC"); }, {0x03, 0, 0, 0, 0x41, 0x42, 0x43}},
      {"string e-acute", [](Net::NetDataWriter& p_w) { p_w.Put("\xC3\xA9"); }, {0x02, 0, 0, 0, 0xC3, 0xA9}},
      {"empty string", [](Net::NetDataWriter& p_w) { p_w.Put(""); }, {0, 0, 0, 0}},
      {"null text", [](Net::NetDataWriter& p_w) { p_w.Put(static_cast<const char*>(nullptr)); }, {0, 0, 0, 0}},
      {"bytes with length",
       [](Net::NetDataWriter& p_w) {
         const std::uint8_t b[] = {9, 8};
         p_w.PutBytesWithLength(b, 2);
       },
       {0x02, 0, 0, 0, 9, 8}},
      {"raw bytes",
       [](Net::NetDataWriter& p_w) {
         const std::uint8_t b[] = {9, 8};
         p_w.PutBytes(b, 2);
       },
       {9, 8}},
  };
  for (const Case& c : cases) {
    Net::NetDataWriter writer;
    c.write(writer);
    EXPECT_EQ(Content(writer), c.expected) << c.name;
  }
}

TEST(NetDataWriterTest, AssignMessageLayout) {
  // Type byte '6', designation "1", opaque white: the layout the console reads.
  Net::NetDataWriter writer;
  writer.Put(std::uint8_t{0x36});
  writer.Put("1");
  for (int i = 0; i < 4; ++i) writer.Put(1.0f);
  const Bytes expected = {0x36, 0x01, 0x00, 0x00, 0x00, 0x31, 0x00, 0x00, 0x80, 0x3F, 0x00,
                          0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(Content(writer), expected);
}

TEST(NetDataWriterTest, GrowsAndKeepsCapacityAcrossReset) {
  // Starting at four bytes, the writer must grow many times to hold 4000. Reading all the values
  // back shows that growing keeps what was already written.
  Net::NetDataWriter writer(4);
  for (int i = 0; i < 1000; ++i) writer.Put(static_cast<std::int32_t>(i));
  ASSERT_EQ(writer.Length(), 4000u);
  Net::NetDataReader reader(writer.Data(), writer.Length());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(reader.GetInt(), i);
  const std::size_t capacity = writer.Capacity();
  EXPECT_GE(capacity, 4000u);
  // Reset forgets the content but keeps the buffer, so a writer can be reused for further messages
  // without allocating again.
  writer.Reset();
  EXPECT_EQ(writer.Length(), 0u);
  EXPECT_EQ(writer.Capacity(), capacity);
  // Append counts the three bytes as written straight away and returns where they start. The
  // caller has to fill them.
  std::uint8_t* place = writer.Append(3);
  place[0] = 1;
  place[1] = 2;
  place[2] = 3;
  EXPECT_EQ(Content(writer), (Bytes{1, 2, 3}));
}

// The stream carries no type marks, so values must be read in the order and with the types they
// were written. Several values, such as 54321 and 4000000000, don't fit the signed type of the
// same width and would come back changed if the sign were mishandled.
TEST(NetDataReaderTest, ReadsBackEveryPrimitive) {
  Net::NetDataWriter writer;
  writer.Put(std::uint8_t{200});
  writer.Put(std::int8_t{-5});
  writer.Put(true);
  writer.Put(std::int16_t{-1234});
  writer.Put(std::uint16_t{54321});
  writer.Put(std::int32_t{-123456789});
  writer.Put(std::uint32_t{4000000000u});
  writer.Put(std::int64_t{-1234567890123});
  writer.Put(std::uint64_t{18000000000000000000ull});
  writer.Put(3.25f);
  writer.Put(-2.5e100);
  writer.Put("h\xC3\xA9llo");
  Net::NetDataReader reader(writer.Data(), writer.Length());
  EXPECT_EQ(reader.GetByte(), 200);
  EXPECT_EQ(reader.GetSByte(), -5);
  EXPECT_TRUE(reader.GetBool());
  EXPECT_EQ(reader.GetShort(), -1234);
  EXPECT_EQ(reader.GetUShort(), 54321);
  EXPECT_EQ(reader.GetInt(), -123456789);
  EXPECT_EQ(reader.GetUInt(), 4000000000u);
  EXPECT_EQ(reader.GetLong(), -1234567890123);
  EXPECT_EQ(reader.GetULong(), 18000000000000000000ull);
  // Exact comparison is right for the floating-point values, because their bits are carried over
  // without any arithmetic.
  EXPECT_EQ(reader.GetFloat(), 3.25f);
  EXPECT_EQ(reader.GetDouble(), -2.5e100);
  EXPECT_EQ(reader.GetString(), "h\xC3\xA9llo");
  EXPECT_TRUE(reader.EndOfData());
  // Reading at the end throws and does not return a zero that could pass for data.
  EXPECT_THROW(reader.GetByte(), Net::ReadError);
}

TEST(NetDataReaderTest, AnyNonZeroByteIsTrue) {
  const std::uint8_t data[] = {0x00, 0x01, 0x7F, 0xFF};
  Net::NetDataReader reader(data, sizeof data);
  EXPECT_FALSE(reader.GetBool());
  EXPECT_TRUE(reader.GetBool());
  EXPECT_TRUE(reader.GetBool());
  EXPECT_TRUE(reader.GetBool());
}

TEST(NetDataReaderTest, StringCountsAtOrBelowZeroReadEmptyAndConsumeOnlyThePrefix) {
  // The first count is -2 and the second 0. Both give an empty text and move on by four bytes, so
  // the 0x41 after them is still there to read.
  const Bytes data = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x41};
  Net::NetDataReader reader(data.data(), data.size());
  EXPECT_EQ(reader.GetString(), "");
  EXPECT_EQ(reader.Position(), 4u);
  EXPECT_EQ(reader.GetString(), "");
  EXPECT_EQ(reader.Position(), 8u);
  EXPECT_EQ(reader.GetByte(), 0x41);
}

TEST(NetDataReaderTest, TruncatedValuesThrowAndLeaveThePosition) {
  struct Case {
    const char* name;
    Bytes data;
    void (*read)(Net::NetDataReader&);
  };
  const Case cases[] = {
      {"short", {0x01}, [](Net::NetDataReader& p_r) { p_r.GetShort(); }},
      {"int", {0x01, 0x02, 0x03}, [](Net::NetDataReader& p_r) { p_r.GetInt(); }},
      {"long", {1, 2, 3, 4, 5, 6, 7}, [](Net::NetDataReader& p_r) { p_r.GetLong(); }},
      {"double", {1, 2, 3, 4}, [](Net::NetDataReader& p_r) { p_r.GetDouble(); }},
      {"string body", {0x05, 0, 0, 0, 0x41, 0x42}, [](Net::NetDataReader& p_r) { p_r.GetString(); }},
      {"huge string count", {0xFF, 0xFF, 0xFF, 0x7F, 0x41}, [](Net::NetDataReader& p_r) { p_r.GetString(); }},
      {"bounded string body", {0x05, 0, 0, 0, 0x41}, [](Net::NetDataReader& p_r) { p_r.GetString(256); }},
      {"bytes with length", {0x03, 0, 0, 0, 1}, [](Net::NetDataReader& p_r) { p_r.GetBytesWithLength(); }},
      {"empty", {}, [](Net::NetDataReader& p_r) { p_r.GetByte(); }},
  };
  for (const Case& c : cases) {
    Net::NetDataReader reader(c.data.data(), c.data.size());
    EXPECT_THROW(c.read(reader), Net::ReadError) << c.name;
    EXPECT_EQ(reader.Position(), 0u) << c.name;
  }
}

TEST(NetDataReaderTest, BoundedStringRejectsLongTextButConsumesOnlyThePrefix) {
  Net::NetDataWriter writer;
  writer.Put("abcdef");            // 6 characters
  writer.Put("\xC3\xA9\xC3\xA9");  // 2 characters in 4 bytes
  writer.Put("abc");
  Net::NetDataReader reader(writer.Data(), writer.Length());
  EXPECT_EQ(reader.GetString(2), "");  // 6 bytes > 2 * 2
  EXPECT_EQ(reader.Position(), 4u);
  reader.SkipBytes(6);
  EXPECT_EQ(reader.GetString(2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(reader.GetString(2), "");  // 3 bytes <= 4 but 3 characters > 2
  EXPECT_EQ(reader.AvailableBytes(), 3u);
}

TEST(NetDataReaderTest, TryFormsReportMissingData) {
  const Bytes data = {0x07, 0x01, 0x02, 0x03, 0x02, 0x00, 0x00, 0x00, 0x41};
  Net::NetDataReader reader(data.data(), data.size());
  std::uint8_t byte = 0;
  ASSERT_TRUE(reader.TryGetByte(byte));
  EXPECT_EQ(byte, 7);
  std::int32_t value = 0;
  EXPECT_TRUE(reader.TryGetInt(value));
  EXPECT_EQ(value, 0x02030201);
  std::string text;
  // A failed try leaves the position at 5, so the same four bytes can be read again as a float
  // below. The second float then finds no data and leaves the position at the end.
  EXPECT_FALSE(reader.TryGetString(text));  // count 0x41000000 with nothing after it
  EXPECT_EQ(reader.Position(), 5u);
  float f = 0;
  EXPECT_TRUE(reader.TryGetFloat(f));
  EXPECT_FALSE(reader.TryGetFloat(f));
  EXPECT_EQ(reader.Position(), 9u);
}

TEST(NetDataReaderTest, OwnedSourceSurvivesCopiesAndPositionClamps) {
  Net::NetDataReader reader;
  // The reader takes over this temporary buffer, so the bytes must live on inside it. A copy has
  // to keep them alive by itself, which is checked by clearing the original first.
  reader.SetSource(Bytes{1, 2, 3, 4});
  reader.GetByte();
  Net::NetDataReader copy = reader;
  reader.Clear();
  EXPECT_EQ(reader.RawDataSize(), 0u);
  EXPECT_EQ(copy.Position(), 1u);
  EXPECT_EQ(copy.GetByte(), 2);
  EXPECT_NE(copy.RawData(), nullptr);
  // Positions beyond the end are clamped to the size of 4, and so is a skip that is too long.
  // Unlike reading a value, neither throws.
  copy.SetPosition(100);
  EXPECT_EQ(copy.Position(), 4u);
  EXPECT_TRUE(copy.EndOfData());
  copy.SetPosition(0);
  copy.SkipBytes(1000);
  EXPECT_EQ(copy.AvailableBytes(), 0u);
  EXPECT_TRUE(copy.GetRemainingBytes().empty());
}

}  // namespace
