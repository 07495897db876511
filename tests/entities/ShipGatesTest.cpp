// The ships' gates (next fire time, recharge hold) and energy at the ends of their ranges: a
// gate that has run out stays run out however long the clock goes on, and the recharge never
// wraps the energy.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

constexpr uint64_t kHalfCycle = uint64_t{1} << 31;  // 24.9 days
constexpr uint64_t kFullCycle = uint64_t{1} << 32;  // 49.7 days

class ShipGatesTest : public EntityTestWorld {
 public:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }

  // A player ship or an AI ship, alone at (1000, 1000).
  CGameEntity* MakeShip(bool ai) {
    if (ai) return Make<AIShip>(1000, 1000, 0u);
    return Make<Player>(1000, 1000, 1u);
  }

  static void FireBullet(CGameEntity* ship, bool ai, const CShipConfiguration::Weapon& record) {
    if (ai) {
      dynamic_cast<AIShip*>(ship)->Fire(&record);
    } else {
      dynamic_cast<Player*>(ship)->Fire(&record);
    }
  }

  void Restart(uint32_t start) {
    ResetWorld();
    SetFakeTickCount(start);
  }

  // Ticks the world (every ship thinks, as on a running server) until the clock is past t.
  void TickPast(uint32_t t) {
    while (!HasRunOut(t, GetTickCount())) Tick();
  }
};

struct stGateCase {
  const char* name;
  uint32_t start;  // clock when the gate is set
  uint64_t later;  // how long the ship is left alone after the gate ran out
};

const stGateCase kGateCases[] = {
    {"half a cycle later", 100000u, kHalfCycle + 5000},
    {"a whole cycle later", 100000u, kFullCycle + 300},
    {"set just before the wrap, half a cycle later", 0xFFFFF000u, kHalfCycle + 5000},
    {"set just before the wrap, a whole cycle later", 0xFFFFF000u, kFullCycle + 300},
};

// Each case for each kind of ship: a fresh world at the case's start, one ship in it.
template <class TCheck>
void ForEachGateCase(ShipGatesTest& test, TCheck check) {
  for (const stGateCase& c : kGateCases) {
    for (bool ai : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ai ? ", AI ship" : ", player ship"));
      test.Restart(c.start);
      check(c, ai, test.MakeShip(ai));
    }
  }
}

TEST_F(ShipGatesTest, ARunOutRechargeHoldNeverHoldsAgain) {
  ForEachGateCase(*this, [this](const stGateCase& c, bool, CGameEntity* ship) {
    ship->m_Energy = 100;
    ship->HoldRecharge();  // an EMP mine's hit
    const uint32_t hold = ship->GetRechargeHold();
    Tick();
    EXPECT_EQ(ship->m_Energy, 100);
    TickPast(hold);
    const int32_t recharging = ship->m_Energy;
    EXPECT_GT(recharging, 100);
    SetFakeTickCount(static_cast<uint32_t>(c.start + c.later));
    dynamic_cast<IThink*>(ship)->Think();
    EXPECT_EQ(ship->m_Energy, recharging + 2);
    EXPECT_EQ(ship->GetRechargeHold(), 0u);
  });
}

TEST_F(ShipGatesTest, AWeaponIdleForWeeksStillFires) {
  CShipConfiguration::Weapon bullet;
  bullet.SetKind(E_BULLET);
  bullet.SetRefireDelay(500);
  ForEachGateCase(*this, [this, &bullet](const stGateCase& c, bool ai, CGameEntity* ship) {
    FireBullet(ship, ai, bullet);
    ASSERT_EQ(OfType(ET_BULLET).size(), 1u);
    FireBullet(ship, ai, bullet);  // within the refire delay
    ASSERT_EQ(OfType(ET_BULLET).size(), 1u);
    TickPast(c.start + 500);
    SetFakeTickCount(static_cast<uint32_t>(c.start + c.later));
    const size_t before = OfType(ET_BULLET).size();
    FireBullet(ship, ai, bullet);
    EXPECT_EQ(OfType(ET_BULLET).size(), before + 1);
  });
}

TEST_F(ShipGatesTest, RechargeStopsAtTheTopOfTheRange) {
  for (bool ai : {false, true}) {
    SCOPED_TRACE(ai ? "AI ship" : "player ship");
    ResetWorld();
    CGameEntity* ship = MakeShip(ai);
    ship->m_MaxEnergy = INT32_MAX;
    ship->m_Energy = INT32_MAX - 1;  // after an odd-cost shot from INT32_MAX
    dynamic_cast<IThink*>(ship)->Think();
    EXPECT_EQ(ship->m_Energy, INT32_MAX);
    dynamic_cast<IThink*>(ship)->Think();
    EXPECT_EQ(ship->m_Energy, INT32_MAX);
  }
}

}  // namespace
