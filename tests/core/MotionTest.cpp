/*
 * Pins down how Move turns an entity's flags and rates into velocity, heading and position, one
 * tick for each Move(1.0f). The tests write the inputs straight into the entity's fields and read
 * the results from the same object. The expected numbers depend on the order within a tick: the
 * afterburner pushes before drag, forward thrust comes after drag, the position then moves by the
 * new velocity, and turning follows thrust. A change to that order shifts the expected values even
 * if every rate stays the same.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    m_World.GetMap().Create(150, 150);
    // The world deletes its registered entities when it is destroyed, so no test deletes the ship.
    m_Ship = new CTestEntity(&m_World);
    PlaceAt(m_Ship, 1000.0f, 1000.0f);
  }
  // Declared before the world and so destroyed after it: the capture is still active while the
  // world deletes its entities.
  CLogCapture m_Log;
  CGameWorld m_World;
  CTestEntity* m_Ship = nullptr;
};

TEST_F(Motion, ThrustAndAfterburnerApproachTheirTopSpeeds) {
  // Top speeds are where thrust and the 4% drag balance. Forward: v = 0.96v + 0.6 gives 0.6 / 0.04
  // = 15. Afterburner: v = 0.96(v + 1) gives 0.96 / 0.04 = 24. With both flags set the result is
  // still 24, because the afterburner switches forward thrust off.
  const struct {
    const char* name;
    bool forward, afterburner;
    int ticks;
    float speed;
  } rows[] = {
      {"forward one tick", true, false, 1, 0.6f},
      {"forward two ticks", true, false, 2, 0.6f * 0.96f + 0.6f},
      {"forward long", true, false, 600, 15.0f},
      {"afterburner one tick (drag acts after it)", false, true, 1, 0.96f},
      {"afterburner two ticks", false, true, 2, 0.96f * (0.96f + 1.0f)},
      {"afterburner long", false, true, 600, 24.0f},
      {"afterburner with forward", true, true, 600, 24.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_Ship->m_Velocity.Clear();
    m_Ship->m_Angle = 0.0f;
    m_Ship->m_Forward = row.forward;
    m_Ship->m_Afterburner = row.afterburner;
    for (int i = 0; i < row.ticks; ++i) {
      // Move clears this flag while the afterburner is on, so it is set again for each tick;
      // otherwise only the first tick would test the combination.
      m_Ship->m_Forward = row.forward;
      m_Ship->Move(1.0f);
    }
    EXPECT_NEAR(m_Ship->m_Velocity.Length(), row.speed, 1e-3f);
    EXPECT_NEAR(m_Ship->m_Velocity.GetY(), 0.0f, 1e-6f);
    if (row.afterburner) {
      EXPECT_FALSE(m_Ship->m_Forward);
    }
  }
}

TEST_F(Motion, SlowVelocityStopsBeforeDrag) {
  // 0.09 is under the stopping speed and becomes exactly 0, where drag alone would have left
  // 0.0864.
  m_Ship->m_Velocity = CVector(0.09f, 0.0f);
  const stPosition before = m_Ship->m_Position;
  m_Ship->Move(1.0f);
  EXPECT_EQ(m_Ship->m_Velocity.GetX(), 0.0f);
  EXPECT_EQ(m_Ship->m_Velocity.GetY(), 0.0f);
  EXPECT_EQ(m_Ship->m_Position.x, before.x);

  m_Ship->m_Velocity = CVector(10.0f, 0.0f);
  m_Ship->Move(1.0f);
  EXPECT_FLOAT_EQ(m_Ship->m_Velocity.GetX(), 9.6f);
  // The step uses the velocity after drag, 9.6 and not 10.
  EXPECT_FLOAT_EQ(m_Ship->m_Position.x, before.x + 9.6f);
}

TEST_F(Motion, ReverseStrafeAndTurn) {
  const struct {
    const char* name;
    uint8_t CMotionNormal::*flag;
    float vx, vy, angle;
  } rows[] = {
      {"reverse uses the forward thrust", &CMotionNormal::m_Reverse, -0.6f, 0.0f, 0.0f},
      {"strafe left", &CMotionNormal::m_StrafeLeft, 0.0f, -0.6f, 0.0f},
      {"strafe right", &CMotionNormal::m_StrafeRight, 0.0f, 0.6f, 0.0f},
      {"turn right", &CMotionNormal::m_TurnRight, 0.0f, 0.0f, 3.0f * kPi / 180.0f},
      {"turn left", &CMotionNormal::m_TurnLeft, 0.0f, 0.0f, -3.0f * kPi / 180.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new entity for each row keeps flags, velocity and angle of one row out of the next.
    CTestEntity e(&m_World);
    PlaceAt(&e, 500.0f, 500.0f);
    e.m_ReverseThrust = 5.0f;  // never used by the motion itself
    e.*(row.flag) = 1;
    e.Move(1.0f);
    EXPECT_NEAR(e.m_Velocity.GetX(), row.vx, 1e-6f);
    EXPECT_NEAR(e.m_Velocity.GetY(), row.vy, 1e-6f);
    EXPECT_NEAR(e.m_Angle, row.angle, 1e-6f);
  }
}

TEST_F(Motion, HeadingDrivesTheThrustDirection) {
  m_Ship->m_Angle = kPi / 2;
  m_Ship->m_Forward = 1;
  m_Ship->Move(1.0f);
  // The cosine of a float pi / 2 is about -4.4e-8, so an exact 0 here needs that remainder to be
  // dropped on the way.
  EXPECT_EQ(m_Ship->m_Velocity.GetX(), 0.0f);
  EXPECT_FLOAT_EQ(m_Ship->m_Velocity.GetY(), 0.6f);
  // Turning happens after the thrust of the same tick, and the angle is not wrapped.
  m_Ship->m_Angle = 10.0f * kPi;
  m_Ship->m_TurnRight = 1;
  m_Ship->Move(1.0f);
  // A wrapped angle would be about 0.05, the 3 degrees of this one turn.
  EXPECT_GT(m_Ship->m_Angle, 10.0f * kPi);
}

TEST_F(Motion, NothingMovesWithoutSectorOrWhileDead) {
  CTestEntity loose(&m_World);  // never placed: no sector
  loose.m_Velocity = CVector(5.0f, 0.0f);
  loose.m_Forward = 1;
  loose.AddContact(123);
  loose.Move(1.0f);
  EXPECT_EQ(loose.m_Position.x, 0.0f);
  // Drag is skipped as well: one tick of it would have left 4.8.
  EXPECT_EQ(loose.m_Velocity.GetX(), 5.0f);
  EXPECT_TRUE(loose.m_Contacts.empty());  // contacts are cleared before the sector test

  m_Ship->SetDead(true);
  m_Ship->m_Velocity = CVector(5.0f, 0.0f);
  // The dead test comes before the clearing of contacts, while the sector test comes after it; the
  // two halves of this test fix that order.
  m_Ship->AddContact(321);
  const float x = m_Ship->m_Position.x;
  m_Ship->Move(1.0f);
  EXPECT_EQ(m_Ship->m_Position.x, x);
  EXPECT_EQ(m_Ship->m_Contacts.size(), 1u);  // a dead entity keeps its contacts
}

TEST_F(Motion, SpeedNeverExceedsTheCap) {
  m_Ship->m_AfterburnerThrust = 80.0f;
  m_Ship->m_Afterburner = 1;
  // Two pushes of 80 at right angles add up to about 113. The limit holds for the length of the
  // vector: 50 on each axis would still be about 70.7.
  m_Ship->m_StrafeLeft = 1;
  m_Ship->m_StrafeThrust = 80.0f;
  for (int i = 0; i < 5; ++i) {
    m_Ship->Move(1.0f);
    EXPECT_LE(m_Ship->m_Velocity.Length(), 50.0f + 1e-3f);
  }
}

TEST_F(Motion, ExtremeConfiguredRatesKeepHeadingAndVelocityFinite) {
  // Values a server configuration may carry: the largest floats, either sign.
  for (float rate : {-FLT_MAX, FLT_MAX}) {
    for (float thrust : {FLT_MAX, -FLT_MAX}) {
      SCOPED_TRACE(::testing::Message() << "turn rate " << rate << ", thrust " << thrust);
      m_Ship->m_Velocity.Clear();
      m_Ship->m_Angle = 0.5f;
      m_Ship->m_TurnRate = rate;
      m_Ship->m_Thrust = thrust;
      // The product overflows to infinity, so Move has to cope with an infinite thrust and not
      // just a large one.
      m_Ship->m_AfterburnerThrust = 2.0f * thrust;  // beyond the largest float
      // Finite, but its square overflows, so a length computed from plain float squares would be
      // infinite.
      m_Ship->m_StrafeThrust = 0.75f * thrust;
      m_Ship->m_TurnLeft = 1;
      m_Ship->m_Forward = 1;
      m_Ship->m_Afterburner = 1;
      m_Ship->m_StrafeRight = 1;
      for (int i = 0; i < 20; ++i) {
        // Even ticks turn left only; odd ticks have both turn flags set.
        m_Ship->m_TurnRight = i % 2;
        m_Ship->Move(1.0f);
        ASSERT_TRUE(std::isfinite(m_Ship->m_Angle));
        ASSERT_TRUE(std::isfinite(m_Ship->m_Velocity.GetX()));
        ASSERT_TRUE(std::isfinite(m_Ship->m_Velocity.GetY()));
        ASSERT_LE(m_Ship->m_Velocity.Length(), 50.0f + 1e-3f);
        ASSERT_TRUE(std::isfinite(m_Ship->m_Position.x));
      }
      // The thrust still pushes at the cap, not nowhere.
      EXPECT_NEAR(m_Ship->m_Velocity.Length(), 50.0f, 1e-2f);
    }
  }
  // A turn rate that a float angle can carry is left as it was.
  m_Ship->m_Angle = 1.0f;
  m_Ship->m_TurnRate = 90.0f;
  // The loops above leave this flag set, and it would act against the right turn.
  m_Ship->m_TurnLeft = 0;
  m_Ship->m_TurnRight = 1;
  m_Ship->Move(1.0f);
  EXPECT_FLOAT_EQ(m_Ship->m_Angle, 1.0f + kPi / 2);
}

TEST_F(Motion, DisableThrustKeepsTheTurnRate) {
  m_Ship->DisableThrust();
  EXPECT_EQ(m_Ship->m_Thrust, 0.0f);
  EXPECT_EQ(m_Ship->m_AfterburnerThrust, 0.0f);
  EXPECT_EQ(m_Ship->m_StrafeThrust, 0.0f);
  EXPECT_EQ(m_Ship->m_TurnRate, 3.0f);
  EXPECT_EQ(m_Ship->m_ReverseThrust, 0.3f);
  // Drag is stored as a negative fraction: 1 - 0.04 gives the factor 0.96 used in the speeds
  // above.
  EXPECT_EQ(m_Ship->m_Drag, -0.04f);
}

}  // namespace
