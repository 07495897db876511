#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/GameEvent.h"
#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

namespace {

class Collision : public ::testing::Test {
 protected:
  void SetUp() override { m_World.GetMap().Create(150, 150); }

  CTestEntity* Make(float x, float y, float vx, float vy, int32_t damage = 0) {
    auto* e = new CTestEntity(&m_World);
    PlaceAt(e, x, y);
    e->m_Velocity = CVector(vx, vy);
    e->SetDamage(damage);
    return e;
  }

  CLogCapture m_Log;
  CGameWorld m_World;
};

TEST_F(Collision, HeadOnEqualMassesExchangeVelocitiesAndDamageOnce) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 5.0f, 0.0f, 7);
  CTestEntity* b = Make(1030.0f, 1000.0f, -5.0f, 0.0f, 11);
  a->Collide(1.0f);
  EXPECT_NEAR(a->m_Velocity.GetX(), -5.0f, 1e-4f);
  EXPECT_NEAR(a->m_Velocity.GetY(), 0.0f, 1e-6f);
  EXPECT_NEAR(b->m_Velocity.GetX(), 5.0f, 1e-4f);
  // Stepped back 0.2 ticks, until the circles just touch: no further than needed.
  EXPECT_NEAR(a->m_Position.x, 999.0f, 1e-3f);
  EXPECT_NEAR(b->m_Position.x, 1031.0f, 1e-3f);
  EXPECT_EQ(a->GetEnergy(), 300 - 11);
  EXPECT_EQ(a->GetLastAttacker(), b->GetId());
  EXPECT_EQ(b->GetEnergy(), 300 - 7);
  EXPECT_EQ(b->GetLastAttacker(), a->GetId());
  EXPECT_EQ(a->m_Collisions, 1);
  EXPECT_EQ(b->m_Collisions, 1);
  // The pair is answered once per tick: B's own collision step skips A.
  b->Collide(1.0f);
  a->Collide(1.0f);
  EXPECT_EQ(a->GetEnergy(), 300 - 11);
  EXPECT_EQ(b->GetEnergy(), 300 - 7);
  EXPECT_EQ(b->m_Collisions, 1);
}

TEST_F(Collision, RestingOverlapGetsNoImpulseAndNoDamage) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 0.0f, 0.0f, 50);
  CTestEntity* b = Make(1010.0f, 1000.0f, 0.0f, 0.0f, 50);
  a->Collide(1.0f);
  EXPECT_EQ(a->m_Position.x, 1000.0f);
  EXPECT_EQ(b->m_Position.x, 1010.0f);
  EXPECT_EQ(a->GetEnergy(), 300);
  EXPECT_EQ(b->GetEnergy(), 300);
  EXPECT_TRUE(a->m_Velocity.Length() == 0.0f);
}

TEST_F(Collision, EqualVelocitiesEndTheContactInsteadOfLoopingForever) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 3.0f, 1.0f, 50);
  CTestEntity* b = Make(1010.0f, 1000.0f, 3.0f, 1.0f, 50);
  a->Collide(1.0f);
  EXPECT_EQ(a->GetEnergy(), 300);
  EXPECT_EQ(b->GetEnergy(), 300);
  EXPECT_EQ(a->m_Velocity.GetX(), 3.0f);
  EXPECT_EQ(b->m_Velocity.GetX(), 3.0f);
}

TEST_F(Collision, NearlyEqualVelocitiesStopAfterTheBoundedSeparation) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 3.0f, 0.0f, 5);
  CTestEntity* b = Make(1001.0f, 1000.0f, 3.0001f, 0.0f, 5);
  a->Collide(1.0f);  // must return; the impulse and damage of a real contact still apply
  EXPECT_TRUE(std::isfinite(a->m_Position.x));
  EXPECT_TRUE(std::isfinite(b->m_Position.x));
  EXPECT_EQ(a->GetEnergy(), 295);
}

TEST_F(Collision, UnequalMassesHeadOnFollowTheImpulse) {
  // n = (-1, 0), j = 2 (dA - dB) / (mA + mB) = 2 (-5 - 5) / 400; vA += n (-j mB), vB += n (j mA).
  CTestEntity* light = Make(1000.0f, 1000.0f, 5.0f, 0.0f);
  CTestEntity* heavy = Make(1030.0f, 1000.0f, -5.0f, 0.0f);
  light->m_Mass = 100.0f;
  heavy->m_Mass = 300.0f;
  light->Collide(1.0f);
  EXPECT_NEAR(light->m_Velocity.GetX(), -10.0f, 1e-4f);
  EXPECT_NEAR(heavy->m_Velocity.GetX(), 0.0f, 1e-4f);
  // Momentum and energy are kept.
  EXPECT_NEAR(100.0f * light->m_Velocity.GetX() + 300.0f * heavy->m_Velocity.GetX(), 100.0f * 5 - 300.0f * 5, 1e-2f);
}

