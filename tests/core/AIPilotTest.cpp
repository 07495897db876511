/*
 * Checks how a pilot ship's three-part attitude drives its configuration, its choice of target,
 * its dodging and the weapon slot it fires. CRandQueue supplies the random draws, so a test
 * decides each value and can count how many were used, while fire calls are collected by the
 * entity factory stub. Most tests run one step alone, such as Decide, Navigate or Shoot. The Think
 * tests then run the whole chain, in which the attitude changes first, the decision may replace
 * the target, and the shot uses the result of both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Log.h"
#include "tests/core/support/AITestEntities.h"

namespace {

// The kinds differ so that a fired record reveals its slot: kind 4 comes from slot 2, kind 8 from
// slot 5.
constexpr int32_t SLOT_KINDS[6] = {2, 3, 4, 6, 7, 8};

class AIPilot : public CAITestBase {
 protected:
  void SetUp() override {
    CAITestBase::SetUp();
    // Configuration i: energy 100 + i, armor 50 + i, thrust 0.1 (i + 1), turn rate i + 1, and
    // six slots whose weapon records have distinct kinds.
    for (unsigned i = 0; i < CShipConfiguration::CONFIG_RECORDS; ++i) {
      CShipConfiguration::Config c;
      c.SetShipType(CShipConfiguration::ST_Medium);
      for (unsigned s = 0; s < 6; ++s) c.SetWeapon(s, SLOT_KINDS[s]);
      // Energy and armor differ per record and so show which one was applied: 107 and 57 mean
      // configuration 7.
      c.SetEnergy(static_cast<int32_t>(100 + i));
      c.SetArmor(static_cast<int32_t>(50 + i));
      c.SetThrust(0.1f * static_cast<float>(i + 1));
      c.SetTurnRate(static_cast<float>(i + 1));
      CShipConfiguration::SetConfigData(i, c);
    }
  }

  // A pilot at the origin; its attitude from the draws (0.5, 0.5 + ..) is then set as given.
  CAITestPilotShip* MakePilot(uint32_t target, float ax = 0.3f, float ay = 0.3f, float az = 0.3f) {
    CRandQueue rand;
    // Three draws of 50 give a zero attitude. The fourth picks a target and stays unused when the
    // world holds no other ship.
    rand.Push({50, 50, 50, 0});
    auto* p = new CAITestPilotShip(&world, target);
    // Assigned directly and not through SetAttitude, so the configuration remains the one chosen
    // by the constructor, whatever octant the new attitude lies in.
    p->m_Attitude = CUnitVector3(ax, ay, az);
    // The class must be named because the pilot has two members called m_Target, one for following
    // and one for shooting.
    p->CAIFollow::m_Target = target;  // whatever the constructor chose
    return p;
  }

  // Kinds of the recorded shots, in firing order.
  std::vector<int32_t> FiredKinds() const {
    std::vector<int32_t> kinds;
    for (const stFireCall& call : CEntityFactoryStub::s_FireCalls) kinds.push_back(call.m_Record.m_Kind);
    return kinds;
  }

  CGameWorld world;
};

// Each attitude draw d becomes (d - 50) / 100: 10 gives z = -0.4, 70 gives y = 0.2 and 40 gives x
// = -0.1. The fourth draw belongs to the choice of target, so the order of the calls decides what
// each value means.
TEST_F(AIPilot, ConstructionDrawsZYXThenChoosesATarget) {
  auto* a = new CAITestShip(&world, 1, 100, 0);
  auto* b = new CAITestShip(&world, 2, 200, 0);
  new CAITestShip(&world, 20, 300, 0);  // not a ship
  CRandQueue rand;
  rand.Push({10, 70, 40, 1});
  auto* pilot = new CAITestPilotShip(&world, a->GetId());
  EXPECT_EQ(rand.Drawn(), 4u);
  // z = -0.4, y = 0.2, x = -0.1 before normalising.
  const float n = std::sqrt(0.01f + 0.04f + 0.16f);
  EXPECT_NEAR(pilot->GetAttitude().GetX(), -0.1f / n, 1e-6f);
  EXPECT_NEAR(pilot->GetAttitude().GetY(), 0.2f / n, 1e-6f);
  EXPECT_NEAR(pilot->GetAttitude().GetZ(), -0.4f / n, 1e-6f);
  EXPECT_EQ(pilot->GetConfigId(), 7u);
  EXPECT_EQ(pilot->m_Energy, 107);
  EXPECT_EQ(pilot->m_MaxArmor, 57);
  // Candidates a, b: draw 1 picks b although the constructor was given a.
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), b->GetId());
  EXPECT_EQ(pilot->m_NextFireTime, 0u);
  EXPECT_EQ(pilot->m_PlacedId, 0u);
  EXPECT_EQ(pilot->m_BlockingWall, -1);
  EXPECT_EQ(pilot->m_Accuracy, 10);
}

// With nobody to choose from, the fourth draw does not happen, and the given id is kept even
// though no entity has it.
TEST_F(AIPilot, WithoutCandidatesKeepsTheGivenTarget) {
  CRandQueue rand;
  rand.Push({10, 70, 40});
  auto* pilot = new CAITestPilotShip(&world, 4242);
  EXPECT_EQ(rand.Drawn(), 3u);
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), 4242u);
}

// A zero attitude has no direction to normalise and must keep length 0. Zero parts still select a
// configuration, number 1. The first nudge of 0.001 on x then makes the length 1, and the two
// nudges after it tilt the result only slightly, so x stays above 0.99.
TEST_F(AIPilot, ThreeFiftiesGiveAZeroAttitudeWithoutNaN) {
  auto* target = new CAITestShip(&world, 1, 500, 0);
  CRandQueue rand;
  rand.Push({50, 50, 50, 0});
  auto* pilot = new CAITestPilotShip(&world, 0);
  const CUnitVector3& att = pilot->GetAttitude();
  EXPECT_EQ(att.GetLength(), 0.0f);
  EXPECT_EQ(pilot->GetConfigId(), 1u);
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), target->GetId());

  pilot->UpdateAttitude();  // x grows first, so the attitude points along x, then tilts
  EXPECT_TRUE(std::isfinite(att.GetX()) && std::isfinite(att.GetY()) && std::isfinite(att.GetZ()));
  EXPECT_NEAR(att.GetLength(), 1.0f, 1e-5f);
  EXPECT_GT(att.GetX(), 0.99f);
}

// Record 3 has thrust 0.1 * 4 = 0.4, and the afterburner gets twice that. Energy and armor are
// filled up to their new maximum. The reverse thrust is preset to show that SetConfig leaves it
// alone.
TEST_F(AIPilot, SetConfigAppliesTheRecord) {
  auto* pilot = MakePilot(0);
  pilot->m_ReverseThrust = 0.3f;
  pilot->SetConfig(3);
  EXPECT_EQ(pilot->GetConfigId(), 3u);
  EXPECT_FLOAT_EQ(pilot->m_Thrust, 0.4f);
  EXPECT_FLOAT_EQ(pilot->m_AfterburnerThrust, 0.8f);
  EXPECT_FLOAT_EQ(pilot->m_StrafeThrust, 0.3f);
  EXPECT_FLOAT_EQ(pilot->m_TurnRate, 4.0f);
  EXPECT_FLOAT_EQ(pilot->m_ReverseThrust, 0.3f);
  EXPECT_EQ(pilot->m_Energy, 103);
  EXPECT_EQ(pilot->m_MaxEnergy, 103);
  EXPECT_EQ(pilot->m_Armor, 53);
  EXPECT_EQ(pilot->m_MaxArmor, 53);
}

// The signs (+, -, -) select configuration 5. An energy of 105 shows that the record was applied
// too, not just its number stored.
TEST_F(AIPilot, SetAttitudeClearsTheTimerAndTakesTheOctant) {
  auto* pilot = MakePilot(0);
  pilot->m_NextFireTime = 999;
  pilot->SetAttitude(CUnitVector3(0.3f, -0.2f, -0.1f));
  EXPECT_EQ(pilot->m_NextFireTime, 0u);
  EXPECT_EQ(pilot->GetConfigId(), 5u);
  EXPECT_EQ(pilot->m_Energy, 105);
}

// The draw is taken modulo the number of candidates, here three: 3 gives index 0, and 32767 = 3 *
// 10922 + 1 gives index 1. Counting the mine or the pilot itself would shift these results.
TEST_F(AIPilot, ChooseTargetPicksAmongOtherShipsInListOrder) {
  auto* pilot = MakePilot(0);
  auto* a = new CAITestShip(&world, 1, 10, 0);
  new CAITestShip(&world, 8, 10, 0);  // a mine: not a candidate
  auto* b = new CAITestShip(&world, 2, 10, 0);
  auto* c = new CAITestShip(&world, 1, 10, 0);
  c->SetDead(true);  // dead ships stay candidates

  struct Case {
    int draw;
    uint32_t expected;
  } cases[] = {{0, a->GetId()}, {1, b->GetId()}, {2, c->GetId()}, {3, a->GetId()}, {32767, b->GetId()}};
  for (const Case& k : cases) {
    CRandQueue rand;
    rand.Push({k.draw});
    pilot->ChooseTarget();
    EXPECT_EQ(pilot->CAIFollow::GetTarget(), k.expected) << k.draw;
    // An empty queue shows that the choice used its one value.
    EXPECT_EQ(rand.Left(), 0u);
  }
}

// No draw is made when there are no candidates, so the queue is left empty on purpose.
TEST_F(AIPilot, ChooseTargetNeverPicksItselfAndKeepsAStaleId) {
  auto* pilot = MakePilot(0);
  pilot->CAIFollow::SetTarget(777);
  CRandQueue rand;
  pilot->ChooseTarget();  // only the pilot itself is a ship
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), 777u);
  EXPECT_EQ(rand.Drawn(), 0u);
}

TEST_F(AIPilot, UpdateAttitudeNudgesXThenZThenY) {
  auto* target = new CAITestShip(&world, 1, 500, 0);
  auto* pilot = MakePilot(target->GetId(), 0.6f, 0.3f, 0.2f);

  // The expected value goes through the same Add calls in the same order, since each one works on
  // the result of the one before.
  CUnitVector3 expected = pilot->GetAttitude();
  expected.Add(0.001f, 0, 0);
  expected.Add(0, 0, 0.001f);
  expected.Add(0, -0.001f, 0);
  CRandQueue rand;
  pilot->UpdateAttitude();
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetX(), expected.GetX());
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetY(), expected.GetY());
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetZ(), expected.GetZ());
  EXPECT_EQ(rand.Drawn(), 0u);  // x above 0.5: no switch

  // A dead target costs x, a contact costs z.
  target->SetDead(true);
  pilot->m_Contacts.push_back(target->GetId());
  // Starts again from the current attitude because the second update builds on the first. The
  // penalties of 0.2 replace the gains on x and z, while y gets its usual nudge.
  expected = pilot->GetAttitude();
  expected.Add(-0.2f, 0, 0);
  expected.Add(0, 0, -0.2f);
  expected.Add(0, -0.001f, 0);
  pilot->UpdateAttitude();
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetX(), expected.GetX());
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetY(), expected.GetY());
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetZ(), expected.GetZ());
}

// With a live target, this attitude would lead to a random draw for a switch. Without one the
// update ends before any nudge, so the values must match exactly.
TEST_F(AIPilot, UpdateAttitudeWithoutTargetChangesNothing) {
  auto* target = new CAITestShip(&world, 1, 500, 0);
  auto* pilot = MakePilot(target->GetId(), 0.0f, -1.0f, 0.0f);
  delete target;
  CRandQueue rand;
  pilot->UpdateAttitude();
  EXPECT_EQ(pilot->GetAttitude().GetY(), -1.0f);
  EXPECT_EQ(pilot->GetAttitude().GetX(), 0.0f);
  EXPECT_EQ(rand.Drawn(), 0u);
}

TEST_F(AIPilot, StronglyNegativeYSwitchesTargetsAtRandom) {
  auto* target = new CAITestShip(&world, 1, 500, 0);
  auto* other = new CAITestShip(&world, 1, 600, 0);
  // After the nudges the attitude is about (0.001, -1, 0.001): share of y 99.
  {
    auto* pilot = MakePilot(target->GetId(), 0.0f, -1.0f, 0.0f);
    CRandQueue rand;
    // The draw must be below the share to cause a switch. 99 is not below 99, so the target stays
    // and no second value is drawn.
    rand.Push({99});
    pilot->UpdateAttitude();
    EXPECT_EQ(pilot->GetAttitude().GetShareY(), 99);
    EXPECT_EQ(rand.Drawn(), 1u);
    EXPECT_EQ(pilot->CAIFollow::GetTarget(), target->GetId());
  }
  {
    // The first pilot is still in the world and therefore a candidate for this one. It comes after
    // both ships in the list, so index 1 is still the other ship.
    auto* pilot = MakePilot(target->GetId(), 0.0f, -1.0f, 0.0f);
    CRandQueue rand;
    rand.Push({98, 1});  // 98 < 99: choose, then candidate 1 of (target, other, first pilot)
    pilot->UpdateAttitude();
    EXPECT_EQ(rand.Drawn(), 2u);
    EXPECT_EQ(pilot->CAIFollow::GetTarget(), other->GetId());
  }
}

// Decide: which of choosing, dodging and navigating ran, told apart by their effects. The pilot
// heads along +x toward the target; its attitude y > 0 makes a dodge turn left, navigating (no
// walls: following) turns right and thrusts, choosing draws a random value.
struct DecideCase {
  const char* name;
  float distance;
  bool choose, dodge, navigate;
};

// Beyond 1000 units the pilot chooses, up to and including 1000 it navigates, and the change to
// dodging lies between 142 and 141. There is only one other ship, so choosing picks the same
// target again and can be seen only by its draw.
TEST_F(AIPilot, DecideByDistance) {
  const DecideCase cases[] = {
      {"1001 units", 1001, true, false, false},  {"1000 units", 1000, false, false, true},
      {"142 units", 142, false, false, true},    {"141 units", 141, false, true, false},
      {"100 units", 100, false, true, false},
  };
  for (const DecideCase& c : cases) {
    CGameWorld w;
    auto* target = new CAITestShip(&w, 1, c.distance, 0);
    CRandQueue construction;
    construction.Push({50, 80, 50, 0});  // attitude (0, 0.3, 0): y > 0
    auto* pilot = new CAITestPilotShip(&w, target->GetId());
    // A second queue, made after the pilot, so that its count covers only the draws of Decide.
    CRandQueue rand;
    rand.Push({0});
    pilot->Decide();
    EXPECT_EQ(rand.Drawn(), c.choose ? 1u : 0u) << c.name;
    EXPECT_EQ(pilot->m_TurnLeft, c.dodge ? 1 : 0) << c.name;
    EXPECT_EQ(pilot->m_TurnRight, c.navigate ? 1 : 0) << c.name;
    EXPECT_EQ(pilot->m_Forward, c.navigate ? 1 : 0) << c.name;
  }
}

// No entity has the id 999, so Decide chooses a target first. It then dodges without measuring the
// new distance: 5000 units would otherwise rule out a dodge.
TEST_F(AIPilot, DecideWithoutTargetChoosesAndDodges) {
  auto* pilot = MakePilot(0, 0.0f, 0.3f, 0.0f);
  auto* ship = new CAITestShip(&world, 1, 5000, 0);
  pilot->CAIFollow::SetTarget(999);
  CRandQueue rand;
  rand.Push({0});
  pilot->Decide();
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), ship->GetId());
  EXPECT_EQ(pilot->m_TurnLeft, 1);  // dodged in this tick although the new target is far away
}

// The sign of y sets the turn: above 0 is left, 0 and below is right. Strafing to the same side is
// added only for a strong y: 0.9 strafes, 0.5 does not.
TEST_F(AIPilot, DodgeByAttitudeY) {
  struct Case {
    float y;
    uint8_t strafeRight, strafeLeft, turnRight, turnLeft;
  } cases[] = {
      {-0.9f, 1, 0, 1, 0}, {-0.5f, 0, 0, 1, 0}, {0.0f, 0, 0, 1, 0},
      {0.2f, 0, 0, 0, 1},  {0.5f, 0, 0, 0, 1},  {0.9f, 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    CGameWorld w;
    CRandQueue construction;
    // Three values are enough because this world has no other ship to choose.
    construction.Push({50, 50, 50});
    auto* pilot = new CAITestPilotShip(&w, 0);
    // Fills the vector up to length 1, so normalising leaves y as listed: for 0.9 the rest is
    // about 0.436.
    const float rest = std::sqrt(1.0f - c.y * c.y);
    pilot->m_Attitude = CUnitVector3(rest, c.y, 0.0f);
    pilot->Dodge();
    EXPECT_EQ(pilot->m_StrafeRight, c.strafeRight) << c.y;
    EXPECT_EQ(pilot->m_StrafeLeft, c.strafeLeft) << c.y;
    EXPECT_EQ(pilot->m_TurnRight, c.turnRight) << c.y;
    EXPECT_EQ(pilot->m_TurnLeft, c.turnLeft) << c.y;
  }
}

// A y of 1 asks for a strafe to the left. The right flag set earlier is kept, so both are set
// afterwards.
TEST_F(AIPilot, DodgeNeverClearsAStrafeFlag) {
  auto* pilot = MakePilot(0, 0.0f, 1.0f, 0.0f);
  pilot->m_StrafeRight = 1;
  pilot->Dodge();
  EXPECT_EQ(pilot->m_StrafeRight, 1);
  EXPECT_EQ(pilot->m_StrafeLeft, 1);
}

class AIPilotNavigate : public AIPilot {
 protected:
  void SetUp() override {
    AIPilot::SetUp();
    // At 1000 units along x, a wall at x = 300 is met at 0.3 of the way, which makes the numbers
    // in these tests easy to read.
    target = new CAITestShip(&world, 1, 1000, 0);
    pilot = MakePilot(target->GetId());
  }
  // Walls are numbered from 0 in the order they are added; m_BlockingWall refers to that number.
  void AddWall(float x1, float y1, float x2, float y2) { world.GetMap().AddWall(stWallSegment{x1, y1, x2, y2}); }
  CAITestShip* target = nullptr;
  CAITestPilotShip* pilot = nullptr;
};

// Each wall fails for a different reason, so none blocks or is printed. The pilot then follows:
// the target straight ahead counts as right, hence a right turn with thrust.
TEST_F(AIPilotNavigate, NoWallInTheWayFollows) {
  AddWall(700, -100, 700, 100);   // met at 0.7: beyond the first 0.6 of the way
  AddWall(500, 10, 500, 100);     // its line is crossed outside the segment
  AddWall(100, 0, 900, 0);        // along the way
  AddWall(100, 50, 900, 50);      // parallel to the way
  AddWall(-300, -100, -300, 100); // behind the pilot
  AddWall(300, 300, 300, 300);    // zero length
  CLogCapture log;
  pilot->Navigate();
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(pilot->m_BlockingWall, -1);
  EXPECT_EQ(pilot->m_TurnRight, 1);
  EXPECT_EQ(pilot->m_Forward, 1);
}

// Walls are tested in the order added. 0.55 is below the limit of 0.6 and is printed, 0.3 is
// nearer and is printed too, and 0.4 is not nearer than 0.3 and stays silent. The result is wall
// 1.
TEST_F(AIPilotNavigate, NearestWallBlocksAndEachNearerOneIsPrinted) {
  AddWall(550, -100, 550, 100);
  AddWall(300, -100, 300, 100);
  AddWall(400, -100, 400, 100);
  CLogCapture log;
  pilot->m_Velocity = CVector(5, 0);  // slow along the (vertical) wall: thrust
  pilot->Navigate();
  EXPECT_EQ(log.Text(), "timeslice: 0.55timeslice: 0.3");
  EXPECT_EQ(pilot->m_BlockingWall, 1);
  EXPECT_EQ(pilot->m_Forward, 1);
  // Following would have set the right turn, so a 0 here shows that avoiding the wall took its
  // place.
  EXPECT_EQ(pilot->m_TurnRight, 0);
  EXPECT_EQ(pilot->m_TurnLeft, 0);
}

// Only the part of the velocity along the wall counts, which is vy for this vertical one. At 3 the
// pilot thrusts; at 5 it turns instead, right when moving toward +y and left toward -y.
TEST_F(AIPilotNavigate, AvoidWallTurnsAwayWhenFastAlongIt) {
  struct Case {
    float vx, vy;
    uint8_t forward, right, left;
  } cases[] = {
      {5, 3, 1, 0, 0},  // 3 along the wall counts as slow
      {0, 5, 0, 1, 0},
      {0, -5, 0, 0, 1},
  };
  AddWall(500, -100, 500, 100);
  for (const auto& c : cases) {
    // The same pilot serves all cases, so flags set by the one before must be cleared.
    pilot->m_Forward = pilot->m_TurnRight = pilot->m_TurnLeft = 0;
    pilot->m_Velocity = CVector(c.vx, c.vy);
    CLogCapture log;
    pilot->Navigate();
    EXPECT_EQ(pilot->m_BlockingWall, 0);
    EXPECT_EQ(pilot->m_Forward, c.forward) << c.vx << "," << c.vy;
    EXPECT_EQ(pilot->m_TurnRight, c.right) << c.vx << "," << c.vy;
    EXPECT_EQ(pilot->m_TurnLeft, c.left) << c.vx << "," << c.vy;
  }
}

// The old wall number is preset to show that it is reset to -1. A new target is chosen with one
// draw, but the pilot does not steer toward it in the same call, so the thrust stays off.
TEST_F(AIPilotNavigate, MissingTargetChoosesAndStops) {
  AddWall(500, -100, 500, 100);
  pilot->m_BlockingWall = 0;
  pilot->CAIFollow::SetTarget(999);
  CRandQueue rand;
  rand.Push({0});
  pilot->Navigate();
  EXPECT_EQ(pilot->m_BlockingWall, -1);
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), target->GetId());
  EXPECT_EQ(pilot->m_Forward, 0);
}

// A plain follower lights the afterburner for a target ahead beyond 300 units. The pilot does not,
// even at 900, and it also leaves a lit one on when the target is behind.
TEST_F(AIPilot, FollowNeverTouchesTheAfterburner) {
  auto* target = new CAITestShip(&world, 1, 900, 0);
  auto* pilot = MakePilot(target->GetId());
  pilot->m_Afterburner = 0;
  pilot->Follow();
  EXPECT_EQ(pilot->m_Forward, 1);
  EXPECT_EQ(pilot->m_Afterburner, 0);
  target->m_Position = {-900, 10};
  pilot->m_Afterburner = 1;
  pilot->Follow();
  EXPECT_EQ(pilot->m_Forward, 0);
  EXPECT_EQ(pilot->m_Afterburner, 1);
}

// Shoot: own velocity (1, 0), target velocity (0, 1), the target at (h, 50): then the paths
// cross after exactly h ticks.
struct ShootCase {
  const char* name;
  float h;
  float ax, ay, az;
  int32_t kind;  // 0 = nothing fired
};

// The crossing time t picks a pair of slots and one attitude part picks between them. For 0 < t <
// 3, z >= 0 fires slot 0, otherwise slot 1. For -5 < t < 0, y < 0 fires slot 2, otherwise slot 3.
// For 3 < t < 6, x > 0 fires slot 4, otherwise slot 5. The limits themselves fire nothing.
TEST_F(AIPilot, ShootChoosesTheSlotByCrossingTime) {
  const ShootCase cases[] = {
      {"soon, z >= 0", 2, 0.3f, 0.3f, 0.1f, 2},   {"soon, z < 0", 2, 0.3f, 0.3f, -0.1f, 3},
      {"soon, z = 0", 0.5f, 0.3f, 0.3f, 0.0f, 2}, {"past, y < 0", -2, 0.3f, -0.3f, 0.3f, 4},
      {"past, y >= 0", -4.9f, 0.3f, 0.0f, 0.3f, 6}, {"later, x <= 0", 4, 0.0f, 0.3f, 0.3f, 8},
      {"later, x > 0", 5.9f, 0.3f, 0.3f, 0.3f, 7}, {"now", 0, 0.3f, 0.3f, 0.3f, 0},
      {"exactly 3", 3, 0.3f, 0.3f, 0.3f, 0},        {"exactly 6", 6, 0.3f, 0.3f, 0.3f, 0},
      {"exactly -5", -5, 0.3f, 0.3f, 0.3f, 0},      {"far", 10, 0.3f, 0.3f, 0.3f, 0},
  };
  for (const ShootCase& c : cases) {
    CGameWorld w;
    // The list of fire calls is static; without the reset, later cases would also count earlier
    // shots.
    CEntityFactoryStub::Reset();
    auto* target = new CAITestShip(&w, 1, c.h, 50);
    target->m_Velocity = CVector(0, 1);
    CRandQueue construction;
    construction.Push({50, 50, 50, 0});
    auto* pilot = new CAITestPilotShip(&w, target->GetId());
    pilot->m_Attitude = CUnitVector3(c.ax, c.ay, c.az);
    pilot->m_Velocity = CVector(1, 0);
    pilot->Shoot();
    // The follow target is handed to the shooting part even when nothing is fired.
    EXPECT_EQ(pilot->CAIShoot::m_Target, target->GetId()) << c.name;
    if (c.kind == 0) {
      EXPECT_TRUE(CEntityFactoryStub::s_FireCalls.empty()) << c.name;
    } else {
      ASSERT_EQ(CEntityFactoryStub::s_FireCalls.size(), 1u) << c.name;
      EXPECT_EQ(CEntityFactoryStub::s_FireCalls[0].m_Record.m_Kind, c.kind) << c.name;
      EXPECT_EQ(CEntityFactoryStub::s_FireCalls[0].m_Ship, static_cast<CGameEntity*>(pilot)) << c.name;
    }
  }
}

// Each primary shot lowers z by 0.025, and a negative z selects the secondary slot, so repeated
// primary shots push the pilot toward its other weapon.
TEST_F(AIPilot, PrimaryShotNudgesZDown) {
  auto* target = new CAITestShip(&world, 1, 2, 50);
  target->m_Velocity = CVector(0, 1);
  auto* pilot = MakePilot(target->GetId(), 0.3f, 0.3f, 0.1f);
  pilot->m_Velocity = CVector(1, 0);
  CUnitVector3 expected = pilot->GetAttitude();
  expected.Add(0, 0, -0.025f);
  pilot->Shoot();
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetZ(), expected.GetZ());
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetX(), expected.GetX());

  // The secondary shot leaves the attitude alone.
  pilot->m_Attitude = CUnitVector3(0.3f, 0.3f, -0.1f);
  const float z = pilot->GetAttitude().GetZ();
  pilot->Shoot();
  EXPECT_EQ(pilot->GetAttitude().GetZ(), z);
  EXPECT_EQ(FiredKinds(), (std::vector<int32_t>{2, 3}));
}

TEST_F(AIPilot, ShootWithoutCrossingOrTargetDoesNothing) {
  auto* target = new CAITestShip(&world, 1, 2, 50);
  auto* pilot = MakePilot(target->GetId());
  // Parallel paths, a pilot at rest, a target at rest: the divisor is 0.
  const CVector pairs[][2] = {{CVector(1, 0), CVector(2, 0)}, {CVector(0, 0), CVector(0, 1)}, {CVector(1, 0), CVector(0, 0)}};
  for (const auto& pair : pairs) {
    pilot->m_Velocity = pair[0];
    target->m_Velocity = pair[1];
    pilot->Shoot();
  }
  const uint32_t id = target->GetId();
  delete target;
  // Sets the id of the deleted ship again, so the lookup itself has to fail.
  pilot->CAIFollow::SetTarget(id);
  pilot->Shoot();
  EXPECT_TRUE(CEntityFactoryStub::s_FireCalls.empty());
}

TEST_F(AIPilot, FireHandsItsOwnTimerAndDeviceToTheWeaponRoutine) {
  auto* pilot = MakePilot(0);
  pilot->m_NextFireTime = 5;
  pilot->m_PlacedId = 6;
  uint32_t seenTimer = 0, seenPlaced = 0;
  // The callback gets references to the pilot's own fields. The values it writes must appear in
  // the pilot afterwards, which would not happen if Fire passed copies.
  CEntityFactoryStub::s_OnFire = [&](uint32_t& next, uint32_t& placed) {
    seenTimer = next;
    seenPlaced = placed;
    next = 1234;
    placed = 77;
  };
  pilot->Fire(CShipConfiguration::GetWeaponDataS(11));
  ASSERT_EQ(CEntityFactoryStub::s_FireCalls.size(), 1u);
  EXPECT_EQ(CEntityFactoryStub::s_FireCalls[0].m_Record.m_Kind, 11);
  EXPECT_EQ(seenTimer, 5u);
  EXPECT_EQ(seenPlaced, 6u);
  EXPECT_EQ(pilot->m_NextFireTime, 1234u);
  EXPECT_EQ(pilot->m_PlacedId, 77u);
  // A null record is ignored: the number of calls stays 1.
  pilot->Fire(nullptr);
  EXPECT_EQ(CEntityFactoryStub::s_FireCalls.size(), 1u);
}

// At about 400 units the decision is to navigate, and y = 1 puts the target just to the right. The
// crossing time is 400 / 200 = 2 and z is positive, so slot 0 fires.
TEST_F(AIPilot, ThinkUpdatesDecidesAndShoots) {
  auto* target = new CAITestShip(&world, 1, 400, 1);
  target->m_Velocity = CVector(0, 1);
  auto* pilot = MakePilot(target->GetId(), 0.6f, 0.3f, 0.2f);
  pilot->m_Velocity = CVector(200, 0);  // crosses the target's line in 2 ticks
  CUnitVector3 expected = pilot->GetAttitude();
  expected.Add(0.001f, 0, 0);
  expected.Add(0, 0, 0.001f);
  expected.Add(0, -0.001f, 0);
  // The cost of the primary shot comes last, after the three nudges, because Think updates the
  // attitude before it shoots.
  expected.Add(0, 0, -0.025f);
  static_cast<IThink*>(pilot)->Think();
  EXPECT_FLOAT_EQ(pilot->GetAttitude().GetZ(), expected.GetZ());
  EXPECT_EQ(pilot->m_TurnRight, 1);  // navigated toward the target
  EXPECT_EQ(pilot->m_Forward, 1);
  EXPECT_EQ(FiredKinds(), (std::vector<int32_t>{2}));
}

// The old target moves parallel to the pilot and could not cause a shot. One shot therefore shows
// that the shooting part got the newly chosen target within the same Think.
TEST_F(AIPilot, ThinkShootsAtTheTargetItDecidedOn) {
  auto* far = new CAITestShip(&world, 1, 5000, 0);
  far->m_Velocity = CVector(1, 0);  // parallel to the pilot: never crossed
  auto* near = new CAITestShip(&world, 1, 400, 1);
  near->m_Velocity = CVector(0, 1);  // crossed in 2 ticks
  // The large x prevents a random switch during the attitude update, so the single queued value is
  // left for the decision.
  auto* pilot = MakePilot(far->GetId(), 0.6f, 0.3f, 0.2f);
  pilot->m_Velocity = CVector(200, 0);
  CRandQueue rand;
  rand.Push({1});  // beyond 1000 units: the decision picks candidate 1, the near ship
  static_cast<IThink*>(pilot)->Think();
  EXPECT_EQ(pilot->CAIFollow::GetTarget(), near->GetId());
  EXPECT_EQ(pilot->CAIShoot::m_Target, near->GetId());
  EXPECT_EQ(FiredKinds(), (std::vector<int32_t>{2}));
}

// The ship combines several behaviours, yet it must be entered once in each list, or it would
// think or move more than once per tick.
TEST_F(AIPilot, PartsOfTheComposedShip) {
  auto* pilot = MakePilot(0);
  CGameEntity* entity = pilot;
  EXPECT_EQ(entity->GetMotion(), static_cast<IMotion*>(static_cast<CMotionNormal*>(pilot)));
  EXPECT_NE(entity->GetCollision(), nullptr);
  EXPECT_NE(entity->GetNet(), nullptr);
  EXPECT_EQ(world.GetThinkList().CountEntries(), 1u);
  EXPECT_EQ(world.GetMotionList().CountEntries(), 1u);
}

}  // namespace
