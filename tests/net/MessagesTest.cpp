/*
 * Pins the wire format of the network messages: a message is filled, serialized and compared with
 * a literal hex string, or read back into a second object and compared field by field. Serialized
 * bytes start with a two-byte id, low byte first, and Unserialize takes what follows it, hence the
 * recurring offset of 2. Writing returns the length, or 0 when the capacity is too small; reading
 * returns the bytes consumed, or -1 on a cut message. FilledExamples feeds the two tests that run
 * these limits over the kinds with fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientMessages.h"
#include "net/NetMessages.h"
#include "net/ServerMessages.h"
#include "platform/Log.h"
#include "tests/net/support/NetTestSupport.h"

namespace {

// A string's length counts its terminating zero: 07 00 precedes the six letters and 00, and the
// empty second string still takes 01 00 00. With the id and the final u16 that makes 2 + 2 + 7 + 2
// + 1 + 2 = 16 bytes.
TEST(Messages, LoginOfPlayerIsSixteenBytes) {
  TNetLogin<CNetMsgNone> login;
  ASSERT_TRUE(login.Set("Player", "", 3));
  EXPECT_EQ(Hex(SerializeOf(login)), "04 00 07 00 50 6C 61 79 65 72 00 01 00 00 03 00");
  EXPECT_TRUE(login.IsReliable());
}

TEST(Messages, FixedExamples) {
  TNetScoreInfo<CNetMsgNone> request;
  EXPECT_EQ(Hex(SerializeOf(request)), "0A 00 00 00");

  TNetMsgPortAck<CNetMsgNone> ack;
  EXPECT_EQ(Hex(SerializeOf(ack)), "0C 00");
  ServerNet::CNetMsgPortAckServer serverAck;
  EXPECT_EQ(Hex(SerializeOf(serverAck)), "0C 00");
  EXPECT_TRUE(serverAck.IsReliable());
  ClientNet::CNetMsgPortAckClient clientAck;
  EXPECT_EQ(Hex(SerializeOf(clientAck)), "0C 00");
  EXPECT_FALSE(clientAck.IsReliable());

  TNetMsgVersion<CNetMsgNone> version;
  version.m_Version = 1;
  EXPECT_EQ(Hex(SerializeOf(version)), "01 00 01 00");

  TNetMsgPort<CNetMsgNone> port(0x1234);
  EXPECT_EQ(Hex(SerializeOf(port)), "0B 00 34 12");
  ClientNet::CNetMsgPort clientPort(77);
  // Clone gives a message of the same class with default fields, not a copy: the port 77 does not
  // carry over. The caller owns the clone and deletes it.
  INetMessage* clone = clientPort.Clone();
  EXPECT_EQ(static_cast<ClientNet::CNetMsgPort*>(clone)->m_Port, 0);
  delete clone;

  // A frame without entries still carries its count byte and the two-byte block length before the
  // stamp, so 2 + 1 + 2 + 4 = 9 bytes is the fixed cost of a frame.
  TNetServerFrame<CNetMsgNone> empty;
  empty.m_Stamp = 0x04030201;
  EXPECT_EQ(Hex(SerializeOf(empty)), "07 00 00 00 00 01 02 03 04");

  TNetEntityInfo<CNetMsgNone> info;
  EXPECT_EQ(SerializeOf(info).size(), 37u);
  EXPECT_FALSE(info.IsReliable());

  TNetEventInfo<CNetMsgNone> event;
  EXPECT_EQ(SerializeOf(event).size(), 22u);

  TNetEnergyUpdate<CNetMsgNone> energy;
  energy.m_Energy = 98;
  energy.m_Armor = 0x0102;
  EXPECT_EQ(Hex(SerializeOf(energy)), "0F 00 62 00 02 01");

  TNetGameState<CNetMsgNone> state;
  state.m_State = 1;
  EXPECT_EQ(Hex(SerializeOf(state)), "10 00 01 00");

  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = 0x00020003;
  EXPECT_EQ(Hex(SerializeOf(death)), "0E 00 03 00 02 00");

  TNetReqEntity<CNetMsgNone> request8;
  request8.SetEntityId(0x10001);
  EXPECT_EQ(Hex(SerializeOf(request8)), "08 00 01 00 01 00");
  EXPECT_FALSE(request8.IsReliable());

  CTestConnect connect;
  CTestDisconnect disconnect;
  EXPECT_EQ(Hex(SerializeOf(connect)), "02 00");
  EXPECT_EQ(Hex(SerializeOf(disconnect)), "03 00");
}

TEST(Messages, AuthAndEntityInfoLayouts) {
  TNetAuth<CNetMsgNone> auth;
  ASSERT_TRUE(auth.Set(1, 0x00010002, "a.fzm"));
  EXPECT_EQ(Hex(SerializeOf(auth)), "05 00 01 02 00 01 00 06 00 61 2E 66 7A 6D 00");

  TNetEntityInfo<CNetMsgNone> info;
  ASSERT_TRUE(info.SetName("Ace"));
  info.m_Kind = 1;
  info.m_EntityId = 0x00010000;
  info.m_Position = {1.0f, 2.0f};
  info.m_Own = 1;
  info.m_VelocityX = -1.0f;
  info.m_VelocityY = 0.5f;
  info.m_Angle = 0.0f;
  info.m_ConfigId = 4;
  // The name comes first and moves the fields behind it: its four bytes put the kind at offset 8
  // and the own flag at offset 24. Floats go out as their IEEE 754 bits, low byte first, so -1.0f,
  // 0xBF800000, becomes 00 00 80 BF.
  EXPECT_EQ(Hex(SerializeOf(info)),
            "06 00 04 00 41 63 65 00 01 00 00 00 00 00 01 00 00 00 80 3F 00 00 00 40 01 "
            "00 00 80 BF 00 00 00 3F 00 00 00 00 04 00 00 00");
}

TEST(Messages, EntityInfoSetCopiesTheEntity) {
  CEntityInfo entity;
  entity.m_Type = 1;
  entity.m_Id = 0x00020001;
  entity.m_Position = {10.0f, 20.0f};
  entity.m_Velocity = CVector(1.5f, -2.0f);
  entity.m_Angle = 0.25f;
  entity.m_ConfigId = 4;
  entity.m_Armor = 55;
  TNetEntityInfo<CNetMsgNone> info;
  // One message object is filled three times here, without a name, with one and without again, so
  // Set has to replace the name left by the call before.
  ASSERT_TRUE(info.Set(entity));
  EXPECT_EQ(SerializeOf(info).size(), 37u) << "no name: exactly 37 bytes";
  entity.SetName("Ace");
  ASSERT_TRUE(info.Set(entity));
  EXPECT_EQ(info.m_Kind, 1u);
  EXPECT_EQ(info.m_EntityId, 0x00020001u);
  EXPECT_EQ(info.m_Position.y, 20.0f);
  EXPECT_EQ(info.m_VelocityX, 1.5f);
  EXPECT_EQ(info.m_VelocityY, -2.0f);
  EXPECT_EQ(info.m_Angle, 0.25f);
  EXPECT_EQ(info.m_ConfigId, 4u);
  EXPECT_EQ(info.m_Own, 0);
  EXPECT_STREQ(info.GetName(), "Ace");
  EXPECT_EQ(SerializeOf(info).size(), 37u + 4u);
  entity.SetName(nullptr);
  ASSERT_TRUE(info.Set(entity));
  EXPECT_FALSE(info.HasName());
}

// The key states are packed one bit per key into 32 bytes: key k sits in byte k / 8 behind the id,
// at bit k % 8. Key 57 lands in byte 2 + 7 = 9 as 1 << 1 = 2; keys 0 and 255 mark both ends of the
// set.
TEST(Messages, ClientInputCarriesItsKeySet) {
  TNetClientInput<CNetMsgNone> input;
  uint8_t keys[CInputBuffer::KEY_COUNT] = {};
  keys[0] = 1;
  keys[57] = 1;
  keys[255] = 1;
  input.SetFromKeyStates(keys);
  const std::vector<uint8_t> bytes = SerializeOf(input);
  ASSERT_EQ(bytes.size(), 34u);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(bytes[2], 0x01);               // key 0
  EXPECT_EQ(bytes[2 + 57 / 8], 1 << (57 % 8));
  EXPECT_EQ(bytes[33], 0x80);              // key 255
  TNetClientInput<CNetMsgNone> back;
  ASSERT_EQ(back.Unserialize(bytes.data() + 2, 32), 32);
  EXPECT_TRUE(back.IsKeyDown(57));
  EXPECT_FALSE(back.IsKeyDown(56));
}

// An entry takes eight bytes: 4 id, 2 score, 2 reserved. The first one starts at offset 4, behind
// the id and the two-byte count, so its reserved bytes are 10 and 11. The reader consumes 2 + 2 *
// 8 = 18 bytes.
TEST(Messages, ScoreEntriesKeepOrderAndIgnoreReserved) {
  TNetScoreInfo<CNetMsgNone> scores;
  ASSERT_TRUE(scores.AddScore(0x00010001, 5));
  ASSERT_TRUE(scores.AddScore(0x00020002, 0xFFFF));
  std::vector<uint8_t> bytes = SerializeOf(scores);
  EXPECT_EQ(Hex(bytes), "0A 00 02 00 01 00 01 00 05 00 00 00 02 00 02 00 FF FF 00 00");
  bytes[10] = 0xAB;  // a reserved byte
  TNetScoreInfo<CNetMsgNone> back;
  ASSERT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 18);
  ASSERT_EQ(back.GetEntryCount(), 2);
  EXPECT_EQ(back.GetEntry(0).m_Id, 0x00010001u);
  EXPECT_EQ(back.GetEntry(0).m_Score, 5);
  EXPECT_EQ(back.GetEntry(1).m_Score, 0xFFFF);
}

// The length is 4 + 8 * n: 1020 bytes for 127 entries and 1028 for 128, with MAX_PACKET_SIZE in
// between. A list that is too long is refused as a whole, not cut short.
TEST(Messages, ScoreListOf127EntriesFitsAndOf128DoesNot) {
  for (const auto& [entries, fits] : std::vector<std::pair<int, bool>>{{127, true}, {128, false}}) {
    TNetScoreInfo<CNetMsgNone> scores;
    for (int i = 0; i < entries; ++i) scores.AddScore(static_cast<uint32_t>(i), 1);
    CLogCapture log;
    uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
    const int32_t n = scores.Serialize(buffer, sizeof(buffer));
    EXPECT_EQ(n > 0, fits) << entries;
    if (fits) {
      EXPECT_EQ(n, 4 + 8 * entries);
    }
  }
}

// An entry owns two flag bits, entry 0 in the lowest pair: 1 | 0 << 2 | 2 << 4 = 0x21. A record is
// the 4-byte id plus 8 bytes if the position changed and 4 if the angle did, so finding record 2
// means adding up the sizes of those before it.
TEST(Messages, ServerFrameFlagsAndRecords) {
  // Changed bits 1, 0 and 2: flag byte 0x21, records of 12, 4 and 8 bytes.
  stNetFrameEntry entries[3];
  entries[0] = {0x11, stNetFrameEntry::POSITION, {1.0f, 2.0f}, 9.0f};
  entries[1] = {0x22, 0, {5.0f, 5.0f}, 5.0f};
  entries[2] = {0x33, stNetFrameEntry::ANGLE, {7.0f, 7.0f}, 0.5f};
  TNetServerFrame<CNetMsgNone> frame;
  frame.SetEntries(entries, 3);
  frame.m_Stamp = 1000;
  EXPECT_EQ(frame.m_Count, 3);
  ASSERT_EQ(frame.GetBlockCount(), 1 + 12 + 4 + 8);
  EXPECT_EQ(frame.GetBlock()[0], 0x21);
  const std::vector<uint8_t> bytes = SerializeOf(frame);
  EXPECT_EQ(bytes.size(), 9u + 25u);

  TNetServerFrame<CNetMsgNone> back;
  ASSERT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)),
            static_cast<int32_t>(bytes.size() - 2));
  stNetFrameEntry e;
  ASSERT_TRUE(back.ReadEntry(0, &e));
  EXPECT_EQ(e.m_Id, 0x11u);
  EXPECT_EQ(e.m_Changed, stNetFrameEntry::POSITION);
  EXPECT_EQ(e.m_Position.y, 2.0f);
  ASSERT_TRUE(back.ReadEntry(1, &e));
  EXPECT_EQ(e.m_Id, 0x22u);
  EXPECT_EQ(e.m_Changed, 0);
  ASSERT_TRUE(back.ReadEntry(2, &e));
  EXPECT_EQ(e.m_Id, 0x33u);
  EXPECT_EQ(e.m_Angle, 0.5f);
  EXPECT_FALSE(back.ReadEntry(3, &e));
  EXPECT_EQ(back.m_Stamp, 1000u);
}

// Four entries share a flag byte, so five need (5 + 3) / 4 = 2. Behind them lie four bare ids and
// one full record of 4 + 8 + 4 = 16 bytes.
TEST(Messages, ServerFrameOfFiveHasTwoFlagBytes) {
  stNetFrameEntry entries[5];
  for (uint32_t j = 0; j < 5; ++j) entries[j].m_Id = j + 1;
  entries[4].m_Changed = stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE;
  TNetServerFrame<CNetMsgNone> frame;
  frame.SetEntries(entries, 5);
  ASSERT_EQ(frame.GetBlockCount(), 2 + 4 * 4 + 16);
  EXPECT_EQ(frame.GetBlock()[0], 0x00);
  EXPECT_EQ(frame.GetBlock()[1], 0x03);  // entity 4: the two low bits of the second byte
  stNetFrameEntry e;
  ASSERT_TRUE(frame.ReadEntry(4, &e));
  EXPECT_EQ(e.m_Id, 5u);
}

// The count travels in one byte, which caps a frame at 255 entries. SetEntries keeps the first 255
// of the 300 and leaves out the rest without failing, so a caller with a longer list has to send
// the remainder in a further frame.
TEST(Messages, ServerFrameSendsAtMost255Entities) {
  std::vector<stNetFrameEntry> entries(300);
  for (uint32_t j = 0; j < entries.size(); ++j) entries[j].m_Id = j;
  TNetServerFrame<CNetMsgNone> frame;
  frame.SetEntries(entries.data(), entries.size());
  EXPECT_EQ(frame.m_Count, 255);
  EXPECT_EQ(frame.GetBlockCount(), 64 + 255 * 4);
  stNetFrameEntry e;
  ASSERT_TRUE(frame.ReadEntry(254, &e));
  EXPECT_EQ(e.m_Id, 254u);
}

// The field codec's bytes of a message larger than the send space.
std::vector<uint8_t> SerializeWide(const INetMessage& message) {
  // The largest frame needs 9 + 64 + 255 * 16 = 4153 bytes, so there is room even for frames meant
  // to exceed a capacity. A failed write gives an empty vector.
  std::vector<uint8_t> bytes(8192);
  const int32_t n = message.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// The direct frame writer against SetEntries and the field codec, frame by frame as the
// server splits a list: within 255 entries and the capacity, never fewer than one entry.
TEST(Messages, ServerFramesWrittenDirectlyMatchTheFieldCodec) {
  // One list to split into frames. In 1024 bytes a frame holds 62 entries with both bits set, 9 +
  // 16 + 62 * 16 = 1017, or 238 bare ids, 9 + 60 + 952 = 1021. With 4200 bytes the limit of 255
  // entries ends the frame instead, and 26 bytes are just enough for one full record, 9 + 1 + 16.
  struct stCase {
    size_t m_Count;
    size_t m_Capacity;
    int m_Changed;  // the bits of every entry; -1 for random ones
  };
  // 30 bytes hold four bare records (26 bytes) but not five (31: a second flag byte).
  const stCase cases[] = {{0, 1024, -1},  {1, 1024, -1},   {4, 1024, -1},   {5, 1024, -1}, {63, 1024, -1},
                          {64, 1024, -1}, {255, 4200, -1}, {256, 4200, -1}, {300, 1024, -1}, {700, 1024, -1},
                          {40, 100, -1},  {3, 26, -1},     {8, 30, 0},      {600, 1024, 3}, {600, 1024, 0}};
  // The fixed seed makes the random cases repeatable. The changed bits are taken from next() >> 13
  // because the lowest bits of such a generator repeat after a few steps.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (const stCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.m_Count) + " entries in " + std::to_string(c.m_Capacity) + " bytes");
    std::vector<stNetFrameEntry> entries(c.m_Count);
    for (stNetFrameEntry& e : entries) {
      e.m_Id = next();
      // Bits beyond the two are never sent.
      e.m_Changed = static_cast<uint8_t>(c.m_Changed < 0 ? next() >> 13 : static_cast<uint32_t>(c.m_Changed));
      e.m_Position = {static_cast<float>(next() % 3200) / 7.0f, -static_cast<float>(next() % 3200)};
      e.m_Angle = static_cast<float>(next() % 6283) / 1000.0f;
    }
    size_t first = 0;
    size_t frames = 0;
    // The body runs once even for an empty list, which has to give a valid frame with count 0.
    do {
      uint8_t bytes[4200];
      size_t taken = 0;
      const int32_t length = TNetServerFrame<CNetMsgNone>::Write(bytes, c.m_Capacity, entries.data() + first,
                                                                 entries.size() - first, 0xA1B2C3D4u, &taken);
      ASSERT_GT(length, 0);
      ASSERT_LE(static_cast<size_t>(length), c.m_Capacity);
      // A frame that took nothing would leave first where it is, and this loop would not end.
      ASSERT_GE(taken, entries.empty() ? 0u : 1u);
      ASSERT_LE(taken, TNetServerFrame<CNetMsgNone>::MAX_ENTRIES);
      size_t block = 0;
      EXPECT_EQ(TNetServerFrame<CNetMsgNone>::Fit(entries.data() + first, entries.size() - first, c.m_Capacity, &block),
                taken);
      TNetServerFrame<CNetMsgNone> frame;
      frame.m_Stamp = 0xA1B2C3D4u;
      frame.SetEntries(entries.data() + first, taken);
      EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), SerializeWide(frame));
      EXPECT_EQ(static_cast<size_t>(frame.GetBlockCount()), block);
      // Greedy: one entry more would not have fitted.
      if (first + taken < entries.size() && taken < TNetServerFrame<CNetMsgNone>::MAX_ENTRIES) {
        TNetServerFrame<CNetMsgNone> bigger;
        bigger.SetEntries(entries.data() + first, taken + 1);
        EXPECT_GT(SerializeWide(bigger).size(), c.m_Capacity);
      }
      first += taken;
      ++frames;
    } while (first < entries.size());
    EXPECT_GE(frames, (c.m_Count + 254) / 255);
  }
  // Not even one entry fits: nothing written, the entry still counted as taken.
  const stNetFrameEntry one{7, stNetFrameEntry::POSITION, {1.0f, 2.0f}, 0.0f};
  // An id and a position take 12 bytes, so the frame would need 9 + 1 + 12 = 22, two more than
  // there are. Counting the entry as taken lets a splitting loop step over it.
  uint8_t small[20];
  size_t taken = 0;
  EXPECT_EQ(TNetServerFrame<CNetMsgNone>::Write(small, sizeof(small), &one, 1, 0, &taken), 0);
  EXPECT_EQ(taken, 1u);
}

// An entity information encoded once serves every receiver with its own flag patched in.
TEST(Messages, EntityInfoOwnFlagLiesWhereTheOffsetSays) {
  // The names vary because the name lies ahead of the flag and shifts it: without one the offset
  // is 20, with "Ace" 24, with 31 characters and their terminator 52. It counts from the start of
  // the packet, id included.
  for (const char* name : {static_cast<const char*>(nullptr), "", "Ace", "a name of thirty-one characters"}) {
    SCOPED_TRACE(name ? name : "(none)");
    CEntityInfo entity;
    entity.m_Type = 1;
    entity.m_Id = 0x00030002;
    entity.m_Position = {1.0f, 2.0f};
    entity.m_Angle = 3.0f;
    entity.SetName(name);
    TNetEntityInfo<CNetMsgNone> info;
    info.Set(entity);
    std::vector<uint8_t> patched = SerializeOf(info);
    ASSERT_LT(info.GetOwnFlagOffset(), patched.size());
    EXPECT_EQ(patched[info.GetOwnFlagOffset()], 0);
    patched[info.GetOwnFlagOffset()] = 1;
    info.m_Own = 1;
    EXPECT_EQ(patched, SerializeOf(info));
  }
}

// The bytes are a finished packet, so the id comes from the first two, 0E 00, while reliability is
// not part of them and is passed as the last argument.
TEST(Messages, AnEncodedMessageSendsItsBytesOrNothing) {
  const uint8_t bytes[] = {0x0E, 0x00, 0x01, 0x00, 0x02, 0x00};
  CNetEncodedMessage message(bytes, sizeof(bytes), true);
  EXPECT_EQ(message.GetId(), NETMSG_ENTITY_DEATH);
  EXPECT_TRUE(message.IsReliable());
  EXPECT_EQ(Hex(SerializeOf(message)), "0E 00 01 00 02 00");
  uint8_t out[6];
  EXPECT_EQ(message.Serialize(out, sizeof(out)), 6);
  CLogCapture log;
  EXPECT_EQ(message.Serialize(out, 5), 0);
  EXPECT_TRUE(log.Contains("Unable to send packet, buffer size exceeded!\n"));
  CNetEncodedMessage empty;
  EXPECT_EQ(empty.Serialize(out, sizeof(out)), 0);
  CNetEncodedMessage datagram(bytes, sizeof(bytes), false);
  EXPECT_FALSE(datagram.IsReliable());
}

TEST(Messages, ServerFrameReaderStaysInsideAShortBlock) {
  // n = 5 promises two flag bytes and five records; the block holds the flags and one id.
  const std::vector<uint8_t> bytes = {0x07, 0x00, 0x05, 0x06, 0x00, 0x03, 0x00, 1, 0, 0, 0, 0, 0, 0, 0};
  TNetServerFrame<CNetMsgNone> frame;
  // The block length of 6 matches the bytes present, so Unserialize accepts the message. The
  // conflict with the count shows up in ReadEntry, which has to compare the end of a record with
  // the end of the block.
  ASSERT_GT(frame.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 0);
  stNetFrameEntry e;
  EXPECT_FALSE(frame.ReadEntry(0, &e));  // needs 4 + 8 + 4 bytes of record
  EXPECT_FALSE(frame.ReadEntry(4, &e));
  const std::vector<uint8_t> noFlags = {0x07, 0x00, 0x09, 0x00, 0x00, 0, 0, 0, 0};
  // Nine entries need three flag bytes, but this block is empty, so not even the flags may be
  // read.
  TNetServerFrame<CNetMsgNone> bare;
  ASSERT_GT(bare.Unserialize(noFlags.data() + 2, static_cast<int32_t>(noFlags.size() - 2)), 0);
  EXPECT_FALSE(bare.ReadEntry(0, &e));
}

TEST(Messages, EventInfoCarriesItsData) {
  TNetEventInfo<CNetMsgNone> event;
  event.m_EventType = 4;
  event.m_Position = {3.0f, 4.0f};
  event.m_EntityKind = 1;
  event.m_EntityId = 0x10002;
  const uint8_t data[3] = {9, 8, 7};
  ASSERT_TRUE(event.SetData(data, 3));
  const std::vector<uint8_t> bytes = SerializeOf(event);
  EXPECT_EQ(Hex(bytes), "0D 00 04 00 00 00 40 40 00 00 80 40 01 00 00 00 02 00 01 00 03 00 09 08 07");
  TNetEventInfo<CNetMsgNone> back;
  ASSERT_EQ(back.Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)), 23);
  ASSERT_EQ(back.GetDataCount(), 3);
  EXPECT_EQ(back.GetData()[2], 7);
}

// One filled example of every kind that has fields.
std::vector<std::unique_ptr<INetMessage>> FilledExamples() {
  // The order matters: EveryKindRoundTripsAndEveryPrefixFails pairs this list by index with its
  // receivers, so a new kind goes into the same place in both.
  std::vector<std::unique_ptr<INetMessage>> all;
  auto version = std::make_unique<TNetMsgVersion<CNetMsgNone>>();
  version->m_Version = 1;
  all.push_back(std::move(version));
  auto login = std::make_unique<TNetLogin<CNetMsgNone>>();
  login->Set("Player", "pw", 8);
  all.push_back(std::move(login));
  auto auth = std::make_unique<TNetAuth<CNetMsgNone>>();
  auth->Set(1, 65536, "arena.fzm");
  all.push_back(std::move(auth));
  auto info = std::make_unique<TNetEntityInfo<CNetMsgNone>>();
  info->SetName("Bob");
  info->m_Kind = 2;
  all.push_back(std::move(info));
  auto frame = std::make_unique<TNetServerFrame<CNetMsgNone>>();
  stNetFrameEntry entries[2] = {{1, 3, {1, 2}, 3}, {2, 1, {4, 5}, 0}};
  frame->SetEntries(entries, 2);
  all.push_back(std::move(frame));
  auto request = std::make_unique<TNetReqEntity<CNetMsgNone>>();
  request->SetEntityId(5);
  all.push_back(std::move(request));
  all.push_back(std::make_unique<TNetClientInput<CNetMsgNone>>());
  auto scores = std::make_unique<TNetScoreInfo<CNetMsgNone>>();
  scores->AddScore(1, 2);
  all.push_back(std::move(scores));
  all.push_back(std::make_unique<TNetMsgPort<CNetMsgNone>>(4000));
  auto event = std::make_unique<TNetEventInfo<CNetMsgNone>>();
  event->SetData("xy", 2);
  all.push_back(std::move(event));
  all.push_back(std::make_unique<TNetEntityDeath<CNetMsgNone>>());
  all.push_back(std::make_unique<TNetEnergyUpdate<CNetMsgNone>>());
  all.push_back(std::make_unique<TNetGameState<CNetMsgNone>>());
  return all;
}

TEST(Messages, EveryKindFitsItsExactCapacityAndFailsOneByteLess) {
  for (const auto& message : FilledExamples()) {
    const std::vector<uint8_t> bytes = SerializeOf(*message);
    ASSERT_GE(bytes.size(), 4u);
    // The buffer has exactly the message's size: the first call succeeds with no byte to spare,
    // and the second, told of one byte less, has to return 0, not a partial length.
    std::vector<uint8_t> buffer(bytes.size());
    EXPECT_EQ(message->Serialize(buffer.data(), static_cast<int32_t>(buffer.size())),
              static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(buffer, bytes);
    CLogCapture log;
    EXPECT_EQ(message->Serialize(buffer.data(), static_cast<int32_t>(buffer.size() - 1)), 0) << message->GetId();
    EXPECT_TRUE(log.Contains("Unable to send packet, buffer size exceeded!\n"));
  }
}

TEST(Messages, EveryKindRoundTripsAndEveryPrefixFails) {
  // Receive classes of both sides read what the send-only forms write.
  const std::vector<std::function<INetMessage*()>> receivers = {
      [] { return new CTestVersion; },     [] { return new CTestLogin; },     [] { return new CTestAuth; },
      [] { return new CTestEntityInfo; },  [] { return new CTestServerFrame; }, [] { return new CTestReqEntity; },
      [] { return new CTestClientInput; }, [] { return new CTestScoreInfo; },  [] { return new ClientNet::CNetMsgPort; },
      [] { return new CTestEventInfo; },   [] { return new CTestEntityDeath; }, [] { return new CTestEnergyUpdate; },
      [] { return new CTestGameState; }};
  const auto examples = FilledExamples();
  ASSERT_EQ(examples.size(), receivers.size());
  for (size_t k = 0; k < examples.size(); ++k) {
    const std::vector<uint8_t> bytes = SerializeOf(*examples[k]);
    std::unique_ptr<INetMessage> back(receivers[k]());
    EXPECT_EQ(back->GetId(), examples[k]->GetId());
    EXPECT_EQ(back->IsReliable(), examples[k]->IsReliable()) << back->GetId();
    ASSERT_EQ(back->Unserialize(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2)),
              static_cast<int32_t>(bytes.size() - 2));
    EXPECT_EQ(SerializeOf(*back), bytes) << back->GetId();
    // Every proper prefix of the fields is tried, from nothing to one byte short; for the version
    // message that means 0 and 1. Each gets a new object, so values left by an earlier read cannot
    // hide a failure.
    for (size_t length = 0; length + 2 < bytes.size(); ++length) {
      CLogCapture log;
      std::unique_ptr<INetMessage> cut(receivers[k]());
      EXPECT_EQ(cut->Unserialize(bytes.data() + 2, static_cast<int32_t>(length)), -1) << cut->GetId() << " " << length;
      EXPECT_EQ(log.Count("Corrupted packet found!\n"), 1u);
    }
  }
}

TEST(Messages, LoginSetRefusesOverlongStrings) {
  TNetLogin<CNetMsgNone> login;
  ASSERT_TRUE(login.Set("Ace", "", 1));
  // The length prefix has 16 bits and ends at 65535. In the second refusal the first string is
  // valid, so Set has to check both before it stores one, or the name would already be "Bob".
  const std::string tooLong(70000, 'n');
  EXPECT_FALSE(login.Set(tooLong.c_str(), "", 2));
  EXPECT_FALSE(login.Set("Bob", tooLong.c_str(), 2));
  EXPECT_STREQ(login.GetName(), "Ace");
  EXPECT_EQ(login.m_ShipConfig, 1);
}

}  // namespace