TEST_F(Collision, SeparationStopsAfterOneTickOfTravel) {
  // Overlap 10 at speeds 20 and 20.05: parting would take over a thousand ticks.
  CTestEntity* a = Make(1000.0f, 1000.0f, 20.0f, 0.0f, 5);
  CTestEntity* b = Make(1022.0f, 1000.0f, 20.05f, 0.0f, 5);
  a->Collide(1.0f);
  EXPECT_NEAR(a->m_Position.x, 980.0f, 1e-3f);
  EXPECT_NEAR(b->m_Position.x, 1001.95f, 1e-3f);
  // Still overlapping, the impulse goes on: equal masses exchange velocities, and both hit.
  EXPECT_NEAR(a->m_Velocity.GetX(), 20.05f, 1e-3f);
  EXPECT_NEAR(b->m_Velocity.GetX(), 20.0f, 1e-3f);
  EXPECT_EQ(a->GetEnergy(), 295);
  EXPECT_EQ(b->GetEnergy(), 295);
}

TEST_F(Collision, ContactHandlersCanEndTheContact) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 5.0f, 0.0f, 7);
  CTestEntity* b = Make(1030.0f, 1000.0f, -5.0f, 0.0f, 11);
  b->m_CollideAnswer = false;
  a->Collide(1.0f);
  EXPECT_EQ(a->m_Collisions, 1);
  EXPECT_EQ(b->m_Collisions, 1);
  EXPECT_EQ(a->m_Velocity.GetX(), 5.0f);
  EXPECT_EQ(a->GetEnergy(), 300);
  EXPECT_TRUE(a->HasContact(b->GetId()));
  EXPECT_TRUE(b->HasContact(a->GetId()));

  a->m_CollideAnswer = false;
  b->m_CollideAnswer = true;
  a->ClearContacts();
  b->ClearContacts();
  a->Collide(1.0f);
  EXPECT_EQ(a->m_Collisions, 2);
  EXPECT_EQ(b->m_Collisions, 1);  // A said no first
}

TEST_F(Collision, PartnerWithoutCollisionPartOnlyGetsTheOwnReaction) {
  CTestEntity* a = Make(1000.0f, 1000.0f, 5.0f, 0.0f, 7);
  auto* ghost = new CTestNetEntity(&m_World);
  PlaceAt(ghost, 1010.0f, 1000.0f);
  ghost->SetDamage(40);
  a->Collide(1.0f);
  EXPECT_EQ(a->m_Collisions, 1);
  EXPECT_EQ(a->GetEnergy(), 300);
  EXPECT_EQ(a->m_Velocity.GetX(), 5.0f);
}

TEST_F(Collision, NoSectorOrDeadMeansNoContacts) {
  auto* loose = new CTestEntity(&m_World);
  loose->m_Position = {1000.0f, 1000.0f};  // written without joining a sector
  CTestEntity* b = Make(1000.0f, 1000.0f, 1.0f, 0.0f, 9);
  loose->Collide(1.0f);
  EXPECT_EQ(loose->m_Collisions, 0);
  b->SetDead(false);
  CTestEntity* c = Make(1005.0f, 1000.0f, -1.0f, 0.0f, 9);
  c->SetDead(true);
  c->Collide(1.0f);
  EXPECT_EQ(c->m_Collisions, 0);
  EXPECT_EQ(b->m_Collisions, 0);
}

