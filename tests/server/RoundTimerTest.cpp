/*
 * Drives the server's round timer with a fake clock and checks the cycle from round to pause and
 * back, and what players get at each change. The tests add player entities straight to the world,
 * set the clock, run the main loop or the timer's update, and then read the recorded sends, event
 * queues and entities. The clock has to be set first, because a tick acts on the time it finds.
 */
#include <gtest/gtest.h>

#include "core/PlayerShipBase.h"
#include "entities/EntityPlayer.h"
#include "entities/ServerSide.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "tests/server/support/ServerFixture.h"

namespace {

class RoundTimerTest : public ServerFixture {
 protected:
  // The game states sent to a client, in order.
  std::vector<uint16_t> StatesTo(uint32_t clientId) const {
    // Sends pile up until the recorder is cleared, so a later call returns earlier states again. A
    // message that fails to decode marks the test failed but still adds an entry.
    std::vector<uint16_t> out;
    for (const stSent* s : m_Net->Of(NETMSG_GAME_STATE, clientId)) {
      TNetGameState<CNetMsgNone> message;
      EXPECT_TRUE(s->As(message));
      out.push_back(message.m_State);
    }
    return out;
  }
  void TickAt(uint32_t now) {
    SetFakeTickCount(now);
    m_App->MainLoop();
  }
};

TEST_F(RoundTimerTest, PauseInTheFirstTickAfterTheRoundThenTheNextRound) {
  // The second start makes the tick count wrap during the round: 0xFFFFFFFF - 300000 + 600000
  // comes to 299999 in 32 bits. A plain "now > deadline" would count that deadline as passed from
  // the start.
  for (const uint32_t start : {START, 0xFFFFFFFFu - 300000u}) {
    SCOPED_TRACE(start);
    m_App.reset();
    g_pServerApp = nullptr;
    SetFakeTickCount(start);
    ASSERT_TRUE(StartServer());
    auto* ship = new TEntityPlayer<Server>(&World(), 7);
    ship->SetPosition(stPosition{150.0f, 150.0f});
    EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_ROUND);
    EXPECT_EQ(m_App->m_RoundTimer.GetDeadline(), start + 600000u);
    // Reaching the deadline isn't enough: the state changes once the clock is past it, hence the
    // extra millisecond in the next tick.
    TickAt(start + 600000u);
    EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_ROUND);
    EXPECT_TRUE(StatesTo(7).empty());
    TickAt(start + 600001u);
    EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_PAUSE);
    // On the wire, 1 is the pause and 0 the round.
    EXPECT_EQ(StatesTo(7), (std::vector<uint16_t>{1}));
    const uint32_t pauseStart = start + 600001u;
    TickAt(pauseStart + 20000u);
    EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_PAUSE);
    TickAt(pauseStart + 20001u);
    EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_ROUND);
    // The new round is timed from the tick that ended the pause, not from the pause's deadline,
    // which lies 1 ms earlier.
    EXPECT_EQ(m_App->m_RoundTimer.GetDeadline(), pauseStart + 20001u + 600000u);
    EXPECT_EQ(StatesTo(7), (std::vector<uint16_t>{1, 0}));
  }
}

