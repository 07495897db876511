#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/net/NetSendWorkers.h"
#include "tests/net/support/NetSides.h"

namespace {

// A client played by hand: its stream and datagram sockets, past the handshake.
struct stRawPlayer {
  NetSocket m_Stream = NET_NO_SOCKET;
  NetSocket m_Datagram = NET_NO_SOCKET;
  uint32_t m_Id = 0;
};

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Accepts, reads the port message, acknowledges from a datagram socket of its own and waits
// for the echo: the server's datagram socket for it is then connected.
bool RawJoin(stNetSides& sides, stRawPlayer& player) {
  const size_t before = sides.m_Server.GetClients().GetClientCount();
  player.m_Stream = RawConnect(sides.m_Port);
  if (!PumpUntil([&] { sides.m_Server.Poll(); },
                 [&] { return sides.m_Server.GetClients().GetClientCount() == before + 1; }))
    return false;
  player.m_Id = sides.m_Server.GetClients().GetNextId() - 1;
  const std::vector<uint8_t> port = RawRead(player.m_Stream, 4);
  if (port.size() != 4 || port[0] != NETMSG_PORT) return false;
  player.m_Datagram = RawDatagram();
  if (!NetConnect(player.m_Datagram, Loopback(NetReadU16(port.data() + 2)))) return false;
  const uint8_t ack[2] = {NETMSG_PORT_ACK, 0};
  if (NetSend(player.m_Datagram, ack, sizeof(ack)) != 2) return false;
  const stNetClient* record = sides.m_Server.GetClients().Find(player.m_Id);
  if (!PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return record->m_DatagramConnected == 1; })) return false;
  return RawRead(player.m_Stream, 2).size() == 2;
}

std::vector<uint8_t> ReadAllDatagrams(NetSocket socket, size_t want) {
  std::vector<uint8_t> all;
  uint8_t buffer[2048];
  for (int i = 0; i < 3000 && all.size() < want; ++i) {
    stNetAddress from;
    size_t full = 0;
    const int n = NetRecvFrom(socket, buffer, sizeof(buffer), &from, &full);
    if (n > 0) {
      EXPECT_LE(full, 1024u);
      all.insert(all.end(), buffer, buffer + n);
    } else {
      Sleep(1);
    }
  }
  return all;
}

struct stPlayerTraffic {
  std::vector<std::vector<uint8_t>> m_Stream;
  std::vector<std::vector<uint8_t>> m_Datagrams;
};

// Messages that name the player, so bytes of one player found at another would show: deaths
// on the stream, entity information of uneven sizes (several datagrams) on the datagram socket.
stPlayerTraffic SendTraffic(stNetSides& sides, const stRawPlayer& player, uint32_t index) {
  stPlayerTraffic traffic;
  for (uint32_t i = 0; i < 12; ++i) {
    TNetEntityDeath<CNetMsgNone> death;
    death.m_EntityId = (index << 16) | i;
    death.SetPeerId(player.m_Id);
    sides.m_Server.Send(&death);
    traffic.m_Stream.push_back(SerializeOf(death));
  }
  for (uint32_t i = 0; i < 30; ++i) {
    TNetEntityInfo<CNetMsgNone> info;
    info.m_EntityId = (index << 16) | i;
    info.SetName(std::string(5 + (i * 37 + index) % 120, static_cast<char>('a' + index % 26)).c_str());
    info.SetPeerId(player.m_Id);
    sides.m_Server.Send(&info);
    traffic.m_Datagrams.push_back(SerializeOf(info));
  }
  return traffic;
}

constexpr size_t PLAYERS = 2 * CNetLibServer::PARALLEL_FLUSH_CLIENTS + 4;

class ParallelFlush : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Players.resize(PLAYERS);
    for (stRawPlayer& player : m_Players) ASSERT_TRUE(RawJoin(m_Sides, player));
  }
  void TearDown() override {
    for (stRawPlayer& player : m_Players) {
      NetClose(player.m_Stream);
      NetClose(player.m_Datagram);
    }
  }
  // What the server's helpers are, where the machine has more than one core.
  void ExpectHelpers() {
    if (std::thread::hardware_concurrency() > 1) {
      EXPECT_GT(m_Sides.m_Server.GetSendHelperCount(), 0u);
    }
  }

  stNetSides m_Sides;
  std::vector<stRawPlayer> m_Players;
};