TEST_F(Collision, ArenaEdgeBounces) {
  const struct {
    const char* name;
    float x, y, vx, vy;
    float ex, ey;
  } rows[] = {
      {"at rest, left edge", 10.0f, 1600.0f, 0.0f, 0.0f, 2.0f, 0.0f},
      {"arriving at the left edge", 10.0f, 1600.0f, -10.0f, 0.0f, 11.0f, 0.0f},
      {"at rest, bottom edge", 1600.0f, 3190.0f, 0.0f, 0.0f, 0.0f, -2.0f},
      {"at rest, right edge", 3190.0f, 1600.0f, 0.0f, 0.0f, -2.0f, 0.0f},
      {"at rest, top edge", 1600.0f, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f},
      // m = (1, 0) + 2 (0, 1); speed 5 + |m| along m
      {"grazing along the top edge", 1600.0f, 10.0f, 5.0f, 0.0f, 3.236068f, 6.472136f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CTestEntity* e = Make(row.x, row.y, row.vx, row.vy);
    e->Resolve();
    EXPECT_NEAR(e->m_Velocity.GetX(), row.ex, 1e-4f);
    EXPECT_NEAR(e->m_Velocity.GetY(), row.ey, 1e-4f);
    EXPECT_EQ(e->m_Blocked, 0);  // the edge is not a map wall
    e->MarkForRemoval();
    delete static_cast<CGameEntity*>(e);
  }
  CTestEntity* mid = Make(1600.0f, 1600.0f, 3.0f, 0.0f);
  mid->Resolve();
  EXPECT_EQ(mid->m_Velocity.GetX(), 3.0f);
}

TEST_F(Collision, MortarAndGravityBombPassWallsAndEdges) {
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  for (int32_t type : {5, 11}) {
    CTestEntity* e = Make(315.0f, 100.0f, -4.0f, 0.0f);
    e->m_Type = type;
    e->Resolve();
    EXPECT_EQ(e->m_Velocity.GetX(), -4.0f) << type;
    EXPECT_EQ(e->m_Position.x, 315.0f) << type;
    EXPECT_EQ(e->m_Blocked, 0) << type;
    CTestEntity* edge = Make(5.0f, 1600.0f, -4.0f, 0.0f);
    edge->m_Type = type;
    edge->Resolve();
    EXPECT_EQ(edge->m_Velocity.GetX(), -4.0f) << type;
  }
}

TEST_F(Collision, MapWallStepsBackAndBounces) {
  // Open side to the right of a wall running downwards at x = 320.
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  CTestEntity* e = Make(318.0f, 100.0f, -10.0f, 0.0f);
  e->AddContact(4242);
  e->Resolve();
  EXPECT_EQ(e->m_Blocked, 1);
  EXPECT_TRUE(std::isfinite(e->m_Position.x));
  EXPECT_GT(e->m_Position.x, 320.0f);
  EXPECT_GT(e->m_Velocity.GetX(), 0.0f);
  EXPECT_TRUE(e->m_Contacts.empty());  // the step back ran the full Move

  // From the open side a touching entity is only reflected.
  CTestEntity* f = Make(330.0f, 300.0f, -10.0f, 0.0f);
  f->Resolve();
  EXPECT_EQ(f->m_Position.x, 330.0f);
  EXPECT_NEAR(f->m_Velocity.GetX(), 11.0f, 1e-4f);
  EXPECT_EQ(f->m_Blocked, 1);
}

TEST_F(Collision, StepBackMovesOnByTheFractionAtWhichItMeetsTheLine) {
  // No drag, no thrust: Move(dt) is position += v dt. From 318 (2 behind the line) Move(-1)
  // steps to 328; the line lies at s = -0.2 of that step, and Move(-0.2) goes on to 330.
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  CTestEntity* e = Make(318.0f, 100.0f, -10.0f, 0.0f);
  e->m_Drag = 0.0f;
  e->m_Thrust = 0.0f;
  e->Resolve();
  EXPECT_FLOAT_EQ(e->m_Position.x, 330.0f);
  EXPECT_FLOAT_EQ(e->m_Position.y, 100.0f);
  EXPECT_NEAR(e->m_Velocity.GetX(), 11.0f, 1e-4f);
}

TEST_F(Collision, StepBackNearlyAlongTheWallStaysWhereItStepped) {
  // The step back crosses the line only a hair: s is about -200, and Move(s) would integrate
  // the velocity for 200 ticks (to about (-10080, 1287)).
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 3200.0f});
  CTestEntity* e = Make(318.0f, 1600.0f, -0.01f, 6.0f);
  const float speed = e->m_Velocity.Length();
  e->Resolve();
  EXPECT_LE(std::hypot(e->m_Position.x - 318.0f, e->m_Position.y - 1600.0f), speed + e->GetRadius());
  EXPECT_NEAR(e->m_Position.x, 318.0f, 0.1f);
  EXPECT_NEAR(e->m_Position.y, 1600.0f - 6.0f * 0.96f, 0.1f);  // the step back alone
  EXPECT_GT(e->m_Velocity.GetX(), 0.0f);                        // the bounce pushes it out
}