TEST_F(RoundTimerTest, ARoundStartResetsScoresAndRespawnsEveryPlayer) {
  ASSERT_TRUE(StartServer());
  auto* first = new TEntityPlayer<Server>(&World(), 1);
  auto* second = new TEntityPlayer<Server>(&World(), 2);
  first->SetPosition(stPosition{150.0f, 150.0f});
  second->SetPosition(stPosition{150.0f, 150.0f});
  first->SetScore(3);
  second->SetScore(1);
  // A score request just before: both entries, in player-list order.
  const uint32_t requester = AcceptClient();
  m_Net->Clear();
  FromClient(requester, {0x0A, 0x00, 0x00, 0x00});
  const auto lists = m_Net->Of(NETMSG_SCORE_INFO, requester);
  ASSERT_EQ(lists.size(), 1u);
  TNetScoreInfo<CNetMsgNone> scores;
  ASSERT_TRUE(lists[0]->As(scores));
  ASSERT_EQ(scores.GetEntryCount(), 2u);
  EXPECT_EQ(scores.GetEntry(0).m_Id, first->GetId());
  EXPECT_EQ(scores.GetEntry(0).m_Score, 3);
  EXPECT_EQ(scores.GetEntry(1).m_Id, second->GetId());
  EXPECT_EQ(scores.GetEntry(1).m_Score, 1);

  // Drain what the placements queued.
  stGameEvent drained;
  while (first->PopEvent(drained)) {
  }
  while (second->PopEvent(drained)) {
  }
  first->m_Armor = 1;
  m_App->m_RoundTimer.m_State = CRoundTimer::STATE_PAUSE;
  // With the deadline at the present tick, one more millisecond ends the pause, so its 20000 ms
  // needn't be played out.
  m_App->m_RoundTimer.m_Deadline = GetTickCount();
  AdvanceFakeTickCount(1);
  m_App->m_RoundTimer.Update();
  EXPECT_EQ(first->GetScore(), 0);
  EXPECT_EQ(second->GetScore(), 0);
  EXPECT_EQ(first->m_Armor, first->m_MaxArmor);
  // Each player hears of both placements.
  for (CPlayerShipBase* player : {static_cast<CPlayerShipBase*>(first), static_cast<CPlayerShipBase*>(second)}) {
    std::vector<uint32_t> placed;
    stGameEvent event;
    while (player->PopEvent(event)) {
      if (event.GetType() == 4) placed.push_back(event.GetA());
    }
    // Two events that name both ids mean one placement per player, the receiver's own included and
    // none repeated.
    EXPECT_EQ(placed.size(), 2u);
    EXPECT_NE(std::find(placed.begin(), placed.end(), first->GetId()), placed.end());
    EXPECT_NE(std::find(placed.begin(), placed.end(), second->GetId()), placed.end());
  }
  // Respawned at spawn points of the map.
  const auto& points = World().GetMap().GetSpawnPoints();
  const auto atSpawn = [&](const stPosition& p) {
    return std::any_of(points.begin(), points.end(), [&](const stPosition& q) { return q.x == p.x && q.y == p.y; });
  };
  EXPECT_TRUE(atSpawn(first->m_Position));
  EXPECT_TRUE(atSpawn(second->m_Position));
}

TEST_F(RoundTimerTest, WithOneSpawnPointEveryRespawnGoesThere) {
  m_Dir->WriteArena("one.fzm", {{20, 30}});
  ASSERT_TRUE(StartServer(1, "one.fzm"));
  auto* ship = new TEntityPlayer<Server>(&World(), 1);
  for (int i = 0; i < 5; ++i) {
    ship->Respawn();
    // Compared with the map's own list, so the test needn't know how cell {20, 30} turns into
    // world coordinates.
    EXPECT_EQ(ship->m_Position.x, World().GetMap().GetSpawnPoints()[0].x);
    EXPECT_EQ(ship->m_Position.y, World().GetMap().GetSpawnPoints()[0].y);
  }
}

TEST_F(RoundTimerTest, AServerWithoutPlayersTellsNobodyAndRunsOn) {
  ASSERT_TRUE(StartServer());
  const uint32_t client = AcceptClient();
  m_Net->Clear();
  FromClient(client, {0x0A, 0x00, 0x00, 0x00});
  const auto lists = m_Net->Of(NETMSG_SCORE_INFO, client);
  ASSERT_EQ(lists.size(), 1u);
  TNetScoreInfo<CNetMsgNone> scores;
  ASSERT_TRUE(lists[0]->As(scores));
  // The client is connected but has no player entity, and entries stand for players, so the reply
  // is sent with none.
  EXPECT_EQ(scores.GetEntryCount(), 0u);
  SetFakeTickCount(START + 600001u);
  m_App->MainLoop();
  EXPECT_EQ(m_App->m_RoundTimer.GetState(), CRoundTimer::STATE_PAUSE);
  EXPECT_TRUE(m_Net->Of(NETMSG_GAME_STATE).empty());
}

}  // namespace