TEST_F(ParallelFlush, EveryClientGetsItsOwnBytesCompleteAndInOrder) {
  for (int round = 0; round < 3; ++round) {
    std::vector<stPlayerTraffic> sent;
    for (uint32_t i = 0; i < PLAYERS; ++i) sent.push_back(SendTraffic(m_Sides, m_Players[i], i + 100 * round));
    m_Sides.m_Server.Flush();
    ExpectHelpers();
    for (uint32_t i = 0; i < PLAYERS; ++i) {
      const stNetClient* record = m_Sides.m_Server.GetClients().Find(m_Players[i].m_Id);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->m_StreamOut.Pending(), 0u);
      EXPECT_EQ(record->m_DatagramOut.Pending(), 0u);
      const std::vector<uint8_t> stream = Concat(sent[i].m_Stream);
      const std::vector<uint8_t> datagrams = Concat(sent[i].m_Datagrams);
      EXPECT_EQ(RawRead(m_Players[i].m_Stream, stream.size()), stream) << "player " << i << " round " << round;
      EXPECT_EQ(ReadAllDatagrams(m_Players[i].m_Datagram, datagrams.size()), datagrams)
          << "player " << i << " round " << round;
    }
  }
}

// A server frame that fills a datagram alone.
std::vector<uint8_t> SendWholeDatagram(stNetSides& sides, const stRawPlayer& player, uint32_t stamp) {
  TNetServerFrame<CNetMsgNone> frame;
  std::vector<stNetFrameEntry> entries(82);
  for (auto& entry : entries) entry.m_Changed = stNetFrameEntry::POSITION;
  frame.SetEntries(entries.data(), entries.size());
  frame.m_Stamp = stamp;
  frame.SetPeerId(player.m_Id);
  sides.m_Server.Send(&frame);
  return SerializeOf(frame);
}

TEST_F(ParallelFlush, DatagramsHandedOverLeaveBeforeThoseSentAfterThem) {
  for (bool paused : {true, false}) {
    // Paused, a hand-over is sent only by the drain that the flush, or a batch that must send
    // to make room, starts.
    m_Sides.m_Server.GetSendWorkers().SetPaused(paused);
    std::vector<std::vector<std::vector<uint8_t>>> sent(PLAYERS);
    for (uint32_t i = 0; i < PLAYERS; ++i) {
      sent[i] = SendTraffic(m_Sides, m_Players[i], i).m_Datagrams;
      m_Sides.m_Server.Release(m_Players[i].m_Id);
      EXPECT_EQ(m_Sides.m_Server.GetClients().Find(m_Players[i].m_Id)->m_DatagramOut.Pending(), 0u);
      // Held until the flush, behind what was handed over; for one player more than a batch
      // holds, so the batch must wait for the hand-over before it sends.
      const uint32_t later = i == 5 ? CNetDatagramBatch::MAX_DATAGRAMS + 6 : 2;
      for (uint32_t k = 0; k < later; ++k) sent[i].push_back(SendWholeDatagram(m_Sides, m_Players[i], 5000 + k));
    }
    m_Sides.m_Server.Flush();
    for (uint32_t i = 0; i < PLAYERS; ++i)
      EXPECT_EQ(ReadAllDatagrams(m_Players[i].m_Datagram, Concat(sent[i]).size()), Concat(sent[i]))
          << "player " << i << (paused ? " paused" : "");
  }
}

TEST_F(ParallelFlush, AClientDroppedWhileItsDatagramsAreHandedOverGetsThemAndItsSocketCloses) {
  m_Sides.m_Server.GetSendWorkers().SetPaused(true);
  std::vector<std::vector<std::vector<uint8_t>>> sent(PLAYERS);
  std::vector<NetSocket> serverSockets;
  for (uint32_t i = 0; i < PLAYERS; ++i) {
    sent[i] = SendTraffic(m_Sides, m_Players[i], i).m_Datagrams;
    serverSockets.push_back(m_Sides.m_Server.GetClients().Find(m_Players[i].m_Id)->m_Datagram);
    m_Sides.m_Server.Release(m_Players[i].m_Id);
  }
  // Closed while the helper still holds its datagrams: it sends them, then closes the socket.
  for (uint32_t i = 0; i < PLAYERS; i += 2) m_Sides.m_Server.DropPeer(m_Players[i].m_Id);
  for (uint32_t i = 0; i < PLAYERS && m_Sides.m_Server.GetSendHelperCount() > 0; i += 2) {
    stNetAddress local;
    EXPECT_TRUE(NetGetLocalAddress(serverSockets[i], &local)) << "open until its datagrams are sent";
  }
  m_Sides.m_Server.Flush();
  m_Sides.m_Server.Poll();
  EXPECT_EQ(m_Sides.m_Server.GetClients().GetClientCount(), PLAYERS / 2);
  for (uint32_t i = 0; i < PLAYERS; ++i) {
    EXPECT_EQ(ReadAllDatagrams(m_Players[i].m_Datagram, Concat(sent[i]).size()), Concat(sent[i])) << "player " << i;
    stNetAddress local;
    EXPECT_EQ(NetGetLocalAddress(serverSockets[i], &local), i % 2 == 1) << "player " << i;
  }
}