TEST_F(Collision, AStepBackGoesNoFurtherThanTheTicksTravelPlusTheRadius) {
  // 2 behind the line and moving along it at 40: Move(-1) and Move(s = -0.947) together
  // would take it 73 units back; the step keeps to |v| + r = 56.
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 3200.0f});
  CTestEntity* e = Make(318.0f, 1600.0f, -2.2f, 40.0f);
  e->m_Thrust = 0.0f;
  const float reach = e->m_Velocity.Length() + e->GetRadius();
  e->Resolve();
  const float moved = std::hypot(e->m_Position.x - 318.0f, e->m_Position.y - 1600.0f);
  EXPECT_NEAR(moved, reach, 1e-2f);
  EXPECT_GT(e->m_Position.x, 320.0f);
}

TEST_F(Collision, AStepBackNeverEndsDeeperBehindTheWall) {
  // Afterburner held into the wall: Move(-1) applies it backwards, turns the slow velocity
  // round, and integrating that steps the entity further in.
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  CTestEntity* e = Make(319.5f, 300.0f, -1.4f, 0.0f);
  e->m_Thrust = 0.0f;
  e->m_Angle = std::numbers::pi_v<float>;  // heading into the wall
  e->m_Afterburner = 1;
  e->m_AfterburnerThrust = 2.0f;
  e->Resolve();
  EXPECT_FLOAT_EQ(e->m_Position.x, 319.5f);
  EXPECT_GT(e->m_Velocity.GetX(), 0.0f);
}

TEST_F(Collision, AnObstacleSideOnTheArenaEdgeIsAnsweredByTheEdge) {
  // The obstacle (0, 0)-(320, 32) lies against the top edge; its side along the edge opens out
  // of the arena. An entity inside the obstacle's corner touches it and the edge: the edge's
  // bounce takes it down into the arena, and the obstacle side only counts as blocking.
  m_World.GetMap().AddWall({0.0f, 0.0f, 320.0f, 0.0f});
  CTestEntity* e = Make(100.0f, 10.0f, 0.0f, -5.0f);
  e->Resolve();
  EXPECT_EQ(e->m_Blocked, 1);
  EXPECT_EQ(e->m_Position.y, 10.0f);
  EXPECT_NEAR(e->m_Velocity.GetY(), 6.0f, 1e-4f);
  // The same wall inside the arena answers as every wall does: towards its open side.
  CGameWorld world;
  world.GetMap().Create(150, 150);
  world.GetMap().AddWall({0.0f, 640.0f, 320.0f, 640.0f});
  auto* inner = new CTestEntity(&world);
  PlaceAt(inner, 100.0f, 650.0f);
  inner->m_Velocity = CVector(0.0f, -5.0f);
  inner->Resolve();
  EXPECT_LT(inner->m_Velocity.GetY(), 0.0f);
}

TEST_F(Collision, WhatTouchedAWallEndsTheStepInsideTheArena) {
  // 5 beyond the top edge, moving along it: the step back cannot bring it in.
  CTestEntity* e = Make(1600.0f, -5.0f, 6.0f, -0.01f);
  e->Resolve();
  EXPECT_EQ(e->m_Position.y, 0.0f);
  EXPECT_NEAR(e->m_Position.x, 1600.0f - 6.0f * 0.96f, 0.1f);
  EXPECT_GT(e->m_Velocity.GetY(), 0.0f);
  // Out of reach of every wall, nothing holds it (a shot that flew past the edge).
  CTestEntity* far = Make(1600.0f, -40.0f, 0.0f, -3.0f);
  far->Resolve();
  EXPECT_EQ(far->m_Position.y, -40.0f);
}

