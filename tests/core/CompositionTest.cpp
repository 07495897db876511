/*
 * Builds one full entity, reaches its network, motion and collision parts through the base
 * pointer, and checks that they are distinct subobjects of a single entity that joins the world's
 * lists on construction and leaves them on deletion.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

TEST(Composition, PartsShareOneEntity) {
  CGameWorld world;
  CLogCapture log;
  auto* e = new CTestEntity(&world);
  CGameEntity* base = e;
  ASSERT_NE(base->GetNet(), nullptr);
  ASSERT_NE(base->GetMotion(), nullptr);
  ASSERT_NE(base->GetCollision(), nullptr);
  EXPECT_NE(static_cast<void*>(base->GetNet()), static_cast<void*>(base->GetMotion()));
  EXPECT_NE(static_cast<void*>(base->GetMotion()), static_cast<void*>(base->GetCollision()));
  EXPECT_EQ(static_cast<CGameEntity*>(base->GetNet()), base);
  EXPECT_EQ(static_cast<CGameEntity*>(base->GetMotion()), base);
  EXPECT_EQ(static_cast<CGameEntity*>(base->GetCollision()), base);
  base->GetNet()->m_Energy = 42;
  EXPECT_EQ(static_cast<CGameEntity*>(base->GetMotion())->GetEnergy(), 42);
  EXPECT_EQ(world.GetMotionList().CountEntries(), 1u);
  EXPECT_EQ(world.GetCollisionList().CountEntries(), 1u);
  EXPECT_EQ(world.GetNetEntities().CountEntries(), 1u);
  EXPECT_EQ(world.GetThinkList().CountEntries(), 1u);
  // Deletion goes through the base pointer, so the four lists only empty if the whole derived
  // object is destroyed, not just its base.
  delete base;
  EXPECT_EQ(world.GetMotionList().CountEntries(), 0u);
  EXPECT_EQ(world.GetCollisionList().CountEntries(), 0u);
  EXPECT_EQ(world.GetNetEntities().CountEntries(), 0u);
  EXPECT_EQ(world.GetThinkList().CountEntries(), 0u);
}