TEST_F(ParallelFlush, FailuresMetOnHelperThreadsAreReportedAndSettledHere) {
  // One player's stream is gone (its second send after the close fails), another's datagram
  // port is closed (the system refuses what follows).
  const size_t gone = PLAYERS - 1, refused = PLAYERS - 2;
  NetClose(m_Players[gone].m_Stream);
  m_Players[gone].m_Stream = NET_NO_SOCKET;
  NetClose(m_Players[refused].m_Datagram);
  m_Players[refused].m_Datagram = NET_NO_SOCKET;
  const uint32_t goneId = m_Players[gone].m_Id;
  CLogCapture log;
  Dispatched().clear();
  std::vector<stPlayerTraffic> sent;
  for (int round = 0; round < 20 && m_Sides.m_Server.GetClients().Find(goneId); ++round) {
    sent.clear();
    for (uint32_t i = 0; i < PLAYERS; ++i) sent.push_back(SendTraffic(m_Sides, m_Players[i], i));
    m_Sides.m_Server.Flush();
    ExpectHelpers();
    // Everyone else reads this round's bytes, so their sockets never fill.
    for (uint32_t i = 0; i < PLAYERS; ++i) {
      if (i == gone || i == refused) continue;
      EXPECT_EQ(RawRead(m_Players[i].m_Stream, Concat(sent[i].m_Stream).size()), Concat(sent[i].m_Stream));
      EXPECT_EQ(ReadAllDatagrams(m_Players[i].m_Datagram, Concat(sent[i].m_Datagrams).size()),
                Concat(sent[i].m_Datagrams));
    }
    Sleep(5);
  }
  // The stream's failure dropped that player alone, with the disconnect raised on this thread.
  EXPECT_EQ(m_Sides.m_Server.GetClients().Find(goneId), nullptr);
  EXPECT_EQ(m_Sides.m_Server.GetClients().GetClientCount(), PLAYERS - 1);
  ASSERT_EQ(m_Sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  EXPECT_EQ(Dispatched().back().m_PeerId, goneId);
  // The refused datagrams cost one line for that player and keep it.
  EXPECT_NE(m_Sides.m_Server.GetClients().Find(m_Players[refused].m_Id), nullptr);
  // Each line names the error its own send met, whichever thread made the call.
  EXPECT_EQ(log.Count("Undefined: 111\n"), 1u) << log.Text();
  EXPECT_EQ(log.Count("Undefined: 32\n") + log.Count("Undefined: 104\n"), 1u) << log.Text();
  EXPECT_EQ(log.Count("Undefined: "), 2u) << log.Text();
}

TEST(NetSendWorkers, EveryJobRunsOnceAndRunReturnsWhenAllAreDone) {
  CNetSendWorkers workers;
  for (size_t count : {0u, 1u, 7u, 500u, 3u}) {
    std::vector<std::atomic<int>> runs(count);
    std::atomic<size_t> finished{0};
    auto job = [&](size_t i) {
      // Uneven jobs, so the threads interleave.
      if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
      runs[i].fetch_add(1);
      finished.fetch_add(1);
    };
    workers.Run(count, job);
    EXPECT_EQ(finished.load(), count);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
  }
  EXPECT_LE(workers.GetHelperCount(), CNetSendWorkers::MAX_HELPERS);
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(workers.GetHelperCount(), 0u);
  }
}

TEST(NetSendWorkers, AnErrorMetOnAnotherThreadIsReportedAsMet) {
  stNetSides sides;
  stRawPlayer player;
  ASSERT_TRUE(RawJoin(sides, player));
  NetClose(player.m_Stream);
  stNetClient* record = sides.m_Server.GetClients().Find(player.m_Id);
  ASSERT_NE(record, nullptr);
  TNetEntityDeath<CNetMsgNone> death;
  death.SetPeerId(player.m_Id);
  // The first send after the close draws the reset that fails a later one.
  CNetDispatcher::stFlushOutcome outcome;
  for (int i = 0; i < 50 && outcome.m_StreamError == 0; ++i) {
    sides.m_Server.Send(&death);
    std::thread([&] { outcome = CNetDispatcher::SendHeld(record); }).join();
    Sleep(2);
  }
  ASSERT_TRUE(outcome.m_StreamError == 32 || outcome.m_StreamError == 104) << outcome.m_StreamError;
  Dispatched().clear();
  CLogCapture log;
  NetSetLastError(0);
  EXPECT_FALSE(sides.m_Server.SettleFlush(record, outcome));
  EXPECT_EQ(log.Text(), "Undefined: " + std::to_string(outcome.m_StreamError) + "\n");
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  EXPECT_EQ(sides.m_Server.GetClients().Find(player.m_Id), nullptr);
  NetClose(player.m_Datagram);
}

}  // namespace
