/*
 * Checks a player ship's life: damage, death, kill credit, respawn, events, keys, energy and
 * weapons. Tests act on the ship directly and then let it think, either alone through Think or
 * with the whole world through Tick. The difference matters, because a hit merely lowers energy
 * and armor while death, recharge and firing are settled in the next think. Events wait in a queue
 * for each player, so tests empty it before the step they examine. Time comes from a fake clock,
 * which lets them stop exactly on a limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

class PlayerShipTest : public EntityTestWorld {
 protected:
  Player* NewPlayer(float x = 500.0f, float y = 500.0f, uint32_t clientId = 1) {
    return Make<Player>(x, y, clientId);
  }

  // Replaces the whole key set, so keys from an earlier call are released. A state of 0x80 marks a
  // key as down.
  static void Hold(Player* p, std::initializer_list<uint8_t> keys) {
    uint8_t states[CInputBuffer::KEY_COUNT] = {};
    for (uint8_t k : keys) states[k] = 0x80;
    CInputBuffer set;
    set.SetFromKeyStates(states);
    p->SetKeys(set);
  }

  // Empties the queue as well as returning it, so tests also call it to throw away events from the
  // setup.
  static std::vector<stGameEvent> Drain(Player* p) {
    std::vector<stGameEvent> out;
    stGameEvent e;
    while (p->PopEvent(e)) out.push_back(e);
    return out;  // newest first
  }

  // Returns 0 when the data is not exactly four bytes long, so a 0 may also mean that there was no
  // amount. The bytes are copied because they need not be aligned for an int32_t.
  static int32_t DataAmount(const stGameEvent& e) {
    int32_t v = 0;
    if (e.GetDataLength() == sizeof(v)) std::memcpy(&v, e.GetData(), sizeof(v));
    return v;
  }
};

TEST_F(PlayerShipTest, ConstructionSetsItsValues) {
  Player* p = NewPlayer(500, 500, 7);
  EXPECT_EQ(p->GetClientId(), 7u);
  EXPECT_EQ(p->GetScore(), 0u);
  EXPECT_EQ(p->m_Damage, 30);
  EXPECT_EQ(p->GetConfigId(), 0u);
  EXPECT_EQ(p->m_Energy, 300);
  EXPECT_EQ(p->m_Armor, 100);
  EXPECT_FALSE(p->IsDead());
  EXPECT_EQ(m_World->GetPlayers().FindById(p->GetId()), p);
}

// The other thrusts follow from the configured one: 0.8 gives 1.6 for the afterburner, twice as
// much, and 0.6 for reverse and strafe, three quarters of it.
TEST_F(PlayerShipTest, ShipConfigurationSetsTheMotionValues) {
  CShipConfiguration::Config c;
  c.SetShipType(CShipConfiguration::ST_Heavy);
  c.SetThrust(0.8f);
  c.SetTurnRate(4.0f);
  // Set to an odd value to show that applying a configuration does not change the energy.
  c.SetEnergy(999);
  CShipConfiguration::SetConfigData(5, c);
  Player* p = NewPlayer();
  p->ApplyShipConfig(5);
  EXPECT_EQ(p->GetConfigId(), 5u);
  EXPECT_FLOAT_EQ(p->m_Thrust, 0.8f);
  EXPECT_FLOAT_EQ(p->m_AfterburnerThrust, 1.6f);
  EXPECT_FLOAT_EQ(p->m_ReverseThrust, 0.6f);
  EXPECT_FLOAT_EQ(p->m_StrafeThrust, 0.6f);
  EXPECT_FLOAT_EQ(p->m_TurnRate, 4.0f);
  EXPECT_EQ(p->m_Energy, 300);  // energy and armor untouched
  // An id outside the table reads record 0 (zero motion values), not beyond the table.
  p->ApplyShipConfig(42);
  EXPECT_FLOAT_EQ(p->m_Thrust, 0.0f);
}

// The ship's state before a hit, the hit, and the state wanted after it. A negative amount heals.
struct stDamageRow {
  int32_t energy, maxEnergy, armor, amount;
  int32_t wantEnergy, wantArmor;
  bool event;
};

// Energy takes the hit first and armor takes what is left: 80 against 50 energy leaves 30 for the
// armor, so 100 becomes 70. The extreme amounts would overflow in plain 32-bit arithmetic, since
// 100 minus INT32_MIN does not fit.
TEST_F(PlayerShipTest, DamageGoesThroughEnergyThenArmor) {
  const stDamageRow rows[] = {
      {50, 300, 100, 80, 0, 70, false},     // energy gone, the rest to armor, no event
      {50, 300, 100, 20, 30, 100, true},    // absorbed with energy left: event with the amount
      {50, 300, 100, 50, 0, 100, false},    // exactly the energy: nothing left, no event
      {0, 300, 100, 10, 0, 90, false},      // no energy: all to armor
      {0, 300, 5, 40, 0, 0, false},         // armor does not go below 0
      {250, 300, 100, -100, 300, 100, true},  // healing is capped at the maximum
      {300, 300, 100, 0, 300, 100, true},   // a hit of 0
      {100, 300, 100, INT32_MIN, 300, 100, true},  // configured extremes do not overflow
      {100, 300, 100, INT32_MAX, 0, 0, false},
  };
  for (const stDamageRow& row : rows) {
    SCOPED_TRACE(row.amount);
    Player* p = NewPlayer();
    Player* attacker = NewPlayer(900, 900, 2);
    p->m_Energy = row.energy;
    p->SetMaxEnergy(row.maxEnergy);
    p->m_Armor = row.armor;
    p->TakeDamage(row.amount, attacker->GetId());
    EXPECT_EQ(p->m_Energy, row.wantEnergy);
    EXPECT_EQ(p->m_Armor, row.wantArmor);
    EXPECT_EQ(p->GetLastAttacker(), attacker->GetId());
    // The queues must be empty here, or older events would be counted with the probe's.
    Drain(p);  // placement events
    Drain(attacker);
    p->TakeDamage(0, attacker->GetId());  // probe: an event now iff energy is left
    const std::vector<stGameEvent> own = Drain(p);
    const std::vector<stGameEvent> theirs = Drain(attacker);
    EXPECT_EQ(own.size(), row.wantEnergy != 0 ? 1u : 0u);
    EXPECT_EQ(theirs.size(), own.size());
    // Both ships go, so the next row's events have no other listeners.
    delete p;
    delete attacker;
  }
}

// A hit that leaves energy is reported to the ship and to the attacker if that is a player. The
// energy falls from 50 to 30, 25 and 24, so it never runs out and each hit is reported.
TEST_F(PlayerShipTest, DamageEventGoesToTheShipAndTheAttackingPlayer) {
  Player* p = NewPlayer();
  Player* attacker = NewPlayer(900, 900, 2);
  auto* ai = Make<AIShip>(1500, 1500, 0u);
  Drain(p);
  Drain(attacker);
  p->m_Energy = 50;
  p->TakeDamage(20, attacker->GetId());
  std::vector<stGameEvent> own = Drain(p);
  std::vector<stGameEvent> theirs = Drain(attacker);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u);
  for (const stGameEvent& e : {own[0], theirs[0]}) {
    EXPECT_EQ(e.GetType(), 2);
    EXPECT_EQ(e.GetA(), p->GetId());
    EXPECT_EQ(e.GetB(), 22u);
    EXPECT_EQ(DataAmount(e), 20);
  }
  // Hit by an AI ship: only the ship itself hears of it.
  p->TakeDamage(5, ai->GetId());
  EXPECT_EQ(Drain(p).size(), 1u);
  EXPECT_EQ(Drain(attacker).size(), 0u);
  // Hurt by itself: the ship gets the event twice.
  p->TakeDamage(1, p->GetId());
  EXPECT_EQ(Drain(p).size(), 2u);
}

// The hit brings armor to 0 but leaves the ship alive until it thinks. Code that runs between the
// two must therefore expect a living ship without armor.
TEST_F(PlayerShipTest, DiesAtTheNextThinkNotInsideTheHit) {
  Player* p = NewPlayer(400, 420);
  Player* other = NewPlayer(900, 900, 2);
  p->m_Energy = 0;
  p->TakeDamage(500, other->GetId());
  EXPECT_EQ(p->m_Armor, 0);
  EXPECT_FALSE(p->IsDead());
  Drain(p);
  Drain(other);
  Tick();
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(p->m_Armor, 0);
  EXPECT_EQ(p->m_Energy, 0);
  EXPECT_EQ(p->m_Velocity.Length(), 0.0f);
  // Both players hear of the death, the killer as well as the victim, and each gets it once.
  for (Player* listener : {p, other}) {
    std::vector<stGameEvent> events = Drain(listener);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetType(), 3);
    EXPECT_EQ(events[0].GetA(), p->GetId());
    EXPECT_EQ(events[0].GetB(), 1u);
  }
  // A dead ship neither moves nor recharges nor answers contacts.
  p->m_Velocity = CVector(5, 0);
  const stPosition before = p->m_Position;
  p->Move(1.0f);
  EXPECT_EQ(p->m_Position.x, before.x);
  EXPECT_FALSE(p->OnCollide(other));
  EXPECT_EQ(p->m_Velocity.Length(), 0.0f);
  Tick();
  EXPECT_EQ(p->m_Energy, 0);
  // Damage while dead changes nothing.
  p->TakeDamage(50, other->GetId());
  EXPECT_EQ(p->m_Armor, 0);
  EXPECT_EQ(p->m_Energy, 0);
}

// One kind of killer and the scores wanted after the kill. The killer field is an index into the
// ids array built in the test, so the two must keep the same order.
struct stCreditRow {
  const char* name;
  int killer;  // 0 self, 1 other player, 2 AI ship, 3 nobody (id 0), 4 a removed ship
  uint16_t wantOwnScore, wantOtherScore;
  int wantCredits;
};

TEST_F(PlayerShipTest, KillCreditTable) {
  const stCreditRow rows[] = {
      {"self", 0, 65535, 0, 1},     // a point lost at 0 wraps (shown as -1)
      {"player", 1, 0, 1, 1},
      {"ai", 2, 0, 0, 0},
      {"nobody", 3, 0, 0, 0},
      {"removed", 4, 0, 0, 0},
  };
  for (const stCreditRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The counter is static and outlives the row, so it starts again from 0 each time.
    TestSide::s_KillCredits = 0;
    Player* p = NewPlayer();
    Player* other = NewPlayer(900, 900, 2);
    auto* ai = Make<AIShip>(1500, 1500, 0u);
    Player* gone = NewPlayer(1200, 1200, 3);
    // Read before the delete, to have an id that once belonged to a player and now finds nobody.
    const uint32_t goneId = gone->GetId();
    delete gone;
    const uint32_t ids[] = {p->GetId(), other->GetId(), ai->GetId(), 0, goneId};
    p->m_Energy = 0;
    // 1000 is far more than the 100 armor. The ship dies in each row, also when nobody can be
    // credited.
    p->TakeDamage(1000, ids[row.killer]);
    Tick();
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(p->GetScore(), row.wantOwnScore);
    EXPECT_EQ(other->GetScore(), row.wantOtherScore);
    EXPECT_EQ(TestSide::s_KillCredits, row.wantCredits);
    delete p;
    delete other;
    delete ai;
  }
}

// The ship stays dead up to and including 2000 ms after its death and returns in the first think
// past that, with full armor and energy, at a spawn point drawn at random.
TEST_F(PlayerShipTest, RespawnsAfter2000msAtARandomSpawnPoint) {
  m_World->GetMap().AddSpawnPoint({100, 100});
  m_World->GetMap().AddSpawnPoint({200, 300});
  m_World->GetMap().AddSpawnPoint({700, 800});
  Player* p = NewPlayer(1000, 1000);
  // Limits other than the starting 100 and 300 show that the refill goes to the maximum and not to
  // fixed values.
  p->SetMaxArmor(150);
  p->SetMaxEnergy(400);
  p->m_Energy = 0;
  p->TakeDamage(1000, p->GetId());
  Tick();
  ASSERT_TRUE(p->IsDead());
  const uint32_t death = GetTickCount();
  // Kept because the respawn event carries the place of death, not the spawn point.
  const stPosition where = p->m_Position;
  Drain(p);
  ScriptRand({5});  // 5 mod 3 = spawn point 2
  // Still dead at exactly death + 2000; alive in the first think past it.
  while (GetTickCount() + STEP <= death + 2000) {
    Tick();
    ASSERT_TRUE(p->IsDead());
  }
  // Set one step short, so that the tick's own step lands exactly on the limit.
  SetFakeTickCount(death + 2000 - STEP);
  Tick();
  EXPECT_TRUE(p->IsDead());
  SetFakeTickCount(death + 2000);
  AdvanceFakeTickCount(1);
  // Updates the world without Tick, which would move the clock on by a whole step instead of one
  // millisecond.
  m_World->Update();
  EXPECT_FALSE(p->IsDead());
  EXPECT_EQ(p->m_Position.x, 700.0f);
  EXPECT_EQ(p->m_Position.y, 800.0f);
  EXPECT_EQ(p->m_Armor, 150);
  EXPECT_EQ(p->m_Energy, 400);
  std::vector<stGameEvent> events = Drain(p);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetType(), 4);
  EXPECT_EQ(events[0].GetB(), 1u);
  EXPECT_EQ(events[0].GetPosition().x, where.x);  // where it died
  EXPECT_EQ(events[0].GetPosition().y, where.y);
}

// With no spawn points in the map a fixed place is used, and the ship must still end up in a
// sector.
TEST_F(PlayerShipTest, RespawnWithoutSpawnPointsLandsAt150) {
  Player* p = NewPlayer(1000, 1000);
  p->Respawn();
  EXPECT_EQ(p->m_Position.x, 150.0f);
  EXPECT_EQ(p->m_Position.y, 150.0f);
  EXPECT_NE(p->GetNet()->GetSector(), nullptr);
}

// Placing a ship also revives it. The event carries the position it left, 200, and not the new
// 300.
TEST_F(PlayerShipTest, PlacementEventGoesToEveryPlayer) {
  Player* a = NewPlayer(100, 100, 1);
  Player* b = NewPlayer(200, 200, 2);
  Drain(a);
  Drain(b);
  b->SetDead(true);
  b->SetPosition({300, 300});
  EXPECT_FALSE(b->IsDead());
  for (Player* listener : {a, b}) {
    std::vector<stGameEvent> events = Drain(listener);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetA(), b->GetId());
    EXPECT_EQ(events[0].GetPosition().x, 200.0f);
  }
}

// The queue works as a stack: the event added last comes out first.
TEST_F(PlayerShipTest, EventsLeaveNewestFirst) {
  Player* p = NewPlayer();
  Drain(p);
  p->QueueEvent(stGameEvent(3, 1, 1));
  p->QueueEvent(stGameEvent(4, 1, 1));
  stGameEvent e;
  ASSERT_TRUE(p->PopEvent(e));
  EXPECT_EQ(e.GetType(), 4);
  ASSERT_TRUE(p->PopEvent(e));
  EXPECT_EQ(e.GetType(), 3);
  EXPECT_FALSE(p->PopEvent(e));
}

// The cost is twice the speed with the fraction dropped: 7.9 gives 15.8, so 15 of 100 armor. It
// counts as the ship's own doing unless a gravity bomb pulled it last.
TEST_F(PlayerShipTest, WallHitCostsTwiceTheSpeed) {
  Player* p = NewPlayer();
  p->m_Energy = 0;
  p->m_Velocity = CVector(7.9f, 0.0f);
  p->OnBlocked();
  EXPECT_EQ(p->m_Armor, 85);  // 15.8 truncated
  EXPECT_EQ(p->GetLastAttacker(), p->GetId());
}

// The wall hit finds the bomb's id as last attacker and replaces it with the thrower's. The cost
// of 20 exceeds the 10 armor, so the next think kills the ship and pays the thrower.
TEST_F(PlayerShipTest, WallHitAfterAGravityBombCountsForTheBombsOwner) {
  Player* p = NewPlayer();
  Player* thrower = NewPlayer(2000, 2000, 2);
  auto* bomb = Make<TEntityGravityBomb<TestSide>>(1500, 1500, thrower);
  p->SetLastAttacker(bomb->GetId());
  p->m_Energy = 0;
  p->m_Armor = 10;
  p->m_Velocity = CVector(10.0f, 0.0f);
  p->OnBlocked();
  EXPECT_EQ(p->GetLastAttacker(), thrower->GetId());
  Tick();
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(thrower->GetScore(), 1u);
}

TEST_F(PlayerShipTest, KeysBecomeControlFlags) {
  Player* p = NewPlayer();
  Hold(p, {KEY_TURN_LEFT, KEY_TURN_RIGHT, KEY_FORWARD, KEY_REVERSE, KEY_STRAFE_LEFT});
  p->Think();
  EXPECT_EQ(p->m_TurnRight, 1);  // both turn keys: right wins
  EXPECT_EQ(p->m_TurnLeft, 0);
  EXPECT_EQ(p->m_Forward, 1);
  EXPECT_EQ(p->m_Reverse, 1);
  EXPECT_EQ(p->m_StrafeLeft, 1);
  EXPECT_EQ(p->m_StrafeRight, 0);
  Hold(p, {KEY_TURN_LEFT});
  p->Think();
  EXPECT_EQ(p->m_TurnLeft, 1);
  EXPECT_EQ(p->m_Forward, 0);  // flags are cleared every think
  Hold(p, {});
  p->Think();
  EXPECT_EQ(p->m_TurnLeft, 0);
}

TEST_F(PlayerShipTest, AfterburnerNeedsThreeEnergy) {
  Player* p = NewPlayer();
  Hold(p, {KEY_AFTERBURNER});
  // Recharge works below the maximum, so a maximum of 0 turns it off and leaves the afterburner's
  // cost of 3 alone in the numbers.
  p->SetMaxEnergy(0);  // no recharge in the way
  p->m_Energy = 3;
  p->Think();
  EXPECT_EQ(p->m_Afterburner, 1);
  EXPECT_EQ(p->m_Energy, 0);
  // Two is not enough: the afterburner stays off and takes nothing.
  p->m_Energy = 2;
  p->Think();
  EXPECT_EQ(p->m_Afterburner, 0);
  EXPECT_EQ(p->m_Energy, 2);
}

// Below the maximum of 300 a think adds a full 2, so 299 becomes 301. From there recharge stops,
// and the next hit, even one of 0, brings the energy back to 300.
TEST_F(PlayerShipTest, RechargeAddsTwoWithoutClamp) {
  Player* p = NewPlayer();
  p->m_Energy = 299;
  p->Think();
  EXPECT_EQ(p->m_Energy, 301);
  p->Think();
  EXPECT_EQ(p->m_Energy, 301);
  p->TakeDamage(0, 0);
  EXPECT_EQ(p->m_Energy, 300);
  // A recharge hold stops it until the hold has passed.
  p->m_Energy = 100;
  p->HoldRecharge();
  const uint32_t hold = p->GetRechargeHold();
  // The hold is a point in time and still blocks at that exact millisecond.
  SetFakeTickCount(hold);
  p->Think();
  EXPECT_EQ(p->m_Energy, 100);
  SetFakeTickCount(hold + 1);
  p->Think();
  EXPECT_EQ(p->m_Energy, 102);
}

TEST_F(PlayerShipTest, RechargeRunsAtAnyClockValue) {
  // The hold of a fresh ship is 0 and never blocks, also far from the clock's start.
  SetFakeTickCount(0xF0000000u);
  Player* p = NewPlayer();
  p->m_Energy = 100;
  p->Think();
  EXPECT_EQ(p->m_Energy, 102);
}

// Puts the weapons into slots 0, 1 and so on in the order given; E_NONE keeps a slot empty.
CShipConfiguration::Config LoadoutOf(std::initializer_list<int32_t> weapons) {
  CShipConfiguration::Config c;
  c.SetShipType(CShipConfiguration::ST_Light);
  unsigned slot = 0;
  for (int32_t w : weapons) c.SetWeapon(slot++, w);
  return c;
}

// Slots are tried in order and one think gives one shot, from the lowest held slot that has a
// weapon.
TEST_F(PlayerShipTest, OnlyTheFirstHeldWeaponFiresWhenRefireDelaysAreAboveZero) {
  CShipConfiguration::SetConfigData(0, LoadoutOf({E_BULLET, E_PHOTON}));
  Player* p = NewPlayer();
  Hold(p, {KEY_WEAPON_PRIMARY, KEY_WEAPON_SECONDARY});
  p->Think();
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
  EXPECT_EQ(OfType(ET_PHOTON).size(), 0u);
  // With slot 0 empty, slot 1 fires.
  CShipConfiguration::SetConfigData(0, LoadoutOf({E_NONE, E_PHOTON}));
  // A new ship, because the first has just fired and may still be waiting out its delay.
  Player* q = NewPlayer(900, 900, 2);
  Hold(q, {KEY_WEAPON_PRIMARY, KEY_WEAPON_SECONDARY});
  q->Think();
  EXPECT_EQ(OfType(ET_PHOTON).size(), 1u);
}

// The keys, the loadout and the expected types are listed in slot order, so one index ties them
// together. The weapons differ in type, so shots left over from earlier slots do not disturb the
// count.
TEST_F(PlayerShipTest, EachWeaponKeyFiresItsSlot) {
  const uint8_t keys[] = {KEY_WEAPON_PRIMARY, KEY_WEAPON_SECONDARY, KEY_WEAPON_PRIMARY_AUX,
                          KEY_WEAPON_SECONDARY_AUX, KEY_SUPPORT_1, KEY_SUPPORT_2};
  CShipConfiguration::SetConfigData(0, LoadoutOf({E_BULLET, E_PHOTON, E_SHELL, E_MORTAR, E_MINE, E_CANNON}));
  const int32_t types[] = {ET_BULLET, ET_PHOTON, ET_SHELL, ET_MORTAR, ET_MINE, ET_CANNON};
  for (unsigned slot = 0; slot < 6; ++slot) {
    SCOPED_TRACE(slot);
    Player* p = NewPlayer();
    Hold(p, {keys[slot]});
    p->Think();
    EXPECT_EQ(OfType(types[slot]).size(), 1u);
    delete p;
  }
  // Support_3 fires nothing.
  Player* p = NewPlayer();
  const size_t before = EntityCount();
  Hold(p, {KEY_SUPPORT_3});
  p->Think();
  EXPECT_EQ(EntityCount(), before);
}

// The index 1000 lies outside the weapon table and is read as record 0, which creates no entity.
TEST_F(PlayerShipTest, AWeaponIndexBeyondTheTableFiresRecordZero) {
  CShipConfiguration::SetConfigData(0, LoadoutOf({1000}));
  Player* p = NewPlayer();
  const size_t before = EntityCount();
  Hold(p, {KEY_WEAPON_PRIMARY});
  p->Think();
  EXPECT_EQ(EntityCount(), before);
}

// One think both settles the death and reads the keys, so a dying ship can still get a shot off.
// The next think, with the ship already dead, clears the flags and fires nothing.
TEST_F(PlayerShipTest, InTheTickOfDeathKeysAreStillReadAndFreeWeaponsFire) {
  // Replaces the bullet's record with one that has no energy cost set, because the ship has no
  // energy left to pay for a shot.
  CShipConfiguration::Weapon free;
  free.SetKind(E_BULLET);
  free.SetDamage(5);
  CShipConfiguration::SetWeaponData(E_BULLET, free);
  CShipConfiguration::SetConfigData(0, LoadoutOf({E_BULLET}));
  Player* p = NewPlayer();
  p->m_Energy = 0;
  p->TakeDamage(1000, p->GetId());
  Hold(p, {KEY_FORWARD, KEY_WEAPON_PRIMARY});
  p->Think();
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(p->m_Forward, 1);
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
  // Well short of the 2000 ms until respawn, so the ship is still dead.
  AdvanceFakeTickCount(500);
  p->Think();
  EXPECT_EQ(p->m_Forward, 0);
  EXPECT_EQ(OfType(ET_BULLET).size(), 1u);
}

}  // namespace
