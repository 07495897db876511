/*
 * Checks computer ships through placement, damage, death, respawn, contacts and the events that
 * players receive about them. The fixture installs the arena configurations on top of the shared
 * world. Tests then either run whole ticks or call Think, Move, TakeDamage and the collision hooks
 * directly, with the fake clock deciding when a dead ship returns. Player event queues collect
 * across steps, so a test drains them before the step whose events it reads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

class AIShipTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }
  void AddSpawnPoints(int n) {
    // The x coordinate gives the index away: point 1 is at 200, point 2 at 300. Later position
    // checks rely on this.
    for (int i = 0; i < n; ++i) m_World->GetMap().AddSpawnPoint({100.0f + 100.0f * i, 200.0f});
  }
  // Empties the queue and returns how many events it held, so it serves both to discard old events
  // and to prove that none arrived.
  static size_t Drain(Player* p) {
    size_t n = 0;
    stGameEvent e;
    while (p->PopEvent(e)) ++n;
    return n;
  }
};

TEST_F(AIShipTest, PlacementUsesSpawnPointIndexModCount) {
  AddSpawnPoints(5);
  AIShip* ships[3];
  for (uint32_t i = 1; i <= 3; ++i) {
    ships[i - 1] = new AIShip(m_World.get(), 0);
    ships[i - 1]->PlaceAtSpawnPoint(i);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ships[i]->m_Position.x, 100.0f + 100.0f * (i + 1));
  ships[0]->PlaceAtSpawnPoint(7);  // 7 mod 5
  EXPECT_EQ(ships[0]->m_Position.x, 300.0f);
}

TEST_F(AIShipTest, PlacementWithoutSpawnPointsLandsAt150) {
  auto* ship = new AIShip(m_World.get(), 0);
  // Lowered first, so that the armor check below shows placement refilling it.
  ship->m_Armor = 3;
  ship->PlaceAtSpawnPoint(1);
  EXPECT_EQ(ship->m_Position.x, 150.0f);
  EXPECT_EQ(ship->m_Position.y, 150.0f);
  EXPECT_EQ(ship->m_Armor, ship->m_MaxArmor);
  EXPECT_EQ(ship->m_Energy, ship->m_MaxEnergy);
}

TEST_F(AIShipTest, DiesRespawnsAtSpawnPointOneAndCreditsNobody) {
  AddSpawnPoints(5);
  Player* player = Make<Player>(2000, 2000, 1u);
  auto* ship = new AIShip(m_World.get(), 0);
  ship->PlaceAtSpawnPoint(3);
  // Energy absorbs damage before armor does; at zero the hit reaches the armor.
  ship->m_Energy = 0;
  ship->TakeDamage(100000, player->GetId());
  Drain(player);
  Tick();
  EXPECT_TRUE(ship->IsDead());
  // The qualified call runs the base class's check instead of the ship's own, so the two answers
  // can differ.
  EXPECT_FALSE(ship->CEntityInfo::IsDead());  // the core never sees it dead
  EXPECT_EQ(ship->m_Armor, 0);
  EXPECT_EQ(ship->m_Velocity.Length(), 0.0f);
  EXPECT_EQ(player->GetScore(), 0u);
  EXPECT_EQ(TestSide::s_KillCredits, 0);
  stGameEvent e;
  ASSERT_TRUE(player->PopEvent(e));
  EXPECT_EQ(e.GetType(), 3);
  EXPECT_EQ(e.GetA(), ship->GetId());
  EXPECT_EQ(e.GetB(), 1u);
  // Dead: no motion, no recharge; still dead at +2000, placed at spawn point 1 after.
  const uint32_t death = GetTickCount();
  ship->m_Velocity = CVector(3, 0);
  const float x = ship->m_Position.x;
  ship->Move(1.0f);
  EXPECT_EQ(ship->m_Position.x, x);
  SetFakeTickCount(death + 2000);
  ship->Think();
  EXPECT_TRUE(ship->IsDead());
  EXPECT_EQ(ship->m_Energy, 0);
  SetFakeTickCount(death + 2001);
  ship->Think();
  EXPECT_FALSE(ship->IsDead());
  // x = 200 is point 1, although the ship was first placed at point 3, x = 400.
  EXPECT_EQ(ship->m_Position.x, 200.0f);
  EXPECT_EQ(ship->m_Armor, ship->m_MaxArmor);
}

TEST_F(AIShipTest, ADeadShipAgainstAWallRespawnsAtRest) {
  // Its collision stays on while it is dead: the wall keeps bouncing it without moving it.
  AddSpawnPoints(3);
  m_World->GetMap().AddWall({1100, 1100, 1100, 900});  // open to the left
  auto* ship = Make<AIShip>(1070, 1000, 0u);
  ship->m_Energy = 0;
  ship->m_Armor = 0;
  Tick();
  ASSERT_TRUE(ship->IsDead());
  float bounced = 0.0f;
  while (ship->IsDead()) {
    EXPECT_EQ(ship->m_Position.x, 1070.0f);
    // Read before the tick, so after the loop it holds the speed the ship had just before it
    // respawned.
    bounced = ship->m_Velocity.Length();
    Tick();
  }
  // Shows that there was speed to lose; otherwise the zero velocity below would prove nothing.
  EXPECT_GT(bounced, 40.0f);
  EXPECT_EQ(ship->m_Position.x, 200.0f);
  EXPECT_EQ(ship->m_Velocity.GetX(), 0.0f);
  EXPECT_EQ(ship->m_Velocity.GetY(), 0.0f);
}

TEST_F(AIShipTest, DamageEventWithoutDataGoesToTheAttackingPlayerOnly) {
  Player* attacker = Make<Player>(2000, 2000, 1u);
  Player* bystander = Make<Player>(2500, 2000, 2u);
  auto* ship = Make<AIShip>(500, 500, 0u);
  Drain(attacker);
  Drain(bystander);
  ship->m_Energy = 50;
  ship->TakeDamage(20, attacker->GetId());
  EXPECT_EQ(ship->m_Energy, 30);
  stGameEvent e;
  ASSERT_TRUE(attacker->PopEvent(e));
  EXPECT_EQ(e.GetType(), 2);
  EXPECT_EQ(e.GetA(), ship->GetId());
  EXPECT_EQ(e.GetB(), 22u);
  EXPECT_EQ(e.GetDataLength(), 0u);
  EXPECT_EQ(Drain(bystander), 0u);
  // An attacker that is no player hears nothing; a hit that empties the energy posts nothing.
  ship->TakeDamage(5, ship->GetId());
  // At most 30 energy is left from the first hit, so 100 is sure to empty it.
  ship->TakeDamage(100, attacker->GetId());
  EXPECT_EQ(Drain(attacker), 0u);
}

TEST_F(AIShipTest, WallHitTruncatesTheSpeedBeforeDoubling) {
  auto* ship = Make<AIShip>(500, 500, 0u);
  ship->m_Energy = 0;
  const int32_t armor = ship->m_Armor;
  ship->m_Velocity = CVector(7.9f, 0.0f);
  ship->OnBlocked();
  // 7.9 is cut to 7 and doubled to 14; doubling first would give 15.8 and cost 15.
  EXPECT_EQ(ship->m_Armor, armor - 14);
  EXPECT_EQ(ship->GetLastAttacker(), ship->GetId());
  ship->SetDead(true);
  // A dead ship takes no wall damage, so the armor stays 14 down instead of falling by 28.
  ship->OnBlocked();
  EXPECT_EQ(ship->m_Armor, armor - 14);
}

TEST_F(AIShipTest, ContactsNudgeTheAttitude) {
  auto* ship = Make<AIShip>(500, 500, 0u);
  Player* other = Make<Player>(540, 500, 1u);
  auto* mine = Make<TEntityMine<TestSide>>(800, 800, nullptr);
  ship->SetAttitude(CUnitVector3(0.6f, 0.0f, 0.8f));
  EXPECT_TRUE(ship->OnCollide(other));
  CUnitVector3 want(0.6f, 0.002f, 0.8f);
  EXPECT_NEAR(ship->GetAttitude().GetY(), want.GetY(), 1e-6);
  EXPECT_TRUE(ship->OnCollide(mine));  // not a ship: no nudge
  EXPECT_NEAR(ship->GetAttitude().GetY(), want.GetY(), 1e-6);
  ship->SetDead(true);
  // Starts from the same attitude again, so the nudge from the first contact does not add to this
  // one.
  ship->SetAttitude(CUnitVector3(0.6f, 0.0f, 0.8f));
  EXPECT_FALSE(ship->OnCollide(other));
  // Dead, the ship is nudged by 0.2 in Y, a hundred times the 0.002 of a living one.
  CUnitVector3 dead(0.6f, 0.2f, 0.8f);
  EXPECT_NEAR(ship->GetAttitude().GetX(), dead.GetX(), 1e-6);
  EXPECT_NEAR(ship->GetAttitude().GetY(), dead.GetY(), 1e-6);
}

TEST_F(AIShipTest, PlacementEventGoesToEveryPlayerWithTheOldPosition) {
  Player* a = Make<Player>(2000, 2000, 1u);
  auto* ship = Make<AIShip>(500, 600, 0u);
  Drain(a);
  ship->SetDead(true);
  ship->GetNet()->SetPosition({700, 700});
  // Placement alone revives the ship; no Think or clock step is needed.
  EXPECT_FALSE(ship->IsDead());
  stGameEvent e;
  ASSERT_TRUE(a->PopEvent(e));
  EXPECT_EQ(e.GetType(), 4);
  EXPECT_EQ(e.GetPosition().x, 500.0f);
  EXPECT_EQ(e.GetPosition().y, 600.0f);
}

}  // namespace
