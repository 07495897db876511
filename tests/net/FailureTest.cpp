#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/net/OutputQueue.h"
#include "tests/net/support/NetSides.h"

namespace {

// A score list of 120 entries: 964 bytes on the stream.
void FillScores(TNetScoreInfo<CNetMsgNone>& scores) {
  for (uint32_t i = 0; i < 120; ++i) scores.AddScore(i, static_cast<uint16_t>(i));
}

// Sends stream messages to a server client that was closed on the other end, with SIGPIPE at
// its default action: only MSG_NOSIGNAL keeps the process alive.
int SendToClosedPeer() {
  stNetSides sides;
  std::signal(SIGPIPE, SIG_DFL);
  const NetSocket stream = RawConnect(sides.m_Port);
  if (!PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().Find(1); })) return 2;
  NetClose(stream);
  TNetScoreInfo<CNetMsgNone> scores;
  FillScores(scores);
  scores.SetPeerId(1);
  for (int i = 0; i < 1000 && sides.m_Server.GetClients().Find(1); ++i) {
    sides.m_Server.Send(&scores);
    Sleep(1);
  }
  return sides.m_Server.GetClients().Find(1) ? 3 : 0;
}

TEST(NetFailure, StartupIgnoresSigpipe) {
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_DFL);
        CNetSocketLib lib;
        lib.Startup();
        struct sigaction action {};
        sigaction(SIGPIPE, nullptr, &action);
        std::_Exit(action.sa_handler == SIG_IGN ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NetFailure, ClosedPeerDoesNotRaiseSigpipe) {
  EXPECT_EXIT(std::_Exit(SendToClosedPeer()), ::testing::ExitedWithCode(0), "");
}

TEST(NetFailure, ServerDropsAClientThatNeverReads) {
  stNetSides sides;
  const NetSocket stream = RawConnect(sides.m_Port);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().Find(1); }));
  TNetScoreInfo<CNetMsgNone> scores;
  FillScores(scores);
  scores.SetPeerId(1);
  CLogCapture log;
  // Socket buffers fill first, then the bounded queue; every Send returns at once.
  int sends = 0;
  while (sides.m_Server.GetClients().Find(1) && sends < 100000) {
    sides.m_Server.Send(&scores);
    ++sends;
  }
  EXPECT_EQ(sides.m_Server.GetClients().Find(1), nullptr);
  EXPECT_TRUE(log.Contains("Peer 1 does not read its stream, dropping it!\n"));
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  sides.m_Server.Poll();
  NetClose(stream);
}

TEST(NetFailure, ClientDropsAServerThatNeverReads) {
  stRawListener server;
  stNetSides sides;
  ASSERT_TRUE(sides.m_Client.Connect("127.0.0.1", server.m_Port));
  const NetSocket stream = server.Accept();
  TNetScoreInfo<CNetMsgNone> scores;
  FillScores(scores);
  int sends = 0;
  while (sides.m_Client.GetPeer() && sends < 100000) {
    sides.m_Client.Send(&scores);
    ++sends;
  }
  EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, false), 1u);
  NetClose(stream);
}

TEST(NetFailure, QueuedBytesReachThePeerInOrder) {
  stRawListener server;
  NetStartup();
  const NetSocket sender = RawConnect(server.m_Port);
  const NetSocket receiver = server.Accept();
  ASSERT_NE(receiver, NET_NO_SOCKET);
  CNetOutputQueue queue(200000);
  std::vector<uint8_t> chunk(1000);
  size_t total = 0;
  // Fill until the socket stops taking bytes and some wait in the queue.
  for (uint32_t i = 0; queue.Pending() == 0 && i < 100000; ++i) {
    for (size_t k = 0; k < chunk.size(); ++k) chunk[k] = static_cast<uint8_t>(total + k);
    ASSERT_EQ(queue.Send(sender, chunk.data(), chunk.size()), CNetOutputQueue::eResult::Sent);
    total += chunk.size();
  }
  ASSERT_GT(queue.Pending(), 0u);
  std::vector<uint8_t> got;
  uint8_t buffer[65536];
  for (int i = 0; got.size() < total && i < 100000; ++i) {
    const int n = NetRecv(receiver, buffer, sizeof(buffer));
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
    ASSERT_TRUE(queue.Flush(sender));
  }
  ASSERT_EQ(got.size(), total);
  EXPECT_EQ(queue.Pending(), 0u);
  for (size_t k = 0; k < got.size(); ++k)
    if (got[k] != static_cast<uint8_t>(k)) FAIL() << "byte " << k;
  NetClose(receiver);
  NetClose(sender);
}

TEST(NetFailure, QueueOverflowsAtItsLimit) {
  stRawListener server;
  const NetSocket sender = RawConnect(server.m_Port);
  const NetSocket receiver = server.Accept();
  CNetOutputQueue queue(3000);
  std::vector<uint8_t> chunk(1000, 7);
  CNetOutputQueue::eResult result = CNetOutputQueue::eResult::Sent;
  for (int i = 0; result == CNetOutputQueue::eResult::Sent && i < 100000; ++i)
    result = queue.Send(sender, chunk.data(), chunk.size());
  EXPECT_EQ(result, CNetOutputQueue::eResult::Overflow);
  EXPECT_LE(queue.Pending(), 3000u);
  EXPECT_GT(queue.Pending(), 0u);
  NetClose(receiver);
  NetClose(sender);
}

// Runs in a child: no descriptor is left for accept, then some are given back.
int AcceptUnderLowDescriptorLimit() {
  stNetSides sides;
  std::vector<NetSocket> raw;
  for (int i = 0; i < 4; ++i) raw.push_back(RawConnect(sides.m_Port));
  // The lowest free descriptor becomes the limit: every new descriptor fails.
  const int lowestFree = dup(0);
  if (lowestFree < 0) return 2;
  close(lowestFree);
  rlimit original{};
  getrlimit(RLIMIT_NOFILE, &original);
  rlimit low = original;
  low.rlim_cur = static_cast<rlim_t>(lowestFree);
  if (setrlimit(RLIMIT_NOFILE, &low) != 0) return 3;
  int failures = 0;
  {
    CLogCapture log;
    for (int i = 0; i < 50; ++i) sides.m_Server.Poll();
    failures = static_cast<int>(log.Count("Unable to accept socket!\n"));
  }
  // One failing accept per poll: accepting ends for that poll instead of spinning.
  if (failures != 50) return 4;
  if (sides.m_Server.GetClients().GetClientCount() != 0) return 5;
  // Room for one descriptor: each waiting connection gets its stream but no datagram socket,
  // so each is closed at once. (Nothing here may need more descriptors: the sanitizers' own
  // checks open pipes.)
  low.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
  setrlimit(RLIMIT_NOFILE, &low);
  for (int i = 0; i < 5; ++i) sides.m_Server.Poll();
  const size_t afterClose = sides.m_Server.GetClients().GetClientCount();
  setrlimit(RLIMIT_NOFILE, &original);
  if (afterClose != 0) return 6;
  uint8_t byte = 0;
  for (NetSocket s : raw)
    if (!WaitReadable(s) || NetRecv(s, &byte, 1) != 0) return 7;
  raw.push_back(RawConnect(sides.m_Port));
  if (!PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().GetClientCount() == 1; }))
    return 8;
  return 0;
}

TEST(NetFailure, AcceptUnderALowDescriptorLimitDoesNotHang) {
  EXPECT_EXIT(std::_Exit(AcceptUnderLowDescriptorLimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
