// The host program as the README starts it, against the attacks a public server meets: a
// player still joins and receives frames, and the log stays small. These run in real time; the
// frame counts they require are a quarter of the normal rate, far below what the server
// delivers, so only a server that stalls fails them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "tests/server/host/BotSummary.h"
#include "tests/server/host/ChildProcess.h"
#include "tests/server/support/HostileLoad.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

constexpr int FRAMES_PER_SECOND = 30;

// The README's command: no -area_test, no -port (the test configuration takes a free one).
const std::vector<std::string> README_ARGS = {"-map", "arena.fzm", "-ai", "4"};

void WriteGame(const CServerTestDir& dir) {
  dir.WriteDefaultConfig();
  dir.WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}, {10, 90}, {90, 90}});
}

uint16_t PortOf(const std::string& boundLine) {
  return static_cast<uint16_t>(std::stoul(boundLine.substr(boundLine.rfind(' ') + 1)));
}

std::unique_ptr<CChildProcess> StartBot(const CServerTestDir& dir, uint16_t port, const std::string& name,
                                        int durationMs) {
  return std::make_unique<CChildProcess>(
      BRAWL_BOT_PROGRAM,
      std::vector<std::string>{"-port", std::to_string(port), "-name", name, "-move", "-duration",
                               std::to_string(durationMs)},
      dir.BinDir(), dir.Root() + "/" + name + ".txt");
}

// Steps the attackers every millisecond for a while.
struct stAttackers {
  std::vector<std::unique_ptr<CFlooder>> m_Flooders;
  std::unique_ptr<CIdleConnections> m_Idle;
  void Run(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      const uint32_t now = GetTickCount();
      for (auto& flooder : m_Flooders) flooder->Step(now);
      if (m_Idle) m_Idle->Step(now);
      Sleep(1);
    }
  }
};

// The bot ended normally, logged in and connected, with at least a quarter of the frames of
// its seconds of play.
void ExpectPlayed(CChildProcess& bot, const std::string& name, double seconds) {
  int code = -1;
  ASSERT_TRUE(bot.Wait(30000, &code)) << bot.Output();
  const std::string out = bot.Output();
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(BotField(out, name, "logged_in"), "1") << out;
  EXPECT_EQ(BotField(out, name, "disconnected"), "0") << out;
  const uint64_t frames = BotKindCount(out, name, NETMSG_SERVER_FRAME);
  std::printf("bot %s: %llu frames in %g s\n", name.c_str(), static_cast<unsigned long long>(frames), seconds);
  EXPECT_GE(frames, static_cast<uint64_t>(seconds * FRAMES_PER_SECOND / 4)) << out;
}

TEST(HostileHostTest, TheReadmeCommandServesAShip) {
  CServerTestDir dir;
  WriteGame(dir);
  CChildProcess host(BRAWL_HOST_PROGRAM, README_ARGS, dir.BinDir(), dir.Root() + "/host.txt");
  const std::string bound = host.WaitForLine("NetLib Server bound on port ", 20000);
  ASSERT_FALSE(bound.empty()) << host.Output();
  auto bot = StartBot(dir, PortOf(bound), "solo", 3000);
  ExpectPlayed(*bot, "solo", 3);
  // Its own ship was introduced to it.
  EXPECT_GE(BotKindCount(bot->Output(), "solo", NETMSG_ENTITY_INFO), 1u) << bot->Output();
}

TEST(HostileHostTest, EveryAttackLeavesAPlayerPlaying) {
  CServerTestDir dir;
  WriteGame(dir);
  CChildProcess host(BRAWL_HOST_PROGRAM, README_ARGS, dir.BinDir(), dir.Root() + "/host.txt");
  const std::string bound = host.WaitForLine("NetLib Server bound on port ", 20000);
  ASSERT_FALSE(bound.empty()) << host.Output();
  const uint16_t port = PortOf(bound);

  const int attackMs = 1500;
  const int count = static_cast<int>(eAttack::COUNT);
  const int playSeconds = count * attackMs / 1000 + 2;
  auto player = StartBot(dir, port, "player", playSeconds * 1000);
  stAttackers attackers;
  // Connections that never speak, from one address, throughout.
  attackers.m_Idle = std::make_unique<CIdleConnections>(port, 2, 64);
  attackers.Run(500);
  // A player who joins while the idle connections are there is not locked out.
  auto late = StartBot(dir, port, "late", 3000);
  // And under each flood a new player joins and plays while it lasts.
  std::vector<std::unique_ptr<CChildProcess>> joiners;
  for (int a = 0; a < count; ++a) {
    attackers.m_Flooders.clear();
    for (uint8_t i = 0; i < 4; ++i)
      attackers.m_Flooders.push_back(std::make_unique<CFlooder>(port, static_cast<uint8_t>(10 + 4 * a + i),
                                                                static_cast<eAttack>(a)));
    attackers.Run(100);
    joiners.push_back(StartBot(dir, port, AttackName(static_cast<eAttack>(a)), attackMs - 200));
    attackers.Run(attackMs - 100);
  }
  ExpectPlayed(*player, "player", playSeconds);
  ExpectPlayed(*late, "late", 3);
  for (int a = 0; a < count; ++a) {
    SCOPED_TRACE(AttackName(static_cast<eAttack>(a)));
    ExpectPlayed(*joiners[a], AttackName(static_cast<eAttack>(a)), (attackMs - 200) / 1000.0);
  }
  attackers = stAttackers();
  host.Signal(SIGTERM);
  int code = -1;
  ASSERT_TRUE(host.Wait(10000, &code));
  // Millions of messages; a few hundred lines at most.
  const std::string log = host.Output();
  std::printf("host log: %zu bytes\n", log.size());
  EXPECT_LT(log.size(), 64u * 1024u) << log.substr(0, 4096);
  EXPECT_NE(log.find("Server stopped"), std::string::npos);
}

TEST(HostileHostTest, AStandardOutputNobodyReadsStopsNothing) {
  CServerTestDir dir;
  WriteGame(dir);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  CChildProcess host(BRAWL_HOST_PROGRAM, README_ARGS, dir.BinDir(), out[1]);
  close(out[1]);
  // Read up to the port, then never again.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  for (int i = 0; i < 2000 && text.find('\n', text.find("bound on port ")) == std::string::npos; ++i) {
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof(buffer));
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    Sleep(10);
  }
  const size_t at = text.find("NetLib Server bound on port ");
  ASSERT_NE(at, std::string::npos) << text;
  const uint16_t port = PortOf(text.substr(at, text.find('\n', at) - at));

  auto player = StartBot(dir, port, "player", 6000);
  // Every connection of these is worth a few lines; together far more than a pipe holds.
  stAttackers attackers;
  attackers.m_Idle = std::make_unique<CIdleConnections>(port, 2, 64);
  for (uint8_t i = 0; i < 8; ++i)
    attackers.m_Flooders.push_back(std::make_unique<CFlooder>(port, static_cast<uint8_t>(20 + i), eAttack::LocalKind));
  attackers.Run(6000);
  ExpectPlayed(*player, "player", 6);
  attackers = stAttackers();
  host.Signal(SIGTERM);
  int code = -1;
  EXPECT_TRUE(host.Wait(10000, &code)) << "the host ends although nobody reads what it prints";
  close(out[0]);
}

}  // namespace
