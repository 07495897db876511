/*
 * Checks the weapons that split into a ring of children and the missiles that search for a target
 * and steer toward it. A guided missile spends one Think on finding a target and turns in a later
 * one, so several tests call Think twice in a row. Targets are held by id, which lets a test
 * delete a target and see it dropped. The last tests cover which contacts and walls end a flight,
 * first through direct calls and then over whole ticks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

class GuidedTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }
};

// Eight children at 0, 45, ..., 315 degrees, speed 10, 20 units out, with the parent's damage.
void CheckRing(const std::vector<CGameEntity*>& children, const stPosition& at, int32_t damage, uint32_t owner) {
  // A wrong count leaves only this helper, before children is indexed out of range; the calling
  // test carries on.
  ASSERT_EQ(children.size(), 8u);
  for (unsigned i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Children must come in creation order, since the index gives the angle: number 2 sits at 90
    // degrees, 20 units toward +y from the centre, and moves at (0, 10).
    const float a = static_cast<float>(i) * 45.0f * DEG_TO_RAD;
    CGameEntity* c = children[i];
    EXPECT_NEAR(c->m_Angle, a, 1e-6);
    EXPECT_NEAR(c->m_Velocity.GetX(), 10.0f * std::cos(a), 1e-4);
    EXPECT_NEAR(c->m_Velocity.GetY(), 10.0f * std::sin(a), 1e-4);
    EXPECT_NEAR(c->m_Position.x, at.x + 20.0f * std::cos(a), 1e-3);
    EXPECT_NEAR(c->m_Position.y, at.y + 20.0f * std::sin(a), 1e-3);
    EXPECT_EQ(c->m_Damage, damage);
    EXPECT_EQ(c->GetOwnerId(), owner);
  }
}

TEST_F(GuidedTest, MIRVSplitsIntoARingOfHomingMissiles) {
  Player* owner = Make<Player>(500, 500, 1u);
  owner->m_Angle = 1.0f;  // the ring does not follow the MIRV's heading
  auto* mirv = new TEntityMIRV<TestSide>(m_World.get(), owner);
  mirv->SetDamage(80);
  // Moved away from the owner at (500, 500), so that the ring can only be centred on the MIRV
  // itself.
  mirv->GetNet()->SetPosition({1000, 1000});
  const uint32_t born = GetTickCount();
  // At 600 ms it still flies whole; the split needs more than that and comes at 601.
  SetFakeTickCount(born + 600);
  mirv->Think();
  EXPECT_TRUE(OfType(ET_HOMINGMISSILE).empty());
  SetFakeTickCount(born + 601);
  mirv->Think();
  EXPECT_TRUE(mirv->IsMarkedForRemoval());
  CheckRing(OfType(ET_HOMINGMISSILE), {1000, 1000}, 80, owner->GetId());
  // The MIRV never took a target of its own; searching is left to its children.
  EXPECT_EQ(mirv->m_Target, 0u);
}

TEST_F(GuidedTest, ClusterBombSplitsIntoARingOfMortars) {
  Player* owner = Make<Player>(500, 500, 1u);
  auto* bomb = new TEntityClusterBomb<TestSide>(m_World.get(), owner);
  bomb->SetDamage(100);
  bomb->GetNet()->SetPosition({1000, 1000});
  EXPECT_FALSE(bomb->OnCollide(owner));
  // The clock jumps straight past the bomb's flight time, so a single Think splits it.
  SetFakeTickCount(GetTickCount() + 751);
  bomb->Think();
  EXPECT_TRUE(bomb->IsMarkedForRemoval());
  CheckRing(OfType(ET_MORTAR), {1000, 1000}, 100, owner->GetId());
}

TEST_F(GuidedTest, SubWeaponsOfAnAIShipHaveNoOwner) {
  auto* ai = Make<AIShip>(500, 500, 0u);
  auto* mirv = new TEntityMIRV<TestSide>(m_World.get(), ai);
  mirv->GetNet()->SetPosition({1000, 1000});
  EXPECT_EQ(mirv->GetOwnerId(), ai->GetId());
  SetFakeTickCount(GetTickCount() + 601);
  mirv->Think();
  // The MIRV carries the AI ship's id, but the children get owner 0 instead of inheriting it.
  for (CGameEntity* c : OfType(ET_HOMINGMISSILE)) EXPECT_EQ(c->GetOwnerId(), 0u);
}

TEST_F(GuidedTest, HomingMissileFliesStraightForItsFirst250ms) {
  Player* owner = Make<Player>(100, 1000, 1u);
  Player* target = Make<Player>(1000, 1300, 2u);
  auto* missile = new TEntityHomingMissile<TestSide>(m_World.get(), owner);
  missile->GetNet()->SetPosition({1000, 1000});
  const uint32_t born = GetTickCount();
  // The straight phase includes its last millisecond: at 250 there is still no target, and the
  // search starts at 251.
  for (uint32_t t : {0u, 100u, 250u}) {
    SetFakeTickCount(born + t);
    missile->Think();
    EXPECT_EQ(missile->m_Target, 0u) << t;
    EXPECT_EQ(missile->m_TurnRight + missile->m_TurnLeft, 0) << t;
  }
  SetFakeTickCount(born + 251);
  missile->Think();  // search
  EXPECT_EQ(missile->m_Target, target->GetId());
  EXPECT_EQ(missile->m_TurnRight + missile->m_TurnLeft, 0);
  // The search and the first turn are separate Thinks, which is why no turn was set right after
  // the target was found.
  missile->Think();  // steer
  EXPECT_EQ(missile->m_TurnRight, 1);  // the target lies at +90 degrees (y grows)
  // Touching a ship in the straight phase still damages it.
  auto* early = new TEntityHomingMissile<TestSide>(m_World.get(), owner);
  early->SetDamage(10);
  EXPECT_FALSE(early->OnCollide(target));
  EXPECT_TRUE(early->IsMarkedForRemoval());
  EXPECT_EQ(target->m_Energy, 290);
}

TEST_F(GuidedTest, SearchRangeIsInclusiveAndTheLastCandidateWins) {
  Player* owner = Make<Player>(1000, 1000, 1u);  // never chosen, however close
  auto* missile = new TEntityMissile<TestSide>(m_World.get(), owner);
  missile->GetNet()->SetPosition({1000, 1000});
  Player* atRange = Make<Player>(1500, 1000, 2u);  // exactly 500
  Make<Player>(1501, 1000, 3u);                    // beyond
  // One candidate lies at exactly 500 and the other at 501, so this pins the limit to the unit.
  // The owner shares the missile's position and is still skipped.
  missile->Think();
  EXPECT_EQ(missile->m_Target, atRange->GetId());
  auto* ai = Make<AIShip>(1000, 1200, 0u);  // later in the list
  // Clearing the target makes the next Think search again instead of steering at the ship already
  // held.
  missile->m_Target = 0;
  missile->Think();
  EXPECT_EQ(missile->m_Target, ai->GetId());
  // Nothing in range: keeps searching, no target.
  missile->m_Target = 0;
  missile->GetNet()->SetPosition({3000, 3000});
  missile->Think();
  EXPECT_EQ(missile->m_Target, 0u);
}

TEST_F(GuidedTest, ADeadPlayerTargetIsDroppedADeadAIShipIsFollowed) {
  auto* missile = new TEntityMissile<TestSide>(m_World.get(), nullptr);
  missile->GetNet()->SetPosition({1000, 1000});
  Player* ship = Make<Player>(1200, 1000, 2u);
  ship->SetDead(true);
  missile->Think();
  EXPECT_EQ(missile->m_Target, ship->GetId());  // the search does not look at the dead flag
  // The dead flag is only looked at once the target is held, so the player found by the previous
  // Think is dropped in this one.
  missile->Think();
  EXPECT_EQ(missile->m_Target, 0u);
  // With the dead player gone, the next search cannot pick it again and the AI ship is the only
  // candidate.
  delete ship;
  auto* ai = Make<AIShip>(1000, 1200, 0u);
  ai->SetDead(true);
  missile->Think();
  // The second Think is the one that dropped the dead player above. Here it keeps the dead AI ship
  // and turns right, toward +y.
  missile->Think();
  EXPECT_EQ(missile->m_Target, ai->GetId());
  EXPECT_EQ(missile->m_TurnRight, 1);
  // A target that is gone is dropped.
  const uint32_t id = ai->GetId();
  delete ai;
  // The stored id no longer leads to an entity, so the missile lets go of it and does not touch
  // the deleted ship.
  missile->Think();
  EXPECT_EQ(missile->m_Target, 0u);
  EXPECT_NE(id, 0u);
}

TEST_F(GuidedTest, MissileSteersTowardItsTarget) {
  auto* missile = new TEntityMissile<TestSide>(m_World.get(), nullptr);
  missile->GetNet()->SetPosition({1000, 1000});
  missile->m_Angle = 0.0f;
  Player* ship = Make<Player>(1000, 1400, 2u);
  for (int i = 0; i < 20; ++i) Tick();
  // It turned toward the ship (angle grows toward +y) and closed in.
  EXPECT_GT(missile->m_Angle, 0.5f);
  EXPECT_LT(missile->DistanceSq(ship), 400.0f * 400.0f);
}

// One contact as seen by the first entity: passes is true when missile survives touching other.
// The pairs have a direction, and nothing is said about what happens to other.
struct stContactRow {
  int32_t missile;
  int32_t other;
  bool passes;
};

TEST_F(GuidedTest, ContactAndWallRules) {
  const stContactRow rows[] = {
      {ET_MISSILE, ET_MISSILE, false},       {ET_MISSILE, ET_HOMINGMISSILE, false},
      {ET_HOMINGMISSILE, ET_MIRV, true},     {ET_HOMINGMISSILE, ET_HOMINGMISSILE, true},
      {ET_HOMINGMISSILE, ET_MISSILE, false}, {ET_MIRV, ET_HOMINGMISSILE, true},
      {ET_MIRV, ET_MIRV, true},              {ET_MIRV, ET_BULLET, false},
      {ET_MISSILE, ET_PLAYER, false},
  };
  for (const stContactRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.missile << " meets " << row.other);
    CGameEntity* m = CreateEntityOfType<TestSide>(row.missile, m_World.get());
    CGameEntity* o = CreateEntityOfType<TestSide>(row.other, m_World.get());
    // OnCollide answers false whether or not the missile goes off, so the outcome has to be read
    // from the removal mark.
    EXPECT_FALSE(m->GetCollision()->OnCollide(o));
    EXPECT_EQ(m->IsMarkedForRemoval(), !row.passes);
    delete m;
    delete o;
  }
  for (int32_t type : {ET_MISSILE, ET_HOMINGMISSILE, ET_MIRV, ET_CLUSTERBOMB}) {
    CGameEntity* m = CreateEntityOfType<TestSide>(type, m_World.get());
    m->GetCollision()->OnBlocked();
    // Of the four kinds only the cluster bomb survives being blocked; the others end at the wall.
    EXPECT_EQ(m->IsMarkedForRemoval(), type != ET_CLUSTERBOMB) << type;
    delete m;
  }
}

TEST_F(GuidedTest, ClusterBombIsHeldByWallsItsMortarsAreNot) {
  // A vertical wall at x = 1100 from y = 900 to 1100. The bomb starts 20 units to its left at
  // speed 4, on a course that would cross it after about five ticks.
  m_World->GetMap().AddWall({1100, 1100, 1100, 900});  // open to the left
  auto* bomb = Make<TEntityClusterBomb<TestSide>>(1080, 1000, nullptr);
  bomb->m_Velocity = CVector(4, 0);
  Player* ship = Make<Player>(1060, 1000, 1u);
  const uint32_t bombId = bomb->GetId();
  // Until it splits the bomb passes through the ship, not through the wall.
  float split = 0.0f;
  // The bomb's pointer is only read after its id has been found alive, because the tick in which
  // it splits removes it. split therefore keeps its last position before that.
  while (IsAlive(bombId)) {
    EXPECT_LT(bomb->m_Position.x, 1100.0f);
    split = bomb->m_Position.x;
    Tick();
  }
  EXPECT_EQ(ship->m_Energy, 300);
  const std::vector<CGameEntity*> mortars = OfType(ET_MORTAR);
  ASSERT_EQ(mortars.size(), 8u);
  // The mortar sent along +x crosses the wall's line and keeps its speed.
  CGameEntity* east = mortars[0];
  ASSERT_NEAR(east->m_Velocity.GetX(), 10.0f, 1e-4);
  const uint32_t eastId = east->GetId();
  float farthest = east->m_Position.x;
  while (IsAlive(eastId)) {
    // Recorded before each tick, since the mortar may be gone after it; the last value is the
    // farthest point seen.
    farthest = east->m_Position.x;
    EXPECT_NEAR(east->m_Velocity.GetX(), 10.0f, 1e-4);
    Tick();
  }
  EXPECT_LT(split, 1100.0f);
  EXPECT_GT(farthest, 1100.0f);
}

}  // namespace
