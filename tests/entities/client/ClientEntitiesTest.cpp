/*
 * Runs client-side entities against a recording connection and a fake clock, and checks key
 * sending, expiry and creation. Tests create entities over Client, and most then call
 * UpdateNetEntities and look at what was sent or what is left. The entities reach the connection,
 * the keys and the local player's id through the global g_ClientEntityLinks, which the fixture
 * points at its own members before each test and resets after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EntityFactory.h"
#include "core/GameWorld.h"
#include "core/InputBuffer.h"
#include "entities/ClientEntityLinks.h"
#include "entities/ClientSide.h"
#include "entities/EntityByType.h"
#include "entities/EntityTest.h"
#include "entities/EntityUnknown.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/entities/support/RecordingNet.h"

namespace {

class ClientEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFakeTickCount(50000);
    m_World = std::make_unique<CGameWorld>();
    m_World->GetMap().Create(150, 150);
    g_ClientEntityLinks.m_Net = &m_Net;
    g_ClientEntityLinks.m_Keys = &m_Keys;
    // Reads m_LocalPlayer at the time of the call, so a test can name the local player after
    // set-up.
    g_ClientEntityLinks.m_LocalPlayerId = [this] { return m_LocalPlayer; };
  }
  void TearDown() override {
    // The world goes while the links and the fake clock are still in place; the links are then
    // reset so that no pointer to this fixture's members outlives it.
    m_World.reset();
    g_ClientEntityLinks = stClientEntityLinks();
    UseRealTickCount();
  }

  CLogCapture m_Log;
  CRecordingNet m_Net;
  CInputBuffer m_Keys;
  // 0 means no local player; entity ids are not 0.
  uint32_t m_LocalPlayer = 0;
  std::unique_ptr<CGameWorld> m_World;
};

TEST_F(ClientEntitiesTest, LocalPlayerSendsItsKeysOnEveryPass) {
  auto* local = new TEntityPlayer<Client>(m_World.get(), 0);
  auto* other = new TEntityPlayer<Client>(m_World.get(), 0);
  // The bullet and the second player are there to show that neither of them sends keys.
  CreateEntityOfType<Client>(ET_BULLET, m_World.get());
  m_World->UpdateNetEntities();
  EXPECT_TRUE(m_Net.m_Sent.empty());  // no main-game state: no local player
  m_LocalPlayer = local->GetId();
  m_World->UpdateNetEntities();
  ASSERT_EQ(m_Net.m_Sent.size(), 1u);  // an all-zero key set goes out too
  EXPECT_EQ(m_Net.m_Sent[0].m_Kind, 9);
  // 2 leading bytes, then 32 bytes of key bits.
  ASSERT_EQ(m_Net.m_Sent[0].m_Bytes.size(), 34u);
  for (size_t i = 2; i < 34; ++i) EXPECT_EQ(m_Net.m_Sent[0].m_Bytes[i], 0) << i;
  uint8_t states[CInputBuffer::KEY_COUNT] = {};
  states[57] = 0x80;
  m_Keys.SetFromKeyStates(states);
  // The keys don't change between these two passes, yet both send: 1 + 2 = 3 messages.
  m_World->UpdateNetEntities();
  m_World->UpdateNetEntities();
  ASSERT_EQ(m_Net.m_Sent.size(), 3u);
  // Key 57 is bit 1 of key byte 7 (57 = 7 * 8 + 1), hence 0x02, found after the 2 leading bytes.
  EXPECT_EQ(m_Net.m_Sent[2].m_Bytes[2 + 7], 0x02);
  EXPECT_NE(other->GetId(), m_LocalPlayer);
}

TEST_F(ClientEntitiesTest, NothingIsSentWithoutAConnection) {
  auto* local = new TEntityPlayer<Client>(m_World.get(), 0);
  m_LocalPlayer = local->GetId();
  // The local player is valid, so the null connection is the only thing that keeps the pass from
  // sending.
  g_ClientEntityLinks.m_Net = nullptr;
  m_World->UpdateNetEntities();
  EXPECT_TRUE(m_Net.m_Sent.empty());
}

TEST_F(ClientEntitiesTest, SilentEntitiesExpireAfterMoreThan1000ms) {
  // Live and silent entities interleaved in the list: every silent one goes in one pass.
  std::vector<CGameEntity*> fresh, silent;
  for (int i = 0; i < 12; ++i) {
    CGameEntity* e = CreateEntityOfType<Client>(ET_PHOTON, m_World.get());
    (i % 2 == 0 ? silent : fresh).push_back(e);
  }
  // Ids are kept because the silent pointers dangle once their entities expire.
  std::vector<uint32_t> silentIds;
  for (CGameEntity* e : silent) silentIds.push_back(e->GetId());
  AdvanceFakeTickCount(1000);
  // Leaves the fresh ones 11 ms old at the second pass, when the silent ones reach 1001 ms.
  for (CGameEntity* e : fresh) e->GetNet()->m_LastUpdate = GetTickCount() - 10;
  m_World->UpdateNetEntities();
  EXPECT_EQ(m_World->GetNetEntities().CountEntries(), 12u);  // 1000 ms: still here
  AdvanceFakeTickCount(1);
  m_World->UpdateNetEntities();
  EXPECT_EQ(m_World->GetNetEntities().CountEntries(), 6u);
  for (uint32_t id : silentIds) EXPECT_EQ(m_World->GetRegistry().Find(id), nullptr);
  for (CGameEntity* e : fresh) EXPECT_EQ(m_World->GetRegistry().Find(e->GetId()), e);
}

TEST_F(ClientEntitiesTest, AnExpiredLocalPlayerStopsTheInput) {
  auto* local = new TEntityPlayer<Client>(m_World.get(), 0);
  m_LocalPlayer = local->GetId();
  AdvanceFakeTickCount(1001);
  m_World->UpdateNetEntities();  // sends once, then expires
  m_World->UpdateNetEntities();
  // m_LocalPlayer still holds the old id, but with the entity gone the second pass has nothing
  // that sends.
  EXPECT_EQ(m_Net.m_Sent.size(), 1u);
  EXPECT_EQ(m_World->GetRegistry().Find(m_LocalPlayer), nullptr);
}

TEST_F(ClientEntitiesTest, EveryKindExistsOverClientAndNeverMovesByItself) {
  for (int32_t type = ET_PLAYER; type <= ET_CANNONPROJ; ++type) {
    CGameEntity* e = CreateEntityOfType<Client>(type, m_World.get());
    ASSERT_NE(e, nullptr) << type;
    EXPECT_EQ(e->GetType(), type);
    EXPECT_NE(dynamic_cast<CNetClientEntity*>(e->GetNet()), nullptr);
    e->GetNet()->SetPosition({500, 500});
    // A different net id for each type, so the lookup can't find another entity by mistake.
    e->GetNet()->SetNetId(1000u + type);
    EXPECT_EQ(m_World->FindNetEntity(1000u + type), e->GetNet());
    // With this velocity a client that moved entities by itself would shift x away from 500.
    e->m_Velocity = CVector(5, 5);
  }
  // The clock stands still, so nothing expires and the position check below still has entities to
  // look at.
  for (int i = 0; i < 5; ++i) m_World->UpdateNetEntities();
  TEntityPool<INetEntity>& list = m_World->GetNetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    if (INetEntity* e = list.GetAt(i)) {
      EXPECT_EQ(e->m_Position.x, 500.0f) << e->GetType();
    }
  }
}

TEST_F(ClientEntitiesTest, Placeholder) {
  // Known by net id before its type is; it can be looked up as soon as it is constructed. Motion
  // and collision are null.
  auto* p = new TEntityUnknown<Client>(m_World.get(), 4242);
  EXPECT_EQ(p->GetType(), ET_UNKNOWN);
  EXPECT_EQ(p->GetNetId(), 4242u);
  EXPECT_EQ(p->m_RequestStep, 0u);
  EXPECT_NE(p->GetId(), 0u);
  EXPECT_EQ(p->GetMotion(), nullptr);
  EXPECT_EQ(p->GetCollision(), nullptr);
  EXPECT_EQ(p->m_Width, 0);
  EXPECT_EQ(std::string(p->GetSetName()), "");
  EXPECT_EQ(m_World->FindNetEntity(4242), p);
}

TEST_F(ClientEntitiesTest, TestEntity) {
  auto* t = new CEntityTest(m_World.get());
  EXPECT_EQ(std::string(t->GetSetName()), "moogle");
  EXPECT_EQ(std::string(t->GetAnimationName()), "walk_down");
  EXPECT_EQ(t->GetMotion(), nullptr);
  EXPECT_EQ(t->GetNetId(), 0u);
}

TEST_F(ClientEntitiesTest, TheCoresHookCreatesClientEntities) {
  auto* ship = new TEntityPlayer<Client>(m_World.get(), 0);
  CShipConfiguration::Weapon w;
  w.SetKind(E_BULLET);
  // Zeros stand for an open refire gate and no placed device.
  uint32_t next = 0, placed = 0;
  FireWeapon(*ship, w, next, placed);
  CGameEntity* photon = CreatePhoton(*m_World, *ship);
  ASSERT_NE(photon, nullptr);
  EXPECT_NE(dynamic_cast<TEntityPhoton<Client>*>(photon), nullptr);
  size_t bullets = 0;
  TEntityPool<INetEntity>& list = m_World->GetNetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    INetEntity* e = list.GetAt(i);
    // FireWeapon returns nothing, so the bullet is searched for in the list. The cast is needed
    // because GetType gives the same number for client and server entities.
    if (e != nullptr && dynamic_cast<TEntityBullet<Client>*>(e) != nullptr) ++bullets;
  }
  EXPECT_EQ(bullets, 1u);
}

}  // namespace
