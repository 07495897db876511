/*
 * Feeds raw bytes to a CTestLib as stream or datagram reads and checks which messages reach a
 * handler, in what order and with what bytes. Test receivers record a message in the shared
 * Dispatched() list before g_OnProcess runs, so a test can act from inside a handler. A stream
 * keeps an unfinished message for the next read and loses its peer over bytes it cannot parse; a
 * datagram stands alone, so such bytes cost just the rest of it. The last tests cover the message
 * budget, sends on an unconnected socket and the count of violations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetMessages.h"
#include "platform/Log.h"
#include "tests/net/support/NetTestSupport.h"

namespace {

// A receiver for a message that is nothing but its id; MessageWithoutFieldsAdvancesTwoBytes
// registers it on top of the usual ones.
BRAWL_TEST_RECEIVER(CTestPortAck, TNetMsgPortAck);

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Six bytes on the wire, the id and a 32-bit entity id. The tests build on this fixed size and
// tell one death from another by the entity id.
std::vector<uint8_t> Death(uint32_t id) {
  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = id;
  return SerializeOf(death);
}

class Dispatch : public ::testing::Test {
 protected:
  // The list and the hook outlive a test, so both are reset before receivers are registered on the
  // new library.
  void SetUp() override {
    Dispatched().clear();
    g_OnProcess = nullptr;
    RegisterTestReceivers(m_Lib);
  }
  // Hooks capture locals of a test by reference; one left set would be called with dangling
  // references by a later test.
  void TearDown() override { g_OnProcess = nullptr; }

  std::vector<uint16_t> Ids() const {
    std::vector<uint16_t> ids;
    for (const auto& d : Dispatched()) ids.push_back(d.m_Id);
    return ids;
  }

  CTestLib m_Lib;
};

// Messages of different kinds and lengths, kept both as separate parts, to compare with what is
// dispatched, and joined as one stream.
struct stThreeMessages {
  std::vector<std::vector<uint8_t>> m_Parts;
  std::vector<uint8_t> m_Stream;
  stThreeMessages() {
    TNetLogin<CNetMsgNone> login;
    login.Set("Player", "", 3);
    TNetEventInfo<CNetMsgNone> event;
    event.m_EventType = 4;
    event.SetData("abc", 3);
    m_Parts = {SerializeOf(login), Death(0x10001), SerializeOf(event)};
    m_Stream = Concat(m_Parts);
  }
};

TEST_F(Dispatch, StreamSplitAnywhereDispatchesEachMessageOnceInOrder) {
  const stThreeMessages three;
  const std::vector<uint8_t>& all = three.m_Stream;
  ASSERT_EQ(all.size(), 16u + 6u + 25u);
  // Every way of cutting the stream into up to three reads, and one byte per read.
  std::vector<std::vector<size_t>> cuts;
  // Cut points may coincide or lie at either end, so empty reads are covered too. The 47 bytes
  // give 48 * 49 / 2 = 1176 pairs.
  for (size_t a = 0; a <= all.size(); ++a)
    for (size_t b = a; b <= all.size(); ++b) cuts.push_back({a, b});
  std::vector<size_t> everyByte;
  for (size_t i = 1; i < all.size(); ++i) everyByte.push_back(i);
  cuts.push_back(everyByte);

  for (const auto& cut : cuts) {
    // A library of its own for each cut, so bytes left over from one way of cutting cannot
    // complete a message in the next.
    CTestLib lib;
    RegisterTestReceivers(lib);
    Dispatched().clear();
    size_t from = 0;
    for (size_t to : cut) {
      lib.Feed({all.begin() + from, all.begin() + to}, true);
      from = to;
    }
    lib.Feed({all.begin() + from, all.end()}, true);
    ASSERT_EQ(Dispatched().size(), 3u) << "cut at " << cut[0];
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Dispatched()[k].m_Bytes, three.m_Parts[k]) << cut[0];
    EXPECT_EQ(lib.DropCount(), 0);
    // Whole messages leave nothing buffered; a remainder would be taken as the start of the next
    // message.
    EXPECT_EQ(lib.Peer()->m_StreamInLength, 0u);
  }
}

// The read is longer than the 1024 bytes allowed to one message, so that limit must apply to a
// message and not to what arrives at once.
TEST_F(Dispatch, FifteenHundredBytesOfBackToBackMessages) {
  std::vector<uint8_t> all;
  for (uint32_t i = 0; i < 250; ++i) {
    const auto one = Death(i);
    all.insert(all.end(), one.begin(), one.end());
  }
  ASSERT_EQ(all.size(), 1500u);
  m_Lib.Feed(all, true);
  ASSERT_EQ(Dispatched().size(), 250u);
  for (uint32_t i = 0; i < 250; ++i) EXPECT_EQ(Dispatched()[i].m_Bytes, Death(i));
  EXPECT_EQ(m_Lib.DropCount(), 0);
}

TEST_F(Dispatch, DatagramWithTwoMessagesDispatchesBothInOrder) {
  TNetReqEntity<CNetMsgNone> request;
  request.SetEntityId(42);
  TNetClientInput<CNetMsgNone> input;
  m_Lib.Feed(Concat({SerializeOf(request), SerializeOf(input)}), false);
  ASSERT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_REQ_ENTITY, NETMSG_CLIENT_INPUT}));
  // The handler sees the transport, the peer and the sender address, and the second message of a
  // datagram carries the sender just as the first does.
  EXPECT_TRUE(Dispatched()[0].m_ByDatagram);
  EXPECT_EQ(Dispatched()[0].m_PeerId, 7u);
  EXPECT_TRUE(Dispatched()[0].m_HadPeer);
  EXPECT_EQ(Dispatched()[1].m_Sender, Loopback(4242));
}

TEST_F(Dispatch, DatagramLongerThan1024BytesIsDiscarded) {
  std::vector<uint8_t> big;
  // Stops at 184 deaths, 1104 bytes. All of them are complete, yet none is dispatched: the length
  // is judged before any message is read.
  while (big.size() < 1100) {
    const auto one = Death(1);
    big.insert(big.end(), one.begin(), one.end());
  }
  CLogCapture log;
  m_Lib.Feed(big, false);
  EXPECT_TRUE(Dispatched().empty());
  EXPECT_TRUE(log.Contains("Oversized datagram"));
  // 1020 is a multiple of six, so the shortened datagram ends on a message boundary and holds 170
  // whole deaths.
  big.resize(1020);
  m_Lib.Feed(big, false);
  EXPECT_EQ(Dispatched().size(), 170u);
}

TEST_F(Dispatch, UnknownIdOnTheStreamDropsThePeer) {
  CLogCapture log;
  // 0x63 is 99, a kind without a receiver. Its length is therefore unknown, and the stream offers
  // no way to find where the next message begins.
  m_Lib.Feed(Concat({Death(1), {0x63, 0x00, 0x01, 0x02}, Death(2)}), true);
  EXPECT_EQ(log.Count("Unkown message id: 99\n"), 1u);
  EXPECT_EQ(m_Lib.DropCount(), 1);
  EXPECT_EQ(m_Lib.Peer(), nullptr);
  // The message before it was handled, then the drop raised disconnect; nothing after it.
  EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_ENTITY_DEATH, NETMSG_DISCONNECT}));
}

TEST_F(Dispatch, UnknownIdInADatagramEndsOnlyThatDatagram) {
  CLogCapture log;
  m_Lib.Feed(Concat({{0x63, 0x00}, Death(2)}), false);
  EXPECT_EQ(log.Count("Unkown message id: 99\n"), 1u);
  EXPECT_TRUE(Dispatched().empty());
  EXPECT_EQ(m_Lib.DropCount(), 0);
  // The next datagram starts at a message boundary of its own, so the peer can go on.
  m_Lib.Feed(Death(3), false);
  EXPECT_EQ(Dispatched().size(), 1u);
}

TEST_F(Dispatch, EmptyRegistryKnowsNoMessage) {
  CTestLib empty;
  CLogCapture log;
  empty.Feed(Death(1), false);
  EXPECT_EQ(log.Text(), "Unkown message id: 14\n");
  // A kind that was not registered gives null, in an empty registry as in a filled one. A created
  // message carries the given peer id and belongs to the caller.
  EXPECT_EQ(empty.CreateMessage(NETMSG_ENTITY_DEATH, 1), nullptr);
  EXPECT_EQ(m_Lib.CreateMessage(200, 1), nullptr);
  INetMessage* made = m_Lib.CreateMessage(NETMSG_ENTITY_DEATH, 9);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetPeerId(), 9u);
  delete made;
}

TEST_F(Dispatch, LoneTrailingByte) {
  // A datagram ignores it; the stream keeps it as the start of the next message.
  std::vector<uint8_t> withByte = Concat({Death(5), {0x0E}});
  m_Lib.Feed(withByte, false);
  EXPECT_EQ(Dispatched().size(), 1u);
  m_Lib.Feed(withByte, true);
  EXPECT_EQ(Dispatched().size(), 2u);
  EXPECT_EQ(m_Lib.Peer()->m_StreamInLength, 1u);
  // The kept 0x0E is the low byte of id 14. This 0x00 completes the id and the next four bytes are
  // the entity id, 6.
  m_Lib.Feed({0x00, 6, 0, 0, 0}, true);
  ASSERT_EQ(Dispatched().size(), 3u);
  EXPECT_EQ(Dispatched()[2].m_Bytes, Death(6));
}

TEST_F(Dispatch, CorruptedDatagramDropsTheRestOfIt) {
  // A login whose name has no NUL inside its count, then a valid message.
  const std::vector<uint8_t> badLogin = {0x04, 0x00, 0x02, 0x00, 'h', 'i', 0x01, 0x00, 0x00, 0x00, 0x00};
  CLogCapture log;
  m_Lib.Feed(Concat({Death(1), badLogin, Death(2)}), false);
  EXPECT_EQ(log.Count("Corrupted packet found!\n"), 1u);
  EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_ENTITY_DEATH}));
  EXPECT_EQ(m_Lib.DropCount(), 0);
  // A datagram cut inside a message is corrupt too: it will never get the rest. The peer's
  // second corrupt datagram is counted, not printed.
  const auto death = Death(3);
  // The same five bytes on the stream would simply wait for the sixth.
  m_Lib.Feed({death.begin(), death.end() - 1}, false);
  EXPECT_EQ(log.Count("Corrupted packet found!\n"), 1u);
  EXPECT_EQ(m_Lib.Peer()->m_Violations.Count(eNetViolation::CorruptDatagram), 2u);
}

TEST_F(Dispatch, CorruptedStreamDropsThePeer) {
  const std::vector<uint8_t> badLogin = {0x04, 0x00, 0x02, 0x00, 'h', 'i', 0x01, 0x00, 0x00, 0x00, 0x00};
  CLogCapture log;
  m_Lib.Feed(Concat({badLogin, Death(2)}), true);
  EXPECT_EQ(log.Count("Corrupted packet found!\n"), 1u);
  EXPECT_EQ(m_Lib.DropCount(), 1);
  // The disconnect is the sole entry: the valid death behind the bad login is not handled once the
  // peer is gone.
  EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_DISCONNECT}));
}

TEST_F(Dispatch, StreamMessageThatCannotCompleteWithin1024BytesDropsThePeer) {
  // A name count of 2000 can never fit: the peer goes at once, before more bytes arrive.
  CLogCapture log;
  // 0xD0 0x07 is 2000, low byte first.
  m_Lib.Feed({0x04, 0x00, 0xD0, 0x07, 'a'}, true);
  EXPECT_EQ(m_Lib.DropCount(), 1);
  EXPECT_TRUE(log.Contains("Corrupted packet found!\n"));
}

TEST_F(Dispatch, LargestStreamMessageStillCompletes) {
  // An event whose data fills the 1024 bytes exactly, fed in pieces.
  TNetEventInfo<CNetMsgNone> event;
  // An event without data takes 22 bytes, so 1002 bytes of data bring it to exactly 1024.
  const std::vector<uint8_t> data(1024 - 22, 0x5A);
  event.SetData(data.data(), data.size());
  const auto bytes = SerializeOf(event);
  ASSERT_EQ(bytes.size(), 1024u);
  const auto all = Concat({Death(1), bytes, Death(2)});
  // The 1036 bytes go in as eleven reads, ten of 100 and one of 36. The large event starts six
  // bytes into the first read and ends in the last.
  for (size_t from = 0; from < all.size(); from += 100)
    m_Lib.Feed({all.begin() + from, all.begin() + std::min(all.size(), from + 100)}, true);
  ASSERT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_ENTITY_DEATH, NETMSG_EVENT_INFO, NETMSG_ENTITY_DEATH}));
  EXPECT_EQ(Dispatched()[1].m_Bytes, bytes);
}

TEST_F(Dispatch, LocalKindsFromASocketAreIgnored) {
  CLogCapture log;
  // Ids 2 and 3 are skipped by their two bytes alone, which is why the death behind them is still
  // found. Unlike an unknown id, they do not cost a stream its peer.
  m_Lib.Feed(Concat({{0x02, 0x00, 0x03, 0x00}, Death(1)}), true);
  m_Lib.Feed(Concat({{0x03, 0x00}, Death(2)}), false);
  EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_ENTITY_DEATH, NETMSG_ENTITY_DEATH}));
  EXPECT_EQ(m_Lib.DropCount(), 0);
  // One line for the peer's first, a count for the rest.
  EXPECT_EQ(log.Count("Ignored local message"), 1u);
  EXPECT_EQ(m_Lib.Peer()->m_Violations.Count(eNetViolation::LocalKind), 3u);
}

TEST_F(Dispatch, MessageWithoutFieldsAdvancesTwoBytes) {
  const CTestPortAck ack;
  m_Lib.RegisterMessage(&ack);
  // If a message without fields did not move the read position past its id, the same id would be
  // read again without end.
  m_Lib.Feed(Concat({{0x0C, 0x00, 0x0C, 0x00}, Death(1)}), false);
  EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_PORT_ACK, NETMSG_PORT_ACK, NETMSG_ENTITY_DEATH}));
}

TEST_F(Dispatch, EmptyDatagramChangesNothing) {
  m_Lib.Feed({}, false);
  EXPECT_TRUE(Dispatched().empty());
  EXPECT_EQ(m_Lib.DropCount(), 0);
}

TEST_F(Dispatch, HandlerThatDropsItsOwnPeerEndsTheRead) {
  for (bool stream : {true, false}) {
    CTestLib lib;
    RegisterTestReceivers(lib);
    g_OnProcess = [&lib](INetMessage& message) {
      // The id is checked before the cast, because the hook also runs for messages of other kinds,
      // such as the disconnect raised by the drop.
      if (message.GetId() == NETMSG_ENTITY_DEATH && static_cast<CTestEntityDeath&>(message).m_EntityId == 2)
        lib.DropPeer(message.GetPeerId());
    };
    Dispatched().clear();
    lib.Feed(Concat({Death(1), Death(2), Death(3), Death(4)}), stream);
    // Deaths 3 and 4 had already arrived with the same read but are not handled: after each
    // handler the read has to notice that its peer is gone.
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{NETMSG_ENTITY_DEATH, NETMSG_ENTITY_DEATH, NETMSG_DISCONNECT})) << stream;
    EXPECT_EQ(lib.DropCount(), 1);
  }
}

TEST_F(Dispatch, NothingOfOneMessageStaysInTheNext) {
  // The object a kind is read into is kept between dispatches; every field is read afresh.
  TNetEventInfo<CNetMsgNone> withData;
  withData.SetData("zz", 2);
  TNetEventInfo<CNetMsgNone> without;
  m_Lib.Feed(Concat({SerializeOf(withData), SerializeOf(without)}), true);
  ASSERT_EQ(Dispatched().size(), 2u);
  // The first event takes 24 bytes. Data left over from it would make this one longer than the
  // bare 22.
  EXPECT_EQ(Dispatched()[1].m_Bytes.size(), 22u);
}

TEST_F(Dispatch, AMessageDispatchedInsideAHandlerOfItsKindHasAnObjectOfItsOwn) {
  m_Lib.Feed(Death(1), true);  // the kind's object is kept from here on
  bool nested = false;
  uint32_t outerAfter = 0;
  g_OnProcess = [&](INetMessage& message) {
    // Without the flag the death fed below would enter this branch again and recurse.
    if (message.GetId() != NETMSG_ENTITY_DEATH || nested) return;
    nested = true;
    m_Lib.Feed(Death(99), false);
    // Read after the nested dispatch: had both messages shared the kept object, this would be 99.
    outerAfter = static_cast<CTestEntityDeath&>(message).m_EntityId;
  };
  m_Lib.Feed(Concat({Death(2), Death(3)}), true);
  EXPECT_EQ(outerAfter, 2u);
  ASSERT_EQ(Dispatched().size(), 4u);
  EXPECT_EQ(Dispatched()[1].m_Bytes, Death(2));
  EXPECT_EQ(Dispatched()[2].m_Bytes, Death(99));
  EXPECT_EQ(Dispatched()[3].m_Bytes, Death(3));
}

}  // namespace

namespace {

std::vector<uint32_t> DeathIds() {
  std::vector<uint32_t> ids;
  for (const auto& d : Dispatched())
    if (d.m_Id == NETMSG_ENTITY_DEATH) ids.push_back(NetReadU32(d.m_Bytes.data() + 2));
  return ids;
}

// Both ends are included, as in Range, so that Deaths(1, 5) and Range(1, 5) describe the same five
// messages.
std::vector<uint8_t> Deaths(uint32_t from, uint32_t to) {
  std::vector<uint8_t> all;
  for (uint32_t i = from; i <= to; ++i) {
    const auto one = Death(i);
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
  std::vector<uint32_t> ids;
  for (uint32_t i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

}  // namespace

TEST_F(Dispatch, WhatTheBudgetDoesNotCoverWaitsInOrder) {
  for (bool stream : {true, false}) {
    SCOPED_TRACE(stream ? "stream" : "datagram");
    CTestLib lib;
    RegisterTestReceivers(lib);
    Dispatched().clear();
    stNetClient* peer = lib.Peer();
    // Budget 3: of two reads of five messages each, three go now, the rest in later polls.
    peer->m_Budget = 3;
    lib.Feed(Deaths(1, 5), stream);
    lib.Feed(Deaths(6, 10), stream);
    // The first read uses up the budget after three messages. Its deaths 4 and 5 wait, and the
    // second read waits behind them whole.
    EXPECT_EQ(DeathIds(), Range(1, 3));
    EXPECT_EQ(peer->m_Budget, 0u);
    if (!stream) {
      ASSERT_EQ(peer->m_HeldDatagrams.size(), 2u);
      // A held datagram must remember its sender, since its messages are dispatched in a later
      // poll.
      EXPECT_EQ(peer->m_HeldDatagrams.front().m_Sender, Loopback(4242));
    }
    for (uint32_t poll = 1; poll <= 3; ++poll) {
      // The test refills the budget by hand before each poll. The polls reach deaths 6, 9 and 10;
      // the last needs one unit of three, which leaves 2.
      peer->m_Budget = 3;
      lib.ReceiveAll(peer, &lib, stream, false);
      EXPECT_EQ(DeathIds(), Range(1, 3 + 3 * poll > 10 ? 10 : 3 + 3 * poll)) << poll;
    }
    EXPECT_EQ(peer->m_Budget, 2u);
    EXPECT_TRUE(peer->m_HeldDatagrams.empty());
    EXPECT_EQ(peer->m_StreamInLength, 0u);
    EXPECT_EQ(lib.DropCount(), 0);
  }
}

TEST_F(Dispatch, AnEmptyDatagramCostsOneUnitAndAViolationOneMessage) {
  stNetClient* peer = m_Lib.Peer();
  // The empty datagram takes one unit, the lone byte another and the two local messages one each,
  // which makes four. Input that dispatches nothing still uses up the budget.
  peer->m_Budget = 4;
  CLogCapture log;
  m_Lib.Feed({}, false);
  m_Lib.Feed({0x0E}, false);
  m_Lib.Feed({0x02, 0x00, 0x02, 0x00}, false);
  EXPECT_EQ(peer->m_Budget, 0u);
  EXPECT_EQ(log.Count("Ignored local message"), 1u);
  // Now even a valid message waits.
  m_Lib.Feed(Death(1), false);
  EXPECT_TRUE(Dispatched().empty());
  EXPECT_EQ(peer->m_HeldDatagrams.size(), 1u);
}

TEST_F(Dispatch, DatagramsAreNotSentBeforeTheSocketIsConnected) {
  NetStartup();
  CLogCapture log;
  stNetClient* peer = m_Lib.Peer();
  peer->m_Datagram = NetOpenDatagram();
  ASSERT_NE(peer->m_Datagram, NET_NO_SOCKET);
  TNetEntityInfo<CNetMsgNone> info;
  m_Lib.SendTo(&info, peer);
  // The message is not queued for later and the flush still succeeds: an unconnected socket is no
  // reason to lose the peer.
  EXPECT_EQ(peer->m_DatagramOut.Pending(), 0u);
  EXPECT_TRUE(m_Lib.FlushPeer(peer));
  EXPECT_EQ(log.Text(), "") << "no send, so no failed send either";
  peer->m_DatagramConnected = 1;
  m_Lib.SendTo(&info, peer);
  EXPECT_GT(peer->m_DatagramOut.Pending(), 0u);
  // The queued bytes are discarded and the handle is reset after closing, because m_Lib outlives
  // this body and must not be left with a closed socket.
  peer->m_DatagramOut.Clear();
  NetClose(peer->m_Datagram);
  peer->m_Datagram = NET_NO_SOCKET;
}

TEST_F(Dispatch, APeerThatGoesTellsHowManyViolationsWereNotPrinted) {
  CLogCapture log;
  // Each datagram holds a local kind and then an unknown id, so five of them make ten violations
  // of two sorts. The first of each sort is printed, and the remaining 10 - 2 = 8 appear in the
  // line written when the peer goes.
  for (int i = 0; i < 5; ++i) m_Lib.Feed({0x02, 0x00, 0x63, 0x00}, false);
  EXPECT_EQ(log.Count("\n"), 2u) << log.Text();
  m_Lib.DropPeer(7);
  EXPECT_EQ(log.Count("Peer 7: 8 more protocol violations ignored\n"), 1u) << log.Text();
}
