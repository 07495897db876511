/*
 * Checks the bytes messages turn into and how malformed bytes are refused. The message classes
 * here register their fields in their constructors, and both directions of the codec follow that
 * registration. A typical test sets fields, takes the bytes from SerializeOf, then compares them
 * with hex or reads them into a second object. Reading starts at offset 2, because Unserialize and
 * Decode take the body after the two-byte id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/NetMessage.h"
#include "platform/Log.h"
#include "tests/net/support/NetTestSupport.h"

namespace {

// Fields of 4, 8 and 4 bytes, registered in an order unlike the members' order.
class CThreeFields : public TNetMessage<CThreeFields> {
 public:
  CThreeFields() {
    m_Id = 0x0102;
    // The addresses pushed belong to the object being built, so the description has to run for
    // each instance; a shared one would read and write another object's members.
    DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_B, 4, 4);
      // Two words of four bytes, not one value of eight: the bytes inside each word are little
      // endian, while the words keep their array order.
      fields.PushFixed(&m_Wide, 8, 4);
      fields.PushFixed(&m_A, 4, 4);
    });
  }
  uint32_t m_A = 0;
  uint32_t m_Wide[2] = {0, 0};
  uint32_t m_B = 0;
};

// Both arrays travel as a two-byte count followed by their data, then comes the tail. With both
// absent the body is therefore 2 + 2 + 2 = 6 bytes, the shortest this class can have.
class CArrays : public TNetMessage<CArrays> {
 public:
  CArrays() {
    m_Id = 0x0A0B;
    DescribeFields([this](CNetFieldTable& fields) {
      fields.PushString(&m_Text, &m_TextCount);
      fields.PushArray(&m_Pairs, 2, &m_PairCount);
      fields.PushFixed(&m_Tail, 2, 2);
    });
  }
  bool SetText(const char* text) { return StoreString(&m_Text, &m_TextCount, text); }
  // The count is in two-byte elements, not bytes: three pairs add six bytes after their count.
  bool SetPairs(const void* data, size_t count) { return StoreArray(&m_Pairs, &m_PairCount, data, count, 2); }
  // A null m_Text reads as "", so callers need no null check but cannot tell an absent string from
  // an empty one this way.
  const char* Text() const { return AsString(m_Text); }
  uint8_t* m_Text = nullptr;
  uint16_t m_TextCount = 0;
  uint8_t* m_Pairs = nullptr;
  uint16_t m_PairCount = 0;
  uint16_t m_Tail = 0;
};

class CNoFields : public TNetMessage<CNoFields> {
 public:
  CNoFields() { m_Id = 12; }
};

TEST(Codec, FieldsTravelInRegistrationOrderLittleEndian) {
  CThreeFields message;
  message.m_A = 0x11223344;
  message.m_Wide[0] = 0x55667788;
  message.m_Wide[1] = 0x99AABBCC;
  message.m_B = 0x01020304;
  const std::vector<uint8_t> bytes = SerializeOf(message);
  EXPECT_EQ(Hex(bytes), "02 01 04 03 02 01 88 77 66 55 CC BB AA 99 44 33 22 11");

  CThreeFields back;
  // The result is the number of body bytes read, 4 + 8 + 4, without the id.
  EXPECT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 16);
  EXPECT_EQ(back.m_A, message.m_A);
  EXPECT_EQ(back.m_Wide[1], message.m_Wide[1]);
  EXPECT_EQ(back.m_B, message.m_B);
}

TEST(Codec, MessageWithoutFieldsIsItsIdAlone) {
  CNoFields message;
  EXPECT_EQ(Hex(SerializeOf(message)), "0C 00");
  CNoFields back;
  // Zero is success here, since failure is -1; a null pointer is fine as long as the length is 0.
  EXPECT_EQ(back.Unserialize(nullptr, 0), 0);
}

TEST(Codec, EmptyAndAbsentStrings) {
  CArrays empty;
  ASSERT_TRUE(empty.SetText(""));
  // The count includes the NUL, so "" travels as count 1 and one zero byte. An absent string has
  // count 0 and comes back as a null pointer, which keeps the two apart on the wire.
  EXPECT_EQ(Hex(SerializeOf(empty)), "0B 0A 01 00 00 00 00 00 00");

  CArrays absent;
  const std::vector<uint8_t> bytes = SerializeOf(absent);
  EXPECT_EQ(Hex(bytes), "0B 0A 00 00 00 00 00 00");
  CArrays back;
  ASSERT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 6);
  EXPECT_EQ(back.m_Text, nullptr);
  EXPECT_EQ(back.m_TextCount, 0);
  EXPECT_STREQ(back.Text(), "");
}

TEST(Codec, ExactCapacityFitsAndOneByteLessFails) {
  CArrays message;
  ASSERT_TRUE(message.SetText("abc"));
  const uint16_t pairs[3] = {1, 2, 3};
  ASSERT_TRUE(message.SetPairs(pairs, 3));
  // The id, then "abc" with its count and NUL, then three pairs with their count, then the tail: 2
  // + 6 + 8 + 2 = 18 bytes.
  const size_t size = 2 + (2 + 4) + (2 + 6) + 2;
  // The buffer is larger than either capacity passed below, so it is the capacity argument that
  // decides, not the memory behind it.
  std::vector<uint8_t> buffer(size + 8, 0xEE);
  {
    CLogCapture log;
    EXPECT_EQ(message.Serialize(buffer.data(), static_cast<int32_t>(size)), static_cast<int32_t>(size));
    EXPECT_EQ(log.Text(), "");
  }
  CLogCapture log;
  // 0 can mean failure because even a message without fields takes two bytes for its id.
  EXPECT_EQ(message.Serialize(buffer.data(), static_cast<int32_t>(size - 1)), 0);
  EXPECT_EQ(log.Text(), "Unable to send packet, buffer size exceeded!\n");
}

TEST(Codec, EveryTruncatedPrefixFailsCleanly) {
  CArrays message;
  ASSERT_TRUE(message.SetText("name"));
  const uint16_t pairs[2] = {7, 8};
  ASSERT_TRUE(message.SetPairs(pairs, 2));
  message.m_Tail = 9;
  const std::vector<uint8_t> bytes = SerializeOf(message);
  // The body is 7 bytes of text, 6 of pairs and 2 of tail. Lengths 0 to 14 are tried, so the cut
  // falls inside counts, inside data and between fields. The log and the object are new each time,
  // as the log must hold exactly one line.
  for (size_t length = 0; length + 2 < bytes.size(); ++length) {
    CLogCapture log;
    CArrays back;
    EXPECT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(length)), -1) << length;
    EXPECT_EQ(log.Text(), "Corrupted packet found!\n") << length;
  }
  CArrays whole;
  EXPECT_EQ(whole.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)),
            static_cast<int32_t>(bytes.size() - 2));
  EXPECT_STREQ(whole.Text(), "name");
  EXPECT_EQ(whole.m_Tail, 9);
}

TEST(Codec, CountPromisingMoreThanRemainsFails) {
  // Count 200 for the string, but only four bytes follow: whatever comes after, it fails.
  const std::vector<uint8_t> body = {0xC8, 0x00, 'a', 'b', 'c', 0, 0, 0, 0, 0};
  CLogCapture log;
  CArrays back;
  EXPECT_EQ(back.Unserialize(body.data(), static_cast<int32_t>(body.size())), -1);
  EXPECT_TRUE(log.Contains("Corrupted packet found!\n"));
}

TEST(Codec, StringMustEndWithItsNulInsideItsCount) {
  // A three-byte count whose last byte is not NUL: a reader would run past the block.
  const std::vector<uint8_t> body = {0x03, 0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00, 0x00};
  CLogCapture log;
  CArrays back;
  EXPECT_EQ(back.Unserialize(body.data(), static_cast<int32_t>(body.size())), -1);
  EXPECT_EQ(log.Text(), "Corrupted packet found!\n");

  // Apart from the missing NUL this body is well formed: its counts and its length of nine bytes
  // agree.
  int32_t consumed = 0;
  CArrays decoded;
  // Corrupt whatever the limit: more bytes cannot mend it.
  EXPECT_EQ(decoded.Decode(body.data(), static_cast<int32_t>(body.size()), 1022, &consumed),
            INetMessage::eDecode::Corrupt);
}

TEST(Codec, DecodeTellsIncompleteFromCorrupt) {
  CArrays message;
  ASSERT_TRUE(message.SetText("hello"));
  const std::vector<uint8_t> bytes = SerializeOf(message);
  const int32_t body = static_cast<int32_t>(bytes.size() - 2);
  int32_t consumed = -5;
  CArrays a;
  // The body is 8 bytes of text, 2 of pair count and 2 of tail, 12 in all. With 11 present and a
  // limit of 1022 the last byte may still come. With a limit of 11 it never can, so the same bytes
  // are corrupt. The limit is inclusive: 12 bytes under a limit of 12 complete.
  EXPECT_EQ(a.Decode(bytes.data() + 2, body - 1, 1022, &consumed), INetMessage::eDecode::Incomplete);
  CArrays b;
  EXPECT_EQ(b.Decode(bytes.data() + 2, body - 1, body - 1, &consumed), INetMessage::eDecode::Corrupt);
  CArrays c;
  EXPECT_EQ(c.Decode(bytes.data() + 2, body, body, &consumed), INetMessage::eDecode::Complete);
  EXPECT_EQ(consumed, body);

  // A count that can never fit the limit is corrupt at once, before its bytes arrive.
  const std::vector<uint8_t> huge = {0xFF, 0xFF, 'x'};
  CArrays d;
  EXPECT_EQ(d.Decode(huge.data(), 3, 1022, &consumed), INetMessage::eDecode::Corrupt);
}

TEST(Codec, StringSettersRefuseWhatCannotFitTheCount) {
  CArrays message;
  ASSERT_TRUE(message.SetText("keep"));
  // With its NUL this needs a count of 65536, one more than uint16_t holds; 65534 characters are
  // the most that fit. A refused text leaves the earlier one in place.
  const std::string tooLong(65535, 'x');
  EXPECT_FALSE(message.SetText(tooLong.c_str()));
  EXPECT_STREQ(message.Text(), "keep");
  const std::string longest(65534, 'y');
  EXPECT_TRUE(message.SetText(longest.c_str()));
  EXPECT_EQ(message.m_TextCount, 65535);
}

TEST(Codec, ReplacingAndReReadingArraysOwnsEachBlockOnce) {
  // Run under the sanitizer build: a block freed twice or lost shows up there.
  CArrays message;
  ASSERT_TRUE(message.SetText("one"));
  ASSERT_TRUE(message.SetText("two"));
  // Null is accepted as a value: it releases the block and makes the string absent.
  ASSERT_TRUE(message.SetText(nullptr));
  EXPECT_EQ(message.m_Text, nullptr);
  ASSERT_TRUE(message.SetText("three"));
  const std::vector<uint8_t> bytes = SerializeOf(message);
  CArrays back;
  ASSERT_GT(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 0);
  // The second read finds the block of the first still in the object and has to replace it.
  ASSERT_GT(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 0);
  EXPECT_STREQ(back.Text(), "three");
}

TEST(Codec, CloneIsAFreshObjectOfTheFinalClass) {
  CThreeFields message;
  message.m_A = 5;
  // The clone has the class but not the values: m_A is 0 again, not 5. The caller owns it and
  // deletes it.
  INetMessage* clone = message.Clone();
  ASSERT_NE(dynamic_cast<CThreeFields*>(clone), nullptr);
  EXPECT_EQ(static_cast<CThreeFields*>(clone)->m_A, 0u);
  EXPECT_EQ(clone->GetId(), 0x0102);
  delete clone;

  CNetMsgNone none;
  EXPECT_EQ(none.GetId(), 0);
  EXPECT_TRUE(none.IsReliable());
  EXPECT_EQ(Hex(SerializeOf(none)), "00 00");
}

TEST(Codec, LittleEndianHelpers) {
  uint8_t bytes[4];
  // 1.0f has the bit pattern 0x3F800000, so its lowest bytes, both zero, come first.
  NetWriteF32(bytes, 1.0f);
  EXPECT_EQ(Hex({bytes, bytes + 4}), "00 00 80 3F");
  EXPECT_EQ(NetReadF32(bytes), 1.0f);
  NetWriteU16(bytes, 0xBEEF);
  EXPECT_EQ(NetReadU16(bytes), 0xBEEF);
  NetWriteU32(bytes, 0xDEADBEEF);
  EXPECT_EQ(NetReadU32(bytes), 0xDEADBEEFu);
}

}  // namespace
