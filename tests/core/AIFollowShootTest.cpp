/*
 * Tests the steering and the shooting behaviour separately, each with a small test entity in a
 * game world. The steering tests place a target, run one step and read the control flags. The
 * shooting tests count the photons made by the entity factory stub and move a fake clock to probe
 * the delay between shots. The stub's counters and the shot timer are static, so a test that runs
 * several cases has to reset both between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/support/AITestEntities.h"

namespace {

class AIFollow : public CAITestBase {
 protected:
  // A follower at the origin heading along +x, and a target at the given place.
  CAITestFollower* Make(float tx, float ty) {
    target = new CAITestShip(&world, 1, tx, ty);
    follower = new CAITestFollower(&world, target->GetId());
    return follower;
  }
  CGameWorld world;
  CAITestShip* target = nullptr;
  CAITestFollower* follower = nullptr;
};

TEST_F(AIFollow, ConstructedWithTargetAndFullAccuracy) {
  Make(100, 0);
  EXPECT_EQ(follower->m_Accuracy, 10);
  EXPECT_EQ(follower->GetTarget(), target->GetId());
  follower->SetTarget(42);
  EXPECT_EQ(follower->GetTarget(), 42u);
  // The motion part is the follower itself seen through its CMotionNormal base, not a separate
  // object.
  EXPECT_EQ(follower->GetMotion(), static_cast<IMotion*>(static_cast<CMotionNormal*>(follower)));
}

struct FollowCase {
  const char* name;
  float tx, ty;
  uint8_t right, left, forward, afterburner;
};

// Heading along +x, a target at positive y lies to the right: (400, 100) turns right and (400,
// -100) turns left. Thrust needs the target roughly ahead, so abeam and behind give none. The
// afterburner also needs more than 300 units; exactly 300 is not enough.
TEST_F(AIFollow, SteersTowardTheTarget) {
  const FollowCase cases[] = {
      // Straight ahead: the cross product is 0, which counts as right.
      {"ahead far", 400, 0, 1, 0, 1, 1},
      {"ahead near", 250, 0, 1, 0, 1, 0},
      {"ahead exactly 300", 300, 0, 1, 0, 1, 0},
      {"right ahead", 400, 100, 1, 0, 1, 1},
      {"left ahead", 400, -100, 0, 1, 1, 1},
      {"left abeam", 0, -400, 0, 1, 0, 0},
      {"behind right", -400, 10, 1, 0, 0, 0},
  };
  for (const FollowCase& c : cases) {
    // A fresh world and follower for each case, so no flag carries over from the case before.
    CGameWorld w;
    auto* t = new CAITestShip(&w, 1, c.tx, c.ty);
    auto* f = new CAITestFollower(&w, t->GetId());
    f->Think();
    EXPECT_EQ(f->m_TurnRight, c.right) << c.name;
    EXPECT_EQ(f->m_TurnLeft, c.left) << c.name;
    EXPECT_EQ(f->m_Forward, c.forward) << c.name;
    EXPECT_EQ(f->m_Afterburner, c.afterburner) << c.name;
  }
}

// The target is about 403 units away but behind. Follow clears the thrust flag in that case and
// leaves the afterburner as it was.
TEST_F(AIFollow, TurningAwayKeepsTheAfterburner) {
  Make(-400, 50);
  follower->m_Afterburner = 1;
  follower->m_Forward = 1;
  follower->Follow();
  EXPECT_EQ(follower->m_Forward, 0);
  EXPECT_EQ(follower->m_Afterburner, 1);
}

TEST_F(AIFollow, AccuracyDeadZoneKeepsFlags) {
  // Accuracy 5: a dead zone of 5 degrees. A target 3 degrees off changes nothing.
  const float off3 = 3.0f * 3.14159265f / 180.0f;
  // Both positions lie 400 units away, so only the angle differs between the two halves. The
  // target is on the left, while the flags are preset to a right turn without thrust: steering
  // inside the dead zone would show up in all three.
  Make(400 * std::cos(off3), -400 * std::sin(off3));
  follower->m_Accuracy = 5;
  follower->m_TurnRight = 1;
  follower->m_Forward = 0;
  follower->Follow();
  EXPECT_EQ(follower->m_TurnRight, 1);
  EXPECT_EQ(follower->m_TurnLeft, 0);
  EXPECT_EQ(follower->m_Forward, 0);

  // 8 degrees off is outside the zone: turn left and thrust.
  const float off8 = 8.0f * 3.14159265f / 180.0f;
  target->m_Position = {400 * std::cos(off8), -400 * std::sin(off8)};
  follower->Follow();
  EXPECT_EQ(follower->m_TurnLeft, 1);
  EXPECT_EQ(follower->m_TurnRight, 0);
  EXPECT_EQ(follower->m_Forward, 1);
}

// With a heading along +x this target would be abeam and get no thrust, so the expected flags
// depend on m_Angle being used.
TEST_F(AIFollow, UsesTheHeading) {
  Make(0, 400);
  follower->m_Angle = 3.14159265f / 2.0f;  // heading +y, the target straight ahead
  follower->Follow();
  EXPECT_EQ(follower->m_Forward, 1);
  EXPECT_EQ(follower->m_Afterburner, 1);
}

// Covers an id whose entity is gone and the id 0. The left turn is set beforehand to show that
// existing flags are kept, not cleared.
TEST_F(AIFollow, MissingTargetChangesNothing) {
  Make(400, 0);
  const uint32_t id = target->GetId();
  delete target;
  follower->SetTarget(id);
  follower->m_TurnLeft = 1;
  follower->Follow();
  EXPECT_EQ(follower->m_TurnLeft, 1);
  EXPECT_EQ(follower->m_TurnRight, 0);
  EXPECT_EQ(follower->m_Forward, 0);
  follower->SetTarget(0);
  follower->Follow();
  EXPECT_EQ(follower->m_TurnLeft, 1);
}

// The offset is (0, 0), so the cross product is 0 and counts as right. Thrust is set beforehand to
// show that it gets cleared.
TEST_F(AIFollow, TargetOnTopOfUsGivesNoNaN) {
  Make(0, 0);
  follower->m_Forward = 1;
  follower->Follow();
  EXPECT_EQ(follower->m_TurnRight, 1);
  EXPECT_EQ(follower->m_Forward, 0);  // no direction, no thrust
}

class AIShoot : public CAITestBase {
 protected:
  // A shooter at the origin moving along +x with the target ahead on its path.
  void SetUp() override {
    CAITestBase::SetUp();
    target = new CAITestShip(&world, 1, 200, 0);
    target->SetWidth(32);  // radius 16
    shooter = new CAITestShooter(&world, target->GetId());
    shooter->m_Velocity = CVector(5, 0);
  }
  CGameWorld world;
  CAITestShip* target = nullptr;
  CAITestShooter* shooter = nullptr;
};

// The shooter moves along +x but faces +y. Aiming goes by the motion, which leads to the target,
// while the photon is moved 20 units along its own velocity: y goes from 20 to 40 and x stays 10.
TEST_F(AIShoot, FiresAPhotonAheadOfItself) {
  shooter->m_Position = {10, 20};
  target->m_Position = {210, 20};
  shooter->m_Angle = 3.14159265f / 2.0f;  // the stub's photon flies along the heading
  shooter->Think();
  ASSERT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);
  CGameEntity* photon = CEntityFactoryStub::s_LastPhoton;
  EXPECT_EQ(photon->GetOwnerId(), shooter->GetId());
  EXPECT_NEAR(photon->m_Position.x, 10.0f, 1e-4f);
  EXPECT_NEAR(photon->m_Position.y, 40.0f, 1e-4f);  // 20 units along the photon's velocity
  // Despite its name, the timer holds the time of the last shot, not the time the next one is
  // allowed.
  EXPECT_EQ(CAIShoot::s_NextShot, GetTickCount());
}

// A photon at speed 0 has no direction to be moved along, so it must stay exactly on the shooter.
TEST_F(AIShoot, PhotonWithoutVelocityStartsAtTheShooter) {
  CEntityFactoryStub::s_PhotonSpeed = 0.0f;
  shooter->m_Position = {7, 9};
  target->m_Position = {207, 9};
  shooter->Shoot();
  ASSERT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);
  EXPECT_EQ(CEntityFactoryStub::s_LastPhoton->m_Position.x, 7.0f);
  EXPECT_EQ(CEntityFactoryStub::s_LastPhoton->m_Position.y, 9.0f);
}

struct AimCase {
  const char* name;
  float tx, ty;      // target position, shooter at the origin
  float vx, vy;      // shooter velocity
  float tvx, tvy;    // target velocity
  bool fires;
};

// The ray follows the shooter's velocity minus the target's: (0, 0) - (-5, 0) = (5, 0) also leads
// to the target. Equal velocities leave no ray and no shot. With a radius of 16, an offset of 15
// still fires and 17 does not.
TEST_F(AIShoot, FiresOnlyAlongTheRelativeMotion) {
  const AimCase cases[] = {
      {"on the ray", 200, 0, 5, 0, 0, 0, true},
      {"within the radius", 200, 15, 5, 0, 0, 0, true},
      {"beside the ray", 200, 17, 5, 0, 0, 0, false},
      {"behind", -200, 0, 5, 0, 0, 0, false},
      {"target runs into our path", 200, 0, 0, 0, -5, 0, true},
      {"same velocity", 200, 0, 5, 0, 5, 0, false},
      {"both at rest", 200, 0, 0, 0, 0, 0, false},
  };
  for (const AimCase& c : cases) {
    // The clock stands still in this loop, so without this reset the first shot would block the
    // later ones.
    CAIShoot::ResetSharedTimer();
    CEntityFactoryStub::Reset();
    target->m_Position = {c.tx, c.ty};
    target->m_Velocity = CVector(c.tvx, c.tvy);
    shooter->m_Velocity = CVector(c.vx, c.vy);
    shooter->Shoot();
    EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, c.fires ? 1u : 0u) << c.name;
  }
}

// The shooter could hit this target if it still existed, so the missing entity alone stops the
// shot. The id 0 is handled the same way.
TEST_F(AIShoot, MissingTargetDoesNothing) {
  const uint32_t id = target->GetId();
  delete target;
  shooter->SetTarget(id);
  shooter->Shoot();
  shooter->SetTarget(0);
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 0u);
}

TEST_F(AIShoot, AllShootersShareOneTimer) {
  auto* second = new CAITestShooter(&world, target->GetId());
  second->m_Velocity = CVector(5, 0);
  // An offset of 5 is within the radius of 16, so the timer is the only reason for a refusal
  // below.
  second->m_Position = {0, 5};

  const uint32_t first = GetTickCount();
  shooter->Shoot();  // the first check of the process fires at once
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);

  AdvanceFakeTickCount(100);
  second->Shoot();
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);

  // At 249 ms the shot is refused and at 250 ms it is allowed. The refused attempts do not restart
  // the wait, or the shot at 250 would fail too.
  SetFakeTickCount(first + 249);
  second->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);

  SetFakeTickCount(first + 250);
  second->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 2u);
  // The other shooter has just fired, so this one has to wait as well, until 500.
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 2u);

  SetFakeTickCount(first + 500);
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 3u);
}

TEST_F(AIShoot, TimerSurvivesTheClockWrap) {
  SetFakeTickCount(0xFFFFFF00u);
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);
  SetFakeTickCount(0xFFFFFF00u + 200);  // past the wrap, only 200 ms later
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);
  SetFakeTickCount(0xFFFFFF00u + 250);
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 2u);
}

// The second attempt comes 10 ms after the first, far inside the 250 ms wait. It fires only
// because the refused one left the timer alone.
TEST_F(AIShoot, AShotRefusedByGeometryDoesNotStartTheTimer) {
  target->m_Position = {-200, 0};
  shooter->Shoot();
  AdvanceFakeTickCount(10);
  target->m_Position = {200, 0};
  shooter->Shoot();
  EXPECT_EQ(CEntityFactoryStub::s_PhotonsCreated, 1u);
}

}  // namespace
