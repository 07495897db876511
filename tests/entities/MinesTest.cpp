/*
 * Checks how mines and gravity devices react to contact, time and distance. Contact tests place
 * entities within reach of each other and run a world update, or call OnCollide directly when a
 * single handler matters. Gravity tests move the fake clock and call Think on one device at a
 * time, so a change in a ship's velocity can be traced to that device. Credit is followed from the
 * hit through the last attacker to the owner's score. Marked entities are deleted at the end of a
 * tick, so tests that update the world keep a mine's id to ask about it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

using Mine = TEntityMine<TestSide>;
using EMPMine = TEntityEMPMine<TestSide>;
using ElecMine = TEntityElecMine<TestSide>;
using GravityBomb = TEntityGravityBomb<TestSide>;
using GravityMine = TEntityGravityMine<TestSide>;

class MinesTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }
};

// The owner starts right on top of its mine and nothing happens; a ship of another owner then
// takes its place and sets the mine off.
TEST_F(MinesTest, OwnerDrivesOverItsOwnMineAnyoneElseSetsItOff) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  Player* other = Make<Player>(2000, 2000, 2u);
  auto* mine = Make<Mine>(1000, 1000, owner);
  mine->SetDamage(60);
  owner->m_Velocity = CVector(3, 0);
  m_World->Update();
  EXPECT_FALSE(mine->IsMarkedForRemoval());
  EXPECT_NEAR(owner->m_Velocity.GetX(), 3.0f * 0.96f, 1e-4);  // not pushed back, only drag
  EXPECT_EQ(owner->m_Energy, 300);
  const uint32_t mineId = mine->GetId();
  other->GetNet()->SetPosition({1010, 1000});
  other->m_Velocity.Clear();
  // The owner leaves, so the second update tests the other ship alone.
  owner->GetNet()->SetPosition({2000, 2000});
  m_World->Update();
  EXPECT_FALSE(IsAlive(mineId));  // deleted at the end of the tick
  // Comes to 242: the hit takes 60 from the energy, then the same tick recharges 2.
  EXPECT_EQ(other->m_Energy, 300 - 60 + 2);
  EXPECT_EQ(other->GetLastAttacker(), owner->GetId());
  EXPECT_EQ(other->m_Velocity.Length(), 0.0f);  // no physical response
}

// Runs 16 pairs through the device's own handler, without a world update. Each must answer false,
// which means no physical response, and mark the device for removal.
TEST_F(MinesTest, EverythingSetsAMineOffOnce) {
  for (int32_t deviceType : {ET_MINE, ET_EMPMINE, ET_ELECMINE, ET_OPTION}) {
    for (int32_t otherType : {ET_BULLET, ET_MINE, ET_AISHIP, ET_TURRET}) {
      SCOPED_TRACE(testing::Message() << deviceType << " touched by " << otherType);
      CGameEntity* device = CreateEntityOfType<TestSide>(deviceType, m_World.get());
      device->SetDamage(40);
      // Created entities start with owner 0, so a made-up owner keeps the device from sharing one
      // with whatever touches it.
      device->m_Owner = 12345;
      CGameEntity* other = CreateEntityOfType<TestSide>(otherType, m_World.get());
      // With no energy to absorb it, the whole hit of 40 shows up in the armor.
      other->m_Energy = 0;
      const int32_t armor = other->m_Armor;
      EXPECT_FALSE(device->GetCollision()->OnCollide(other));
      EXPECT_TRUE(device->IsMarkedForRemoval());
      if (otherType == ET_AISHIP || otherType == ET_TURRET) {
        EXPECT_EQ(other->m_Armor, armor - 40);
      }
      delete device;
      delete other;
    }
  }
}

TEST_F(MinesTest, ContactCreditsTheOwnerOnceWithoutAReturnHit) {
  Player* owner = Make<Player>(2500, 2500, 1u);
  Player* victim = Make<Player>(1000, 1000, 2u);
  auto* mine = Make<Mine>(1020, 1000, owner);
  mine->SetDamage(50);
  victim->m_Energy = 0;
  victim->m_Armor = 50;
  victim->m_Velocity = CVector(1, 0);
  m_World->Update();
  EXPECT_EQ(victim->m_Armor, 0);  // exactly one hit of 50, no ship-mine impulse damage
  // Death is settled in a think, not inside the hit. The further update leaves time for that, and
  // the score of 1 shows that the kill was not paid twice.
  m_World->Update();
  EXPECT_TRUE(victim->IsDead());
  EXPECT_EQ(owner->GetScore(), 1u);
}

// A mine deals its damage in its own contact handler and answers false, so the pair gets no
// physical response and the other side's handler never runs. What follows from that:

TEST_F(MinesTest, AProjectileThatSetsOffAMineFliesOn) {
  Player* layer = Make<Player>(2500, 2500, 1u);
  Player* shooter = Make<Player>(2500, 500, 2u);
  auto* mine = Make<Mine>(1000, 1000, layer);  // first in the collision list: it answers first
  mine->SetDamage(60);
  auto* bullet = Make<TEntityBullet<TestSide>>(985, 1000, shooter);
  bullet->m_Velocity = CVector(10, 0);
  bullet->SetDamage(25);
  const uint32_t mineId = mine->GetId();
  m_World->Update();
  EXPECT_FALSE(IsAlive(mineId));
  EXPECT_FALSE(bullet->IsMarkedForRemoval());
  EXPECT_EQ(bullet->m_Velocity.GetX(), 10.0f);
  EXPECT_EQ(bullet->GetLastAttacker(), layer->GetId());  // it took the mine's damage
  m_World->Update();
  // Two undisturbed steps of 10 from 985: the explosion cost the bullet no distance.
  EXPECT_EQ(bullet->m_Position.x, 1005.0f);
}

// The mine created first answers first and goes off. Its false answer ends the pair, so the second
// mine is hit but never gets to react to the contact.
TEST_F(MinesTest, OfTwoTouchingMinesOfDifferentOwnersOnlyOneGoesOff) {
  Player* a = Make<Player>(2500, 2500, 1u);
  Player* b = Make<Player>(2500, 500, 2u);
  auto* first = Make<Mine>(1000, 1000, a);
  auto* second = Make<Mine>(1010, 1000, b);
  first->SetDamage(60);
  second->SetDamage(60);
  const uint32_t firstId = first->GetId();
  m_World->Update();
  EXPECT_FALSE(IsAlive(firstId));
  EXPECT_FALSE(second->IsMarkedForRemoval());
  // Stays at 240, since a mine, unlike a ship, does not recharge.
  EXPECT_EQ(second->m_Energy, 300 - 60);
  EXPECT_EQ(second->GetLastAttacker(), a->GetId());
  m_World->Update();  // alone now, it waits for the next one to touch it
  EXPECT_FALSE(second->IsMarkedForRemoval());
}

// The result must not depend on which entity was created first, so the test runs once for each
// order.
TEST_F(MinesTest, AnEnemyShipTouchingAMineGetsNoPushBack) {
  for (bool shipFirst : {true, false}) {
    SCOPED_TRACE(shipFirst ? "the ship answers first" : "the mine answers first");
    ResetWorld();
    Player* layer = Make<Player>(2500, 2500, 1u);
    Player* ship = shipFirst ? Make<Player>(1000, 1000, 2u) : nullptr;
    // Half widths of 32 and 16 add up to 48, so the ship starts 2 units short of contact and its
    // speed of 3 closes the gap within the update.
    auto* mine = Make<Mine>(1050, 1000, layer);
    mine->SetDamage(60);
    if (ship == nullptr) ship = Make<Player>(1000, 1000, 2u);
    ship->m_Velocity = CVector(3, 0);
    const uint32_t mineId = mine->GetId();
    m_World->Update();
    EXPECT_FALSE(IsAlive(mineId));
    EXPECT_EQ(ship->m_Energy, 300 - 60 + 2);  // the hit, then the tick's recharge
    EXPECT_NEAR(ship->m_Velocity.GetX(), 3.0f * 0.96f, 1e-5);  // drag only
    EXPECT_EQ(ship->m_Velocity.GetY(), 0.0f);
  }
}

TEST_F(MinesTest, EMPMineHoldsTheRechargeFor2000ms) {
  Player* victim = Make<Player>(1000, 1000, 2u);
  auto* emp = Make<EMPMine>(3000, 3000, nullptr);
  emp->SetDamage(60);
  // The handler is called directly, so the two need not be near each other. It also marks the
  // mine, which the first tick then deletes: emp must not be used after that.
  emp->OnCollide(victim);
  EXPECT_EQ(victim->m_Energy, 240);
  const uint32_t hit = GetTickCount();
  // Goes on while the next step still ends within the hold, whose last millisecond counts as held.
  while (GetTickCount() + STEP <= hit + 2000) {
    Tick();
    ASSERT_EQ(victim->m_Energy, 240);
  }
  SetFakeTickCount(hit + 2001);
  // Think is called without a tick because the clock already stands on the first free millisecond.
  victim->Think();
  EXPECT_EQ(victim->m_Energy, 242);
}

// The search passes over the owner at distance 0, a dead ship at 100 and a ship at 600, which
// leaves the one at exactly 500. Once a target is set, it is kept whatever happens to it.
TEST_F(MinesTest, ElectricMinePicksTheLastLivingShipWithin500AndChasesIt) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  auto* mine = Make<ElecMine>(1000, 1000, owner);
  Player* first = Make<Player>(1500, 1000, 2u);   // exactly 500: taken
  Player* dead = Make<Player>(1000, 1100, 3u);
  dead->SetDead(true);
  Make<Player>(1000, 1600, 4u);  // too far
  mine->Think();
  EXPECT_EQ(mine->m_Target, first->GetId());
  EXPECT_EQ(mine->m_Forward, 0);  // nothing else happens in the searching tick
  // Nearer than the current target, to show that a mine already following does not search again.
  auto* later = Make<AIShip>(1200, 1000, 0u);
  mine->Think();  // following now: the target is kept
  EXPECT_EQ(mine->m_Target, first->GetId());
  EXPECT_EQ(mine->m_Forward, 1);
  EXPECT_FLOAT_EQ(mine->m_Velocity.GetX(), 500.0f);  // the whole vector to the target
  // Think stores the full distance as velocity; the move then cuts it down to 50.
  mine->GetMotion()->Move(1.0f);
  EXPECT_NEAR(mine->m_Velocity.Length(), 50.0f, 1e-3);
  // Its target dying does not free it; its target vanishing leaves it coasting.
  first->SetDead(true);
  mine->Think();
  EXPECT_EQ(mine->m_Target, first->GetId());
  delete first;
  const CVector before = mine->m_Velocity;
  // With the target gone there is nothing to steer by, so the velocity stays as it was.
  mine->Think();
  EXPECT_EQ(mine->m_Velocity.GetX(), before.GetX());
  EXPECT_NE(later->GetId(), mine->m_Target);
}

// Each limit is tested on its last quiet millisecond and the one after. The bomb pulls from 251
// and is marked from 5251, the mine from 1001 and 6001. Being marked does not stop the pull. The
// devices think without a world update, so a marked one is not deleted and can be used in the next
// window.
TEST_F(MinesTest, GravityTimingWindows) {
  Player* ship = Make<Player>(1300, 1000, 1u);
  const uint32_t born = GetTickCount();
  auto* bomb = Make<GravityBomb>(1000, 1000, nullptr);
  auto* mine = Make<GravityMine>(1000, 2000, nullptr);
  ship->m_Velocity.Clear();
  struct stWindow {
    uint32_t at;
    bool bombPulls, bombMarked, minePulls, mineMarked;
  };
  const stWindow windows[] = {
      {250, false, false, false, false},  {251, true, false, false, false},   {1000, true, false, false, false},
      {1001, true, false, true, false},   {5250, true, false, true, false},   {5251, true, true, true, false},
      {6000, true, true, true, false},    {6001, true, true, true, true},
  };
  for (const stWindow& w : windows) {
    SCOPED_TRACE(w.at);
    SetFakeTickCount(born + w.at);
    // Position and velocity are reset before each think. Otherwise a pull from the other device or
    // an earlier window would still show.
    ship->m_Position = {1300, 1000};
    ship->m_Velocity.Clear();
    bomb->Think();
    EXPECT_EQ(ship->m_Velocity.Length() > 0.0f, w.bombPulls);
    EXPECT_EQ(bomb->IsMarkedForRemoval(), w.bombMarked);
    ship->m_Position = {1000, 2150};
    ship->m_Velocity.Clear();
    mine->Think();
    EXPECT_EQ(ship->m_Velocity.Length() > 0.0f, w.minePulls);
    EXPECT_EQ(mine->IsMarkedForRemoval(), w.mineMarked);
  }
}

TEST_F(MinesTest, GravityPullStrength) {
  Player* ship = Make<Player>(1000, 1150, 1u);
  auto* mine = Make<GravityMine>(1000, 1000, nullptr);
  // One millisecond past the mine's quiet first second; any earlier it would not pull.
  SetFakeTickCount(GetTickCount() + 1001);
  ship->m_Velocity.Clear();
  mine->Think();
  EXPECT_NEAR(ship->m_Velocity.GetX(), 0.0f, 1e-6);
  EXPECT_NEAR(ship->m_Velocity.GetY(), -1.0f, 1e-5);  // 300 * 300 * 0.25 / 150^2 toward the mine
  // At 50 units or closer the mine pulls nothing (itself included).
  ship->m_Position = {1000, 1050};
  ship->m_Velocity.Clear();
  mine->Think();
  EXPECT_EQ(ship->m_Velocity.Length(), 0.0f);
  EXPECT_EQ(mine->m_Velocity.Length(), 0.0f);
  // The bomb: about 1.0 at 212 units.
  auto* bomb = Make<GravityBomb>(2000, 2000, nullptr);
  SetFakeTickCount(GetTickCount() + 300);
  // 212.132 squared is 45000, twice the 22500 of the mine's case, and the pull is again 1. It is
  // negative in x because the bomb lies to the left.
  ship->m_Position = {2000.0f + 212.132f, 2000.0f};
  ship->m_Velocity.Clear();
  bomb->Think();
  EXPECT_NEAR(ship->m_Velocity.GetX(), -1.0f, 1e-3);
}

// At distance 0 there is no direction to pull in, and dividing by the distance would give values
// that are not finite. The ship must be left without speed and without credit to the bomb.
TEST_F(MinesTest, GravityBombSkipsAnEntityAtDistanceZero) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  auto* bomb = Make<GravityBomb>(1000, 1000, nullptr);
  SetFakeTickCount(GetTickCount() + 300);
  bomb->Think();
  EXPECT_EQ(ship->m_Velocity.Length(), 0.0f);
  EXPECT_TRUE(std::isfinite(ship->m_Velocity.GetX()));
  EXPECT_TRUE(std::isfinite(bomb->m_Velocity.GetX()));
  EXPECT_NE(ship->GetLastAttacker(), bomb->GetId());
}

TEST_F(MinesTest, BombsPullNeitherGravityDevicesTheMinePullsBoth) {
  auto* bomb = Make<GravityBomb>(1000, 1000, nullptr);
  auto* other = Make<GravityBomb>(1200, 1000, nullptr);
  auto* mine = Make<GravityMine>(1000, 1200, nullptr);
  SetFakeTickCount(GetTickCount() + 1001);
  bomb->Think();
  EXPECT_EQ(other->m_Velocity.Length(), 0.0f);
  EXPECT_EQ(mine->m_Velocity.Length(), 0.0f);
  // Made after the bomb's think and 200 units from the first mine, well outside the 50 units
  // within which it pulls nothing.
  auto* mine2 = Make<GravityMine>(1000, 1400, nullptr);
  mine->Think();
  EXPECT_GT(bomb->m_Velocity.Length(), 0.0f);
  EXPECT_GT(mine2->m_Velocity.Length(), 0.0f);
}

// The last attacker holds the bomb's own id at first, and the wall hit later turns it into the
// bomb's owner. The far bomb thinks both before and after the near one, to show that distance
// decides and not the order of the pulls.
TEST_F(MinesTest, APulledShipIsCreditedToTheNearestBomb) {
  Player* near = Make<Player>(100, 100, 1u);
  Player* far = Make<Player>(100, 200, 2u);
  Player* ship = Make<Player>(1000, 1000, 3u);
  auto* nearBomb = Make<GravityBomb>(1000, 1100, near);
  auto* farBomb = Make<GravityBomb>(1000, 1400, far);
  nearBomb->m_Velocity.Clear();
  farBomb->m_Velocity.Clear();
  SetFakeTickCount(GetTickCount() + 300);
  farBomb->Think();
  EXPECT_EQ(ship->GetLastAttacker(), farBomb->GetId());
  nearBomb->Think();
  EXPECT_EQ(ship->GetLastAttacker(), nearBomb->GetId());
  farBomb->Think();  // the nearer bomb keeps the credit
  EXPECT_EQ(ship->GetLastAttacker(), nearBomb->GetId());
  // The gravity mine credits nobody; the owner of a device is pulled like everyone else.
  auto* mine = Make<GravityMine>(1000, 900, ship);
  SetFakeTickCount(GetTickCount() + 1001);
  ship->m_Velocity.Clear();
  mine->Think();
  EXPECT_EQ(ship->GetLastAttacker(), nearBomb->GetId());
  EXPECT_GT(ship->m_Velocity.Length(), 0.0f);
  // Thrown into a wall now, the ship's death counts for the nearer bomb's owner.
  ship->m_Energy = 0;
  ship->m_Armor = 5;
  // At speed 10 the wall costs 20, more than the 5 armor left.
  ship->m_Velocity = CVector(0, 10);
  ship->OnBlocked();
  Tick();
  EXPECT_TRUE(ship->IsDead());
  EXPECT_EQ(near->GetScore(), 1u);
  EXPECT_EQ(far->GetScore(), 0u);
}

TEST_F(MinesTest, GravityBombLaunchAndFlight) {
  Player* owner = Make<Player>(1000, 1000, 1u);
  owner->m_Angle = 0.5f;
  owner->m_Velocity = CVector(0, 4);
  auto* bomb = new GravityBomb(m_World.get(), owner);
  EXPECT_EQ(bomb->m_Angle, 0.0f);
  // The bomb flies 30 faster than its owner's speed of 4, and its own angle stays 0 although the
  // owner is turned.
  EXPECT_NEAR(bomb->m_Velocity.Length(), 34.0f, 1e-4);
  EXPECT_EQ(bomb->GetOwnerId(), owner->GetId());
  EXPECT_FALSE(bomb->OnCollide(owner));
  auto* mine = new GravityMine(m_World.get(), owner);
  EXPECT_EQ(mine->GetOwnerId(), 0u);  // the gravity mine ignores its owner
}

}  // namespace
