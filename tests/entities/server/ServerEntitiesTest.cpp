/*
 * Creates server-side entities in a bare world and checks their types, the score list and a kill
 * with no server running. The fixture supplies only the world, a fake clock and a log capture; a
 * test that needs a connection makes its own recorder and passes it in. Scores travel from the
 * players through FillScoreList into one message per player.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/EntityFactory.h"
#include "core/GameWorld.h"
#include "entities/EntityByType.h"
#include "entities/ScoreList.h"
#include "entities/ServerSide.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/entities/support/RecordingNet.h"

namespace {

class ServerEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFakeTickCount(50000);
    m_World = std::make_unique<CGameWorld>();
    m_World->GetMap().Create(150, 150);
  }
  void TearDown() override {
    m_World.reset();
    UseRealTickCount();
  }

  CLogCapture m_Log;
  std::unique_ptr<CGameWorld> m_World;
};

TEST_F(ServerEntitiesTest, EveryKindExistsOverServer) {
  for (int32_t type = ET_PLAYER; type <= ET_CANNONPROJ; ++type) {
    CGameEntity* e = CreateEntityOfType<Server>(type, m_World.get());
    ASSERT_NE(e, nullptr) << type;
    EXPECT_EQ(e->GetType(), type);
    EXPECT_NE(dynamic_cast<CNetServerEntity*>(e->GetNet()), nullptr);
    // Creation assigns no net id here; it stays 0.
    EXPECT_EQ(e->GetNet()->GetNetId(), 0u);
  }
  // Callers must expect null for the unknown type.
  EXPECT_EQ(CreateEntityOfType<Server>(ET_UNKNOWN, m_World.get()), nullptr);
}

TEST_F(ServerEntitiesTest, TheCoresHookCreatesServerEntities) {
  auto* ship = new TEntityPlayer<Server>(m_World.get(), 3);
  CShipConfiguration::Weapon w;
  w.SetKind(E_TURRET);
  uint32_t next = 0, placed = 0;
  FireWeapon(*ship, w, next, placed);
  // FireWeapon hands the turret back only through its id in placed.
  CGameEntity* turret = m_World->GetRegistry().Find(placed);
  ASSERT_NE(turret, nullptr);
  EXPECT_NE(dynamic_cast<TEntityTurret<Server>*>(turret), nullptr);
  EXPECT_NE(dynamic_cast<TEntityPhoton<Server>*>(CreatePhoton(*m_World, *ship)), nullptr);
}

TEST_F(ServerEntitiesTest, ScoreListGoesToEveryPlayerInListOrder) {
  // The second argument is the peer id, which comes back as m_PeerId in the sent messages.
  auto* a = new TEntityPlayer<Server>(m_World.get(), 11);
  auto* b = new TEntityPlayer<Server>(m_World.get(), 12);
  new TEntityColTest<Server>(m_World.get(), 0);  // no score, no entry
  a->SetScore(3);
  // The largest 16-bit value, to show that the score isn't cut short or turned negative.
  b->SetScore(65535);
  CRecordingNet net;
  SendScoreList(*m_World, &net);
  ASSERT_EQ(net.m_Sent.size(), 2u);
  EXPECT_EQ(net.m_Sent[0].m_PeerId, 11u);
  EXPECT_EQ(net.m_Sent[1].m_PeerId, 12u);
  for (const CRecordingNet::stSent& sent : net.m_Sent) {
    EXPECT_EQ(sent.m_Kind, 10);
    // A 4-byte head plus 8 bytes for each of the two players: 20 bytes.
    ASSERT_EQ(sent.m_Bytes.size(), 4u + 2 * 8);
  }
  // The recorder keeps raw bytes, so the entries are checked on a list filled directly.
  TNetScoreInfo<CNetMsgNone> list;
  FillScoreList(*m_World, list);
  ASSERT_EQ(list.GetEntryCount(), 2u);
  EXPECT_EQ(list.GetEntry(0).m_Id, a->GetId());
  EXPECT_EQ(list.GetEntry(0).m_Score, 3u);
  EXPECT_EQ(list.GetEntry(1).m_Id, b->GetId());
  EXPECT_EQ(list.GetEntry(1).m_Score, 65535u);
  SendScoreList(*m_World, nullptr);  // no server: nothing, no fault
}

TEST_F(ServerEntitiesTest, AKillWithoutARunningServerSendsNothing) {
  auto* a = new TEntityPlayer<Server>(m_World.get(), 1);
  auto* b = new TEntityPlayer<Server>(m_World.get(), 2);
  a->GetNet()->SetPosition({500, 500});
  a->m_Energy = 0;
  // The killer is given by id; b must get the point although there is no connection to announce it
  // on.
  a->TakeDamage(1000, b->GetId());
  a->Think();
  EXPECT_TRUE(a->IsDead());
  EXPECT_EQ(b->GetScore(), 1u);
}

}  // namespace