TEST_F(Collision, StepBackWithoutMovementKeepsAFinitePosition) {
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  const struct {
    const char* name;
    float x, vx, vy;
  } rows[] = {
      {"at rest beyond the line", 318.0f, 0.0f, 0.0f},
      {"on the line", 320.0f, 0.0f, 0.0f},
      {"moving along the wall", 318.0f, 0.0f, 6.0f},
  };
  for (const auto& row : rows) {
    for (float thrust : {0.0f, 0.6f}) {
      for (float angle : {0.0f, 1.0f, 2.5f, -0.3f}) {
        SCOPED_TRACE(::testing::Message() << row.name << ", thrust " << thrust << ", angle " << angle);
        CTestEntity* e = Make(row.x, 300.0f, row.vx, row.vy);
        e->m_Thrust = thrust;
        e->m_Angle = angle;
        e->Resolve();
        EXPECT_TRUE(std::isfinite(e->m_Position.x));
        EXPECT_TRUE(std::isfinite(e->m_Position.y));
        EXPECT_TRUE(std::isfinite(e->m_Velocity.GetX()));
        EXPECT_TRUE(std::isfinite(e->m_Velocity.GetY()));
        EXPECT_GT(e->m_Velocity.GetX(), 0.0f);  // pushed towards the open side
        EXPECT_LT(std::fabs(e->m_Position.x - row.x), 10.0f);
        EXPECT_LT(std::fabs(e->m_Position.y - 300.0f), 20.0f);
      }
    }
  }
}

TEST_F(Collision, WallTestBounds) {
  const struct {
    const char* name;
    stWallSegment wall;
    float x, y;
    bool touched;
  } rows[] = {
      {"zero length", {500, 500, 500, 500}, 500, 500, false},
      {"before the first point", {500, 500, 500, 700}, 500, 490, false},
      {"beyond the segment length", {500, 500, 500, 700}, 500, 705, false},
      {"within the radius", {500, 500, 500, 700}, 515, 600, true},
      {"outside the radius", {500, 500, 500, 700}, 517, 600, false},
      {"radius exactly", {500, 500, 500, 700}, 516, 600, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CGameWorld world;
    world.GetMap().Create(150, 150);
    world.GetMap().AddWall(row.wall);
    auto* e = new CTestEntity(&world);
    PlaceAt(e, row.x, row.y);
    e->Resolve();
    EXPECT_EQ(e->m_Blocked, row.touched ? 1 : 0);
  }
}

TEST_F(Collision, PlayerQueuesOneWallEventPerWallTouched) {
  m_World.GetMap().AddWall({320.0f, 0.0f, 320.0f, 640.0f});
  m_World.GetMap().AddWall({640.0f, 0.0f, 640.0f, 640.0f});
  m_World.GetMap().AddWall({0.0f, 20.0f, 640.0f, 20.0f});
  auto* player = new CTestPlayer(&m_World, 3);
  PlaceAt(player, 330.0f, 30.0f);  // touches the first and the third wall
  player->Resolve();
  EXPECT_EQ(player->m_Blocked, 2);
  ASSERT_EQ(player->GetEventCount(), 2u);
  stGameEvent ev;
  ASSERT_TRUE(player->PopEvent(ev));
  EXPECT_EQ(ev.GetType(), 1);
  EXPECT_EQ(ev.GetA(), player->GetId());
  EXPECT_EQ(ev.GetB(), 1u);

  // The arena edge counts as a wall for the event, not for OnBlocked.
  auto* edgePlayer = new CTestPlayer(&m_World, 4);
  PlaceAt(edgePlayer, 10.0f, 1600.0f);
  edgePlayer->Resolve();
  EXPECT_EQ(edgePlayer->GetEventCount(), 1u);
  EXPECT_EQ(edgePlayer->m_Blocked, 0);
  ASSERT_TRUE(edgePlayer->PopEvent(ev));
  EXPECT_EQ(ev.GetPosition().x, 10.0f);
  EXPECT_EQ(ev.GetPosition().y, 1600.0f);

  // Other kinds queue nothing, and nobody else hears of it.
  CTestEntity* other = Make(330.0f, 200.0f, 0.0f, 0.0f);
  other->Resolve();
  EXPECT_EQ(other->m_Blocked, 1);
  EXPECT_EQ(player->GetEventCount(), 1u);
  EXPECT_EQ(edgePlayer->GetEventCount(), 0u);
}

TEST_F(Collision, OnlyTheOwnSectorIsSearched) {
  CGameWorld world;
  world.GetMap().Create(400, 100);  // sector lookup by 96: x = 9600 starts sector 1
  auto* a = new CTestEntity(&world);
  auto* b = new CTestEntity(&world);
  PlaceAt(a, 9590.0f, 1000.0f);
  PlaceAt(b, 9610.0f, 1000.0f);
  ASSERT_NE(a->GetSector(), b->GetSector());
  a->Collide(1.0f);
  EXPECT_EQ(a->m_Collisions, 0);
}

}  // namespace
