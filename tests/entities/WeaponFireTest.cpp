/*
 * Fires weapon records from a ship in a headless arena and checks what appears, what the shot
 * costs and when the next one may go. A test builds a record, passes it to Fire on a player or AI
 * ship, then reads back the world's entities and the ship's m_Energy, m_NextFireTime and
 * m_PlacedId. These three fields carry over from shot to shot, so tests with several shots refill
 * the energy or move the fake clock where a gate would otherwise refuse the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/EntityFactory.h"
#include "tests/entities/support/EntityTestWorld.h"

namespace {

class WeaponFireTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    // The base set-up resets the configuration tables, so the arena values must go in after it;
    // ships made later start with their 300 energy.
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }

  // The defaults give the numbers checked below: 300 - 40 = 260 energy left, damage 33, next fire
  // time now + 100.
  static CShipConfiguration::Weapon Record(int32_t kind, int32_t cost = 40, int32_t damage = 33, int32_t refire = 100) {
    CShipConfiguration::Weapon w;
    w.SetKind(kind);
    w.SetEnergyCost(cost);
    w.SetDamage(damage);
    w.SetRefireDelay(refire);
    return w;
  }
};

struct stFireRow {
  int32_t kind;
  int32_t created;  // entity type, 0 = nothing
  // True if the entity starts 2 units from the ship along its own velocity, false if it starts on
  // the ship's position.
  bool ahead;
  // True if the kind takes over m_PlacedId and sends the earlier device away.
  bool placed;
};

TEST_F(WeaponFireTest, WhatEachKindCreates) {
  const stFireRow rows[] = {
      {-1, 0, false, false},
      {E_NONE, 0, false, false},
      {E_EMP, 0, false, false},
      {E_SHELL, ET_SHELL, true, false},
      {E_HOMINGMISSILE, ET_HOMINGMISSILE, true, false},
      {E_CLAYMOREPROJ, ET_CLAYMOREPROJ, false, false},
      {E_CANNONPROJ, 0, false, false},
      {E_CANNON, ET_CANNON, true, false},
      {E_PHOTON, ET_PHOTON, true, false},
      {E_BULLET, ET_BULLET, true, false},
      {E_MISSLE, ET_MISSILE, true, false},
      {E_GRAVITYBOMB, ET_GRAVITYBOMB, true, false},
      {E_MINE, ET_MINE, false, true},
      {E_ELECMINE, ET_ELECMINE, false, true},
      {E_EMPMINE, ET_EMPMINE, false, true},
      {E_MORTAR, ET_MORTAR, true, false},
      {E_GRAVITYMINE, ET_GRAVITYMINE, false, true},
      {E_TURRET, ET_TURRET, false, true},
      {E_CLUSTERBOMB, ET_CLUSTERBOMB, true, false},
      {E_MIRV, ET_MIRV, true, false},
      {E_CLAYMORE, ET_CLAYMORE, false, true},
      {E_OPTION, ET_OPTION, false, false},
      {21, 0, false, false},
  };
  // A new ship for each row starts with full energy and an open refire gate; the deletes at the
  // end keep one row's entities out of the next row's counts.
  for (const stFireRow& row : rows) {
    SCOPED_TRACE(row.kind);
    Player* ship = Make<Player>(1000, 1000, 1u);
    ship->m_Angle = 0.7f;
    ship->m_Velocity = CVector(0, 3);
    // An earlier device, far from the ship, so that each row shows whether the shot replaces it.
    auto* previous = Make<TEntityMine<TestSide>>(2000, 2000, ship);
    ship->m_PlacedId = previous->GetId();
    const size_t before = EntityCount();
    const CShipConfiguration::Weapon record = Record(row.kind);
    ship->Fire(&record);
    if (row.created == 0) {
      EXPECT_EQ(EntityCount(), before);
      EXPECT_EQ(ship->m_Energy, 300);  // no entity: no cost
      // Any kind but 0 still starts the refire delay.
      EXPECT_EQ(ship->m_NextFireTime, row.kind == E_NONE ? 0u : GetTickCount() + 100);
    } else {
      ASSERT_EQ(EntityCount(), before + 1);
      std::vector<CGameEntity*> made;
      // In the mine row the earlier device has the same type as the new one and must be left out.
      for (CGameEntity* c : OfType(row.created)) {
        if (c != previous) made.push_back(c);
      }
      ASSERT_EQ(made.size(), 1u);
      CGameEntity* e = made[0];
      EXPECT_EQ(e->m_Damage, 33);
      EXPECT_EQ(ship->m_Energy, 260);
      EXPECT_EQ(ship->m_NextFireTime, GetTickCount() + 100);
      // The gravity mine keeps no owner.
      EXPECT_EQ(e->GetOwnerId(), row.created == ET_GRAVITYMINE ? 0u : ship->GetId());
      stPosition want = ship->m_Position;
      if (row.ahead) {
        // d is a copy, so normalizing it leaves the entity's own velocity for the length check. A
        // velocity of (0, 5) would give d = (0, 1) and a start at (1000, 1002).
        CVector d = e->m_Velocity;
        d.Normalize();
        ASSERT_GT(e->m_Velocity.Length(), 0.0f);
        want.x += 2.0f * d.GetX();
        want.y += 2.0f * d.GetY();
      }
      EXPECT_FLOAT_EQ(e->m_Position.x, want.x);
      EXPECT_FLOAT_EQ(e->m_Position.y, want.y);
      // The sector must be set by the shot itself, as no Tick runs here.
      EXPECT_NE(e->GetNet()->GetSector(), nullptr);
      // Replacing a device only marks it; the object still exists for this check and for the
      // delete below.
      EXPECT_EQ(previous->IsMarkedForRemoval(), row.placed);
      EXPECT_EQ(ship->m_PlacedId, row.placed ? e->GetId() : previous->GetId());
      delete e;
    }
    delete previous;
    delete ship;
  }
}

// Tries both gates at their edges: 39 energy for a cost of 40 is refused and 40 is enough; 99 ms
// after a shot is too early and 100 ms is not.
TEST_F(WeaponFireTest, EnergyAndRefireGates) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  ship->m_Energy = 39;
  const CShipConfiguration::Weapon record = Record(E_BULLET, 40);
  ship->Fire(&record);
  EXPECT_TRUE(OfType(ET_BULLET).empty());
  EXPECT_EQ(ship->m_NextFireTime, 0u);  // a refused shot changes nothing
  ship->m_Energy = 40;
  ship->Fire(&record);
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
  EXPECT_EQ(ship->m_Energy, 0);
  // Refilled so that only the clock can refuse the next shot.
  ship->m_Energy = 300;
  const uint32_t fired = GetTickCount();
  SetFakeTickCount(fired + 99);
  ship->Fire(&record);
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
  SetFakeTickCount(fired + 100);  // the next fire time reached: allowed
  ship->Fire(&record);
  EXPECT_EQ(OfType(ET_BULLET).size(), 2u);
  // A refire delay of 0 lets every shot of the same tick go.
  const CShipConfiguration::Weapon rapid = Record(E_PHOTON, 0, 5, 0);
  // The refire gate is shared by all of the ship's weapons: the last bullet closed it until fired
  // + 200, which would stop the photons too.
  AdvanceFakeTickCount(1000);
  ship->Fire(&rapid);
  ship->Fire(&rapid);
  ship->Fire(&rapid);
  EXPECT_EQ(OfType(ET_PHOTON).size(), 3u);
}

TEST_F(WeaponFireTest, AFreshShooterFiresAtAnyClockValue) {
  // Read as a signed 32-bit number, 0xC0000000 - 0 is negative, so a wrap-aware comparison alone
  // would take a next fire time of 0 for one still to come. A 0 has to count as open.
  SetFakeTickCount(0xC0000000u);
  Player* ship = Make<Player>(1000, 1000, 1u);
  const CShipConfiguration::Weapon record = Record(E_BULLET);
  ship->Fire(&record);
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
}

TEST_F(WeaponFireTest, OneDeviceAcrossAllPlacedKinds) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  const int32_t kinds[] = {E_TURRET, E_MINE, E_GRAVITYMINE, E_CLAYMORE, E_ELECMINE, E_EMPMINE};
  CGameEntity* last = nullptr;
  for (int32_t kind : kinds) {
    // Clears the 100 ms delay; with the energy refilled as well, neither gate can stop a
    // placement.
    AdvanceFakeTickCount(1000);
    ship->m_Energy = 300;
    const CShipConfiguration::Weapon record = Record(kind);
    ship->Fire(&record);
    CGameEntity* placed = m_World->GetRegistry().Find(ship->m_PlacedId);
    ASSERT_NE(placed, nullptr);
    if (last != nullptr) {
      EXPECT_TRUE(last->IsMarkedForRemoval());
    }
    last = placed;
  }
  // An option or a gravity bomb leaves the placed device alone; a stale id is just replaced.
  for (int32_t kind : {E_OPTION, E_GRAVITYBOMB}) {
    // No refill is needed: the last placement left 260, and the option, the bomb and the final
    // mine cost 40 each.
    AdvanceFakeTickCount(1000);
    const CShipConfiguration::Weapon record = Record(kind);
    ship->Fire(&record);
    EXPECT_FALSE(last->IsMarkedForRemoval());
  }
  // Read before the delete. The ship still holds this id afterwards, so the next shot meets an id
  // that finds no entity.
  const uint32_t lastId = last->GetId();
  delete last;
  AdvanceFakeTickCount(1000);
  const CShipConfiguration::Weapon mine = Record(E_MINE);
  ship->Fire(&mine);
  EXPECT_NE(ship->m_PlacedId, lastId);
  EXPECT_NE(m_World->GetRegistry().Find(ship->m_PlacedId), nullptr);
}

TEST_F(WeaponFireTest, ANegativeCostCannotOverflowTheEnergy) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  // 300 - INT32_MIN is 2147483948, past INT32_MAX (2147483647), so the energy has to stop at the
  // top.
  const CShipConfiguration::Weapon record = Record(E_BULLET, INT32_MIN);
  ship->Fire(&record);
  EXPECT_EQ(ship->m_Energy, INT32_MAX);
}

TEST_F(WeaponFireTest, TheCoresHookFiresForTheAIPilot) {
  auto* ai = Make<AIShip>(1000, 1000, 0u);
  // Set by hand, so the 260 below doesn't depend on what an AI ship starts with.
  ai->m_Energy = 300;
  const CShipConfiguration::Weapon record = Record(E_MINE);
  ai->Fire(&record);
  std::vector<CGameEntity*> mines = OfType(ET_MINE);
  ASSERT_EQ(mines.size(), 1u);
  EXPECT_EQ(mines[0]->GetOwnerId(), ai->GetId());
  EXPECT_EQ(ai->m_PlacedId, mines[0]->GetId());
  EXPECT_EQ(ai->m_Energy, 260);
  CGameEntity* photon = CreatePhoton(*m_World, *ai);
  ASSERT_NE(photon, nullptr);
  EXPECT_EQ(photon->GetType(), ET_PHOTON);
  EXPECT_EQ(photon->GetOwnerId(), ai->GetId());
}

TEST_F(WeaponFireTest, ClaymoreFragmentFiredDirectlyIsOwnedByTheShipsId) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  const CShipConfiguration::Weapon record = Record(E_CLAYMOREPROJ);
  ship->Fire(&record);
  std::vector<CGameEntity*> f = OfType(ET_CLAYMOREPROJ);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0]->GetOwnerId(), ship->GetId());
  // No offset is applied: the fragment starts exactly on the ship.
  EXPECT_EQ(f[0]->m_Position.x, 1000.0f);
}

}  // namespace
