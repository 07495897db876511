/*
 * Takes shots through launch, expiry, contacts, wall hits, bursts and blasts. NewShot builds a
 * shot from its type number, so the table tests can run the same checks over many kinds; the other
 * tests mostly build one kind and drive it by Think, OnCollide or world updates. Lifetimes are
 * measured on the fake clock, which tests set to the exact deadline and one step past it. A direct
 * Think or OnCollide marks a spent shot for removal without deleting it, so its state can still be
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

class BallisticTest : public EntityTestWorld {
 protected:
  // A ship that shoots: heading 30 degrees, moving as given.
  Player* Shooter(CVector velocity) {
    Player* p = Make<Player>(1000.0f, 1000.0f, 1u);
    // At 30 degrees cosine and sine differ and neither is zero, so swapped or dropped axes show up
    // in the velocity checks.
    p->m_Angle = 30.0f * DEG_TO_RAD;
    p->m_Velocity = velocity;
    return p;
  }
  // Builds a shot of the given kind in the world; owner may be null. The table tests delete the
  // result themselves, and a type without a case gives null.
  static CGameEntity* NewShot(int32_t type, CGameWorld* world, CGameEntity* owner) {
    switch (type) {
      case ET_BULLET: return new TEntityBullet<TestSide>(world, owner);
      case ET_PHOTON: return new TEntityPhoton<TestSide>(world, owner);
      case ET_SHELL: return new TEntityShell<TestSide>(world, owner);
      case ET_CANNON: return new TEntityCannon<TestSide>(world, owner);
      case ET_CANNONPROJ: return new TEntityCannonProj<TestSide>(world, owner);
      case ET_MORTAR: return new TEntityMortar<TestSide>(world, owner);
      case ET_MISSILE: return new TEntityMissile<TestSide>(world, owner);
      case ET_HOMINGMISSILE: return new TEntityHomingMissile<TestSide>(world, owner);
      case ET_MIRV: return new TEntityMIRV<TestSide>(world, owner);
      case ET_CLUSTERBOMB: return new TEntityClusterBomb<TestSide>(world, owner);
      case ET_GRAVITYBOMB: return new TEntityGravityBomb<TestSide>(world, owner);
      default: return nullptr;
    }
  }
};

// bonus is added to the owner's speed at launch. copiesHeading tells whether the shot's m_Angle
// takes the owner's angle or stays 0; the direction of flight follows the owner either way.
struct stLaunchRow {
  int32_t type;
  float bonus;
  bool copiesHeading;
};

// Speed = owner's speed (any direction) + bonus, along the owner's heading; the heading is
// copied by some kinds only. From the first motion step on the speed is capped at 50.
TEST_F(BallisticTest, LaunchTableAtRestAndAtSpeed) {
  const stLaunchRow rows[] = {
      {ET_BULLET, 30, true},       {ET_PHOTON, 30, false},   {ET_SHELL, 30, false},
      {ET_CANNON, 1, true},        {ET_CANNONPROJ, 30, false}, {ET_MORTAR, 20, true},
      {ET_MISSILE, 30, true},      {ET_HOMINGMISSILE, 30, true}, {ET_MIRV, 30, true},
      {ET_CLUSTERBOMB, 30, true},  {ET_GRAVITYBOMB, 30, false},
  };
  const CVector speeds[] = {CVector(0, 0), CVector(0, -12), CVector(-30, 0)};  // at rest, sideways, backwards
  for (const stLaunchRow& row : rows) {
    for (const CVector& v : speeds) {
      SCOPED_TRACE(testing::Message() << row.type << " at " << v.Length());
      Player* owner = Shooter(v);
      CGameEntity* shot = NewShot(row.type, m_World.get(), owner);
      ASSERT_NE(shot, nullptr);
      // The length of the owner's velocity counts, not its direction: a bullet from a ship
      // drifting backwards at 30 leaves forwards at 30 + 30 = 60.
      const float speed = v.Length() + row.bonus;
      EXPECT_NEAR(shot->m_Velocity.Length(), speed, 1e-3);
      EXPECT_NEAR(shot->m_Velocity.GetX(), std::cos(owner->m_Angle) * speed, 1e-3);
      EXPECT_NEAR(shot->m_Velocity.GetY(), std::sin(owner->m_Angle) * speed, 1e-3);
      EXPECT_FLOAT_EQ(shot->m_Angle, row.copiesHeading ? owner->m_Angle : 0.0f);
      EXPECT_EQ(shot->GetOwnerId(), owner->GetId());
      // Without drag, the motion step below can change the speed only through the cap.
      EXPECT_EQ(static_cast<CMotionNormal*>(shot->GetMotion())->m_Drag, 0.0f);
      shot->GetNet()->SetPosition({1500, 1500});
      shot->GetMotion()->Move(1.0f);
      // The 60 of the backwards case becomes 50, while a mortar launched at 12 + 20 = 32 keeps its
      // speed.
      EXPECT_NEAR(shot->m_Velocity.Length(), std::min(speed, 50.0f), 1e-3);
      delete shot;
      delete owner;
    }
  }
}

// life is in GetTickCount milliseconds, so "one tick past" the deadline means one millisecond, not
// one world tick.
struct stExpiryRow {
  int32_t type;
  uint32_t life;
};

TEST_F(BallisticTest, ExpiryExactlyAtAndOneTickPastTheDeadline) {
  const stExpiryRow rows[] = {
      {ET_BULLET, 1000}, {ET_PHOTON, 1000}, {ET_SHELL, 1000}, {ET_CANNONPROJ, 300}, {ET_MISSILE, 5000},
      {ET_HOMINGMISSILE, 5000}};
  for (const stExpiryRow& row : rows) {
    SCOPED_TRACE(row.type);
    const uint32_t born = GetTickCount();
    CGameEntity* shot = NewShot(row.type, m_World.get(), nullptr);
    // Found through the world's think list, which also shows that the shot registered itself there
    // when it was built.
    IThink* think = m_World->GetThinkList().FindById(shot->GetId());
    SetFakeTickCount(born + row.life);
    // The deadline itself still belongs to the shot's life: a bullet survives at born + 1000 and
    // ends at born + 1001.
    think->Think();
    EXPECT_FALSE(shot->IsMarkedForRemoval());
    SetFakeTickCount(born + row.life + 1);
    think->Think();
    EXPECT_TRUE(shot->IsMarkedForRemoval());
    delete shot;
    // Winds the clock back, so that every row starts from the same time.
    SetFakeTickCount(born);
  }
}

// Which kinds pass through which: a shot asked about another entity either ignores it or hits
// it (the other takes the damage, the shot ends). Never true.
TEST_F(BallisticTest, PassThroughMatrix) {
  // The order of both lists fixes the rows and columns of the table below; a kind added here needs
  // its row or column there.
  const int32_t shots[] = {ET_BULLET, ET_PHOTON, ET_SHELL, ET_CANNON, ET_CANNONPROJ};
  const int32_t others[] = {ET_BULLET, ET_PHOTON, ET_SHELL, ET_CANNON, ET_CANNONPROJ, ET_TURRET, ET_MORTAR, ET_PLAYER};
  // passes[shot][other]
  const bool passes[5][8] = {
      {true, false, false, false, false, false, false, false},  // bullet passes bullets
      {false, true, false, true, false, false, false, false},   // photon: photons, cannons
      {false, false, true, false, false, true, false, false},   // shell: shells, turrets
      {false, true, false, true, false, false, false, false},   // cannon: cannons, photons
      {false, false, false, true, true, false, false, false},   // pellet: pellets, cannons
  };
  for (int s = 0; s < 5; ++s) {
    for (int o = 0; o < 8; ++o) {
      SCOPED_TRACE(testing::Message() << shots[s] << " meets " << others[o]);
      CGameEntity* shot = NewShot(shots[s], m_World.get(), nullptr);
      shot->SetDamage(7);
      CGameEntity* other = CreateEntityOfType<TestSide>(others[o], m_World.get());
      // With no energy to absorb it, the damage shows up in the armor at once.
      other->m_Energy = 0;
      const int32_t armor = other->m_Armor;
      EXPECT_FALSE(shot->GetCollision()->OnCollide(other));
      // OnCollide returns false for a pass and for a hit alike; the removal mark tells them apart.
      EXPECT_EQ(shot->IsMarkedForRemoval(), !passes[s][o]);
      const bool armored = other->GetType() == ET_PLAYER || other->GetType() == ET_TURRET;
      // The || binds tighter than the ?:, so armor is unchanged on a pass or for a kind without
      // armor, and 7 lower otherwise. A shell leaves a turret's armor alone; a bullet takes 7.
      EXPECT_EQ(other->m_Armor, passes[s][o] || !armored ? armor : armor - 7);
      delete shot;
      delete other;
    }
  }
}

TEST_F(BallisticTest, ShotsNeverHitTheirOwnerAndCreditIt) {
  Player* owner = Shooter(CVector());
  Player* victim = Make<Player>(1200, 1000, 2u);
  auto* bullet = new TEntityBullet<TestSide>(m_World.get(), owner);
  bullet->SetDamage(25);
  EXPECT_FALSE(bullet->OnCollide(owner));
  EXPECT_FALSE(bullet->IsMarkedForRemoval());
  EXPECT_FALSE(bullet->OnCollide(victim));
  EXPECT_TRUE(bullet->IsMarkedForRemoval());
  // 300 - 25: the energy takes the whole hit.
  EXPECT_EQ(victim->m_Energy, 275);
  EXPECT_EQ(victim->GetLastAttacker(), owner->GetId());
}

TEST_F(BallisticTest, BulletsAndShellsEndAtMapWallsPhotonsDoNot) {
  for (int32_t type : {ET_BULLET, ET_SHELL, ET_PHOTON, ET_CANNON, ET_CANNONPROJ}) {
    CGameEntity* shot = NewShot(type, m_World.get(), nullptr);
    // Called directly, so the reaction to a wall is tested without a wall or any motion.
    shot->GetCollision()->OnBlocked();
    EXPECT_EQ(shot->IsMarkedForRemoval(), type == ET_BULLET || type == ET_SHELL) << type;
    delete shot;
  }
}

TEST_F(BallisticTest, ProjectilesNeverPushShips) {
  Player* ship = Make<Player>(1000, 1000, 1u);
  auto* bullet = Make<TEntityBullet<TestSide>>(1010, 1000, nullptr);
  bullet->m_Velocity = CVector(-20, 0);
  bullet->SetDamage(10);
  // Kept because the update removes the spent bullet, after which its pointer must not be used.
  const uint32_t bulletId = bullet->GetId();
  m_World->Update();  // no clock step: nothing expires
  EXPECT_EQ(ship->m_Velocity.Length(), 0.0f);
  EXPECT_EQ(ship->m_Energy, 300 - 10 + 2);  // hit, then the think's recharge
  EXPECT_FALSE(IsAlive(bulletId));
}

TEST_F(BallisticTest, CannonBurstsIntoTwelvePellets) {
  Player* owner = Shooter(CVector());
  // Turns the shooter from 30 degrees to 0 before the cannon copies the heading, so pellet angles
  // can be read as offsets from zero.
  owner->m_Angle = 0.0f;
  auto* cannon = new TEntityCannon<TestSide>(m_World.get(), owner);
  cannon->SetDamage(10);
  cannon->GetNet()->SetPosition({1000, 1000});
  EXPECT_NEAR(cannon->m_Velocity.Length(), 1.0f, 1e-6);
  std::vector<int> draws;
  // The remainder by 40 is k, and a pellet leaves at 20 - k degrees. From the third on the draws
  // are 100, 140 and so on, all with k = 20, which is straight ahead.
  for (int i = 0; i < 12; ++i) draws.push_back(i == 0 ? 0 : (i == 1 ? 39 : 20 + 40 * i));  // k = 0, 39, 20, ...
  ScriptRand(draws);
  cannon->Think();  // same tick as the launch: not yet
  EXPECT_TRUE(OfType(ET_CANNONPROJ).empty());
  AdvanceFakeTickCount(1);
  cannon->Think();
  EXPECT_TRUE(cannon->IsMarkedForRemoval());
  std::vector<CGameEntity*> pellets = OfType(ET_CANNONPROJ);
  ASSERT_EQ(pellets.size(), 12u);
  const float first = 0.34906587f;                      // k = 0: 20 degrees above
  const float second = 0.34906587f - 39 * 3.1415927f / 180.0f;  // k = 39: 19 below
  EXPECT_NEAR(pellets[0]->m_Angle, first, 1e-6);
  EXPECT_NEAR(pellets[1]->m_Angle, second, 1e-6);
  for (CGameEntity* pellet : pellets) {
    EXPECT_GE(pellet->m_Angle, second - 1e-6);
    EXPECT_LE(pellet->m_Angle, first + 1e-6);
    // The cannon's own speed of 1 plus the pellet's bonus of 30.
    EXPECT_NEAR(pellet->m_Velocity.Length(), 31.0f, 1e-3);
    EXPECT_NEAR(std::atan2(pellet->m_Velocity.GetY(), pellet->m_Velocity.GetX()), pellet->m_Angle, 1e-5);
    // Each pellet starts 2 units from the cannon along its own angle: at 20 degrees that is about
    // (1001.88, 1000.68).
    EXPECT_NEAR(pellet->m_Position.x, 1000.0f + 2.0f * std::cos(pellet->m_Angle), 1e-3);
    EXPECT_NEAR(pellet->m_Position.y, 1000.0f + 2.0f * std::sin(pellet->m_Angle), 1e-3);
    EXPECT_EQ(pellet->m_Damage, 10);
    EXPECT_EQ(pellet->GetOwnerId(), owner->GetId());
  }
}

TEST_F(BallisticTest, CannonPelletsOfAnAIShipHaveNoOwnerAndGoAtMost50) {
  UseArenaConfigs();
  auto* ai = Make<AIShip>(1000, 1000, 0u);
  ai->m_Velocity = CVector(25, 0);
  auto* cannon = new TEntityCannon<TestSide>(m_World.get(), ai);
  cannon->GetNet()->SetPosition({1100, 1000});
  EXPECT_EQ(cannon->GetOwnerId(), ai->GetId());
  AdvanceFakeTickCount(1);
  cannon->Think();
  std::vector<CGameEntity*> pellets = OfType(ET_CANNONPROJ);
  ASSERT_EQ(pellets.size(), 12u);
  for (CGameEntity* pellet : pellets) {
    // The cannon itself names the ship as its owner, but its pellets carry id 0, unlike those of a
    // player's cannon.
    EXPECT_EQ(pellet->GetOwnerId(), 0u);
    // The cap is applied by the motion step, not at launch, so the speed is checked after one
    // move.
    pellet->GetMotion()->Move(1.0f);
    EXPECT_NEAR(pellet->m_Velocity.Length(), 50.0f, 1e-3);  // 26 + 30 capped
  }
}

TEST_F(BallisticTest, MortarBlastsPlayersWithin300Units) {
  UseArenaConfigs();
  Player* owner = Make<Player>(1000, 1000, 1u);
  Player* near = Make<Player>(1300, 1500, 2u);  // mortar placed at (1300, 1200): exactly 300
  Player* far = Make<Player>(1301, 1500, 3u);
  // Moved to 300.5 units from the blast, just outside the range, where near stands exactly on its
  // limit.
  far->m_Position = {1300.0f, 1500.5f};
  Player* dead = Make<Player>(1300, 1250, 4u);
  dead->SetDead(true);
  // This ship and the turret stand 10 units from the blast, well in range, to show that it harms
  // players only.
  auto* ai = Make<AIShip>(1300, 1210, 0u);
  auto* turret = Make<TEntityTurret<TestSide>>(1310, 1200, nullptr);
  auto* mortar = new TEntityMortar<TestSide>(m_World.get(), owner);
  mortar->SetDamage(200);
  mortar->GetNet()->SetPosition({1300, 1200});
  mortar->m_Velocity.Clear();
  // At its first place the owner would be about 360 units away and out of range; here it is 200
  // away and gets hit.
  owner->m_Position = {1300.0f, 1000.0f};
  const int32_t aiArmor = ai->m_Armor, aiEnergy = ai->m_Energy;
  // 750 ms is still too early, as the next checks show; the blast comes one millisecond later.
  SetFakeTickCount(GetTickCount() + 750);
  mortar->Think();
  EXPECT_FALSE(mortar->IsMarkedForRemoval());
  EXPECT_EQ(near->m_Energy, 300);
  AdvanceFakeTickCount(1);
  // Drops the line written by the earlier think, so the one found below comes from the blast.
  m_Log.Clear();
  mortar->Think();
  EXPECT_TRUE(mortar->IsMarkedForRemoval());
  EXPECT_TRUE(m_Log.Contains(std::to_string(mortar->GetId()) + ": 1300, 1200\n"));
  EXPECT_EQ(owner->m_Energy, 100);  // the owner is hurt too
  EXPECT_EQ(owner->GetLastAttacker(), owner->GetId());
  EXPECT_EQ(near->m_Energy, 100);
  EXPECT_EQ(near->GetLastAttacker(), owner->GetId());
  EXPECT_EQ(far->m_Energy, 300);
  // A dead player in range is still struck and has its attacker recorded.
  EXPECT_EQ(dead->GetLastAttacker(), owner->GetId());
  EXPECT_EQ(ai->m_Armor, aiArmor);
  EXPECT_EQ(ai->m_Energy, aiEnergy);
  EXPECT_EQ(turret->m_Armor, 1000);
}

TEST_F(BallisticTest, MortarPassesOverWallsAndIgnoresContacts) {
  m_World->GetMap().AddWall({1100, 900, 1100, 1100});
  auto* mortar = Make<TEntityMortar<TestSide>>(1000, 1000, nullptr);
  mortar->m_Velocity = CVector(20, 0);
  Player* ship = Make<Player>(1010, 1000, 1u);
  for (int i = 0; i < 10; ++i) m_World->Update();
  // Ten updates of 20 units lead from 1000 to 1200, across the wall at 1100 and past the ship at
  // 1010. The clock stands still, so the mortar does not go off on the way.
  EXPECT_NEAR(mortar->m_Position.x, 1200.0f, 1e-3);
  EXPECT_FALSE(mortar->IsMarkedForRemoval());
  EXPECT_EQ(ship->m_Energy, 300);
  // Its position line every think, six significant digits as %g writes them.
  m_Log.Clear();
  // The two values cover both forms of %g: 1234.5678 is rounded to 1234.57, and a number below
  // 0.0001 switches to an exponent.
  mortar->m_Position = {1234.5678f, 0.000012345f};
  mortar->Think();
  EXPECT_EQ(m_Log.Text(), std::to_string(mortar->GetId()) + ": 1234.57, 1.2345e-05\n");
}

}  // namespace
