/*
 * Checks how outgoing messages are held and sent, over real sockets. Some tests drive
 * CNetDatagramBatch and CNetOutputQueue directly; the others go through a server, whose Send holds
 * messages until Flush, or a client, whose messages leave at once. SerializeOf gives the bytes
 * expected on the wire and Concat joins them, so comparing that with what a socket reads checks
 * content, order and completeness in one step. Reads wait for a short while, since delivery isn't
 * instant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/OutputQueue.h"
#include "tests/net/support/NetSides.h"

namespace {

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Entity information whose wire size grows with i, so batches end at uneven places.
void FillInfo(TNetEntityInfo<CNetMsgNone>& info, uint32_t i) {
  info.m_EntityId = 1000 + i;
  // Asks for names of 5 to 124 characters: i from 0 to 4 gives 5, 42, 79, 116 and 33.
  info.SetName(std::string(5 + (i * 37) % 120, static_cast<char>('a' + i % 26)).c_str());
}

// Every datagram waiting on the socket, as read.
std::vector<std::vector<uint8_t>> ReadDatagrams(NetSocket socket) {
  std::vector<std::vector<uint8_t>> datagrams;
  uint8_t buffer[4096];
  while (WaitReadable(socket)) {
    stNetAddress from;
    size_t full = 0;
    const int n = NetRecvFrom(socket, buffer, sizeof(buffer), &from, &full);
    if (n < 0) break;
    datagrams.emplace_back(buffer, buffer + n);
    // Nothing waiting now may mean that the next datagram is still on its way, so the loop gives
    // it 20 ms before it takes the set as complete.
    if (!NetPollReadable(socket)) {
      Sleep(20);
      if (!NetPollReadable(socket)) break;
    }
  }
  return datagrams;
}

// A raw stream client of the server, past its port message.
struct stRawServerClient {
  stNetSides& m_Sides;
  NetSocket m_Stream;
  explicit stRawServerClient(stNetSides& sides) : m_Sides(sides), m_Stream(RawConnect(sides.m_Port)) {}
  ~stRawServerClient() { NetClose(m_Stream); }
  // Polls the server until it has registered peer 1, then takes the four-byte port message off the
  // stream, as it would otherwise come first in what a test reads.
  bool Accepted() {
    if (!PumpUntil([&] { m_Sides.m_Server.Poll(); }, [&] { return m_Sides.m_Server.GetClients().Find(1); }))
      return false;
    return RawRead(m_Stream, 4).size() == 4;
  }
};

TEST(NetBatching, StreamMessagesOfATickLeaveAtTheFlushCompleteAndInOrder) {
  stNetSides sides;
  stRawServerClient raw(sides);
  ASSERT_TRUE(raw.Accepted());
  std::vector<std::vector<uint8_t>> sent;
  for (uint32_t i = 0; i < 40; ++i) {
    TNetEntityDeath<CNetMsgNone> death;
    death.m_EntityId = i;
    death.SetPeerId(1);
    sides.m_Server.Send(&death);
    sent.push_back(SerializeOf(death));
  }
  const stNetClient* record = sides.m_Server.GetClients().Find(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_StreamOut.Pending(), Concat(sent).size()) << "held until the flush";
  EXPECT_FALSE(NetPollReadable(raw.m_Stream));
  sides.m_Server.Flush();
  EXPECT_EQ(record->m_StreamOut.Pending(), 0u);
  EXPECT_EQ(RawRead(raw.m_Stream, Concat(sent).size()), Concat(sent));
}

TEST(NetBatching, DatagramsToOnePeerArriveAsOneDatagramThatDispatchesWhole) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  std::vector<std::vector<uint8_t>> sent;
  for (uint32_t i = 0; i < 5; ++i) {
    TNetEntityInfo<CNetMsgNone> info;
    FillInfo(info, i);
    info.SetPeerId(1);
    sides.m_Server.Send(&info);
    sent.push_back(SerializeOf(info));
  }
  // One datagram is expected below, which holds only while the five messages together fit in 1024
  // bytes.
  ASSERT_LE(Concat(sent).size(), 1024u);
  stNetClient* peer = sides.m_Client.GetPeer();
  EXPECT_FALSE(NetPollReadable(peer->m_Datagram)) << "held until the flush";
  sides.m_Server.Flush();
  const auto datagrams = ReadDatagrams(peer->m_Datagram);
  ASSERT_EQ(datagrams.size(), 1u);
  EXPECT_EQ(datagrams[0], Concat(sent));

  // The same batch read by the client's own poll: every message dispatches, by datagram.
  Dispatched().clear();
  for (uint32_t i = 0; i < 5; ++i) {
    TNetEntityInfo<CNetMsgNone> info;
    FillInfo(info, i);
    info.SetPeerId(1);
    sides.m_Server.Send(&info);
  }
  sides.m_Server.Flush();
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return sides.CountFrom(NETMSG_ENTITY_INFO, false) == 5; }));
  ASSERT_EQ(Dispatched().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(Dispatched()[i].m_ByDatagram);
    EXPECT_EQ(Dispatched()[i].m_Bytes, sent[i]);
  }
}

TEST(NetBatching, BatchesStayWithin1024BytesAndNeverSplitAMessage) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  std::vector<std::vector<uint8_t>> sent;
  for (uint32_t i = 0; i < 60; ++i) {
    TNetEntityInfo<CNetMsgNone> info;
    FillInfo(info, i);
    info.SetPeerId(1);
    sides.m_Server.Send(&info);
    sent.push_back(SerializeOf(info));
  }
  // One message of the largest size fills a batch alone.
  TNetServerFrame<CNetMsgNone> frame;
  // 82 entries with just the position flag bring the frame to between 1001 and 1024 bytes, as the
  // two checks below confirm, so it fits a datagram but leaves little room beside it.
  std::vector<stNetFrameEntry> entries(82);
  for (auto& entry : entries) entry.m_Changed = stNetFrameEntry::POSITION;
  frame.SetEntries(entries.data(), entries.size());
  frame.SetPeerId(1);
  sent.push_back(SerializeOf(frame));
  ASSERT_GT(sent.back().size(), 1000u);
  ASSERT_LE(sent.back().size(), 1024u);
  sides.m_Server.Send(&frame);
  sides.m_Server.Flush();

  const auto datagrams = ReadDatagrams(sides.m_Client.GetPeer()->m_Datagram);
  ASSERT_GT(datagrams.size(), 1u);
  EXPECT_EQ(Concat(datagrams), Concat(sent));
  // Each datagram ends on a message boundary, and no two neighbours could have been one.
  size_t message = 0;
  for (size_t d = 0; d < datagrams.size(); ++d) {
    EXPECT_LE(datagrams[d].size(), 1024u);
    size_t length = 0;
    // Takes whole messages while they fit in this datagram; message carries on across datagrams. A
    // total short of the datagram's size means that the next message was cut. Sizes 400, 500 and
    // 300 would have to come as 900 and 300, because 1200 is over 1024.
    while (message < sent.size() && length + sent[message].size() <= datagrams[d].size())
      length += sent[message++].size();
    EXPECT_EQ(length, datagrams[d].size()) << "datagram " << d << " splits a message";
    if (d + 1 < datagrams.size() && message < sent.size()) {
      EXPECT_GT(length + sent[message].size(), 1024u) << "datagram " << d << " sent early";
    }
  }
  EXPECT_EQ(message, sent.size());
  EXPECT_EQ(datagrams.back(), sent.back());
}

TEST(NetBatching, DatagramBatchPacksUntilTheNextMessageWouldNotFitAndHoldsEveryDatagramUntilTheFlush) {
  NetStartup();
  const NetSocket receiver = RawDatagram();
  const NetSocket sender = RawDatagram();
  ASSERT_TRUE(NetConnect(sender, Loopback(LocalPort(receiver))));
  CNetDatagramBatch batch;
  const std::vector<uint8_t> a(300, 1), b(300, 2), c(300, 3), d(300, 4);
  for (const auto* part : {&a, &b, &c}) EXPECT_TRUE(batch.Add(sender, part->data(), part->size()));
  EXPECT_EQ(batch.Pending(), 900u);
  // 900 + 300 = 1200 is over 1024, so this message opens a second datagram. Pending counts the
  // bytes of both, and the first stays held.
  EXPECT_TRUE(batch.Add(sender, d.data(), d.size()));
  EXPECT_EQ(batch.Pending(), 1200u);
  EXPECT_EQ(batch.PendingDatagrams(), 2u);
  EXPECT_FALSE(NetPollReadable(receiver)) << "a full datagram waits for the flush too";
  const std::vector<uint8_t> tooLarge(1025, 5);
  // One byte over the limit is refused and leaves the batch as it was; 1024 exactly is taken, but
  // needs a datagram of its own as 300 + 1024 doesn't fit.
  EXPECT_FALSE(batch.Add(sender, tooLarge.data(), tooLarge.size()));
  EXPECT_EQ(batch.Pending(), 1200u);
  const std::vector<uint8_t> whole(1024, 6);
  EXPECT_TRUE(batch.Add(sender, whole.data(), whole.size()));
  EXPECT_EQ(batch.PendingDatagrams(), 3u);
  EXPECT_TRUE(batch.Flush(sender));
  EXPECT_EQ(batch.Pending(), 0u);
  EXPECT_EQ(batch.PendingDatagrams(), 0u);
  EXPECT_TRUE(batch.Flush(sender)) << "an empty batch sends nothing";
  const auto datagrams = ReadDatagrams(receiver);
  ASSERT_EQ(datagrams.size(), 3u);
  EXPECT_EQ(datagrams[0], Concat({a, b, c}));
  EXPECT_EQ(datagrams[1], d);
  EXPECT_EQ(datagrams[2], whole);
  NetClose(sender);
  NetClose(receiver);
}

TEST(NetBatching, ADatagramBeyondTheHeldLimitSendsThoseHeldFirstAndOrderHolds) {
  NetStartup();
  const NetSocket receiver = RawDatagram();
  const NetSocket sender = RawDatagram();
  ASSERT_TRUE(NetConnect(sender, Loopback(LocalPort(receiver))));
  CNetDatagramBatch batch;
  // One datagram per message; the first flush comes from the batch itself, the rest from Flush.
  const size_t count = CNetDatagramBatch::MAX_DATAGRAMS + 3;
  std::vector<std::vector<uint8_t>> sent;
  for (size_t i = 0; i < count; ++i) {
    sent.emplace_back(700, static_cast<uint8_t>(i));
    EXPECT_TRUE(batch.Add(sender, sent.back().data(), sent.back().size()));
    EXPECT_LE(batch.PendingDatagrams(), CNetDatagramBatch::MAX_DATAGRAMS);
  }
  EXPECT_EQ(batch.PendingDatagrams(), 3u);
  EXPECT_TRUE(batch.Flush(sender));
  const auto datagrams = ReadDatagrams(receiver);
  EXPECT_EQ(datagrams, sent);
  NetClose(sender);
  NetClose(receiver);
}

TEST(NetBatching, ABatchToAPortNobodyHoldsFailsItsFlushAndIsDropped) {
  NetStartup();
  const NetSocket receiver = RawDatagram();
  const NetSocket sender = RawDatagram();
  const uint16_t port = LocalPort(receiver);
  NetClose(receiver);
  ASSERT_TRUE(NetConnect(sender, Loopback(port)));
  CNetDatagramBatch batch;
  const std::vector<uint8_t> a(10, 1);
  // The first send draws the system's refusal; a later one reports it.
  bool failed = false;
  // The refusal comes back at a time the test can't fix, so it tries up to 20 times with 5 ms
  // between, adding again because a flush empties the batch.
  for (int i = 0; i < 20 && !failed; ++i) {
    batch.Add(sender, a.data(), a.size());
    failed = !batch.Flush(sender);
    Sleep(5);
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(batch.Pending(), 0u) << "what failed is dropped, not kept";
  NetClose(sender);
}

TEST(NetBatching, AppendHoldsBytesAndOverflowsOnlyWhenTheSocketTakesNoMore) {
  stRawListener server;
  const NetSocket sender = RawConnect(server.m_Port);
  const NetSocket receiver = server.Accept();
  ASSERT_NE(receiver, NET_NO_SOCKET);
  CNetOutputQueue queue(3000);
  const std::vector<uint8_t> chunk(1000, 7);
  // Sent here means accepted, not on the wire: three chunks of 1000 fill the queue exactly and the
  // receiver sees nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(queue.Append(sender, chunk.data(), chunk.size()), CNetOutputQueue::eResult::Sent);
  EXPECT_EQ(queue.Pending(), 3000u);
  EXPECT_FALSE(NetPollReadable(receiver));
  // A full queue flushes to make room while the socket takes bytes.
  EXPECT_EQ(queue.Append(sender, chunk.data(), chunk.size()), CNetOutputQueue::eResult::Sent);
  // The 3000 held bytes went out and the new 1000 took their place, which is why the read below
  // gets 3000.
  EXPECT_EQ(queue.Pending(), 1000u);
  EXPECT_EQ(RawRead(receiver, 3000).size(), 3000u);
  // A peer that never reads: the socket's buffers fill, then the queue overflows.
  CNetOutputQueue::eResult result = CNetOutputQueue::eResult::Sent;
  // The receiver stays open but unread. The bound allows 100000 chunks, 100 MB, so that a queue
  // that never overflows fails the test instead of hanging it.
  for (int i = 0; result == CNetOutputQueue::eResult::Sent && i < 100000; ++i)
    result = queue.Append(sender, chunk.data(), chunk.size());
  EXPECT_EQ(result, CNetOutputQueue::eResult::Overflow);
  EXPECT_LE(queue.Pending(), 3000u);
  NetClose(receiver);
  NetClose(sender);
}

TEST(NetBatching, PeerWhoseHeldStreamOverflowsIsDroppedWithoutAFlush) {
  stNetSides sides;
  stRawServerClient raw(sides);
  ASSERT_TRUE(raw.Accepted());
  TNetScoreInfo<CNetMsgNone> scores;
  for (uint32_t i = 0; i < 120; ++i) scores.AddScore(i, static_cast<uint16_t>(i));
  scores.SetPeerId(1);
  CLogCapture log;
  int sends = 0;
  // No Flush or Poll runs in this loop, so the drop has to come from inside Send; peer 1 missing
  // from the list is the sign that it did.
  while (sides.m_Server.GetClients().Find(1) && sends < 100000) {
    sides.m_Server.Send(&scores);
    ++sends;
  }
  EXPECT_EQ(sides.m_Server.GetClients().Find(1), nullptr);
  EXPECT_EQ(log.Count("Peer 1 does not read its stream, dropping it!\n"), 1u);
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  sides.m_Server.Poll();
}

TEST(NetBatching, MessagesHeldForADroppedPeerStillLeaveBeforeItsClose) {
  stNetSides sides;
  stRawServerClient raw(sides);
  ASSERT_TRUE(raw.Accepted());
  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = 77;
  death.SetPeerId(1);
  sides.m_Server.Send(&death);
  // The message is still held when the drop comes, with no Flush between, so dropping has to send
  // it before it closes the stream.
  sides.m_Server.DropPeer(1);
  EXPECT_EQ(Hex(RawRead(raw.m_Stream)), Hex(SerializeOf(death)));
  uint8_t byte = 0;
  EXPECT_EQ(NetRecv(raw.m_Stream, &byte, 1), 0) << "then the stream is closed";
}

TEST(NetBatching, ClientSendsAtOnce) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  const stNetClient* record = sides.m_Server.GetClients().Find(1);
  ASSERT_NE(record, nullptr);
  TNetClientInput<CNetMsgNone> input;
  sides.m_Client.Send(&input);
  // No Flush or Poll follows the Send: an empty batch and a readable server socket show that the
  // input has already left. The login below checks the same for the stream.
  EXPECT_EQ(sides.m_Client.GetPeer()->m_DatagramOut.Pending(), 0u);
  EXPECT_TRUE(WaitReadable(record->m_Datagram)) << "without another client poll";
  TNetLogin<CNetMsgNone> login;
  login.Set("Ace", "", 1);
  sides.m_Client.Send(&login);
  EXPECT_EQ(sides.m_Client.GetPeer()->m_StreamOut.Pending(), 0u);
  EXPECT_TRUE(WaitReadable(record->m_Stream));
}

}  // namespace
