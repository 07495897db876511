/*
 * Sets up a client entity with no size and one animation.
 */
#include "entities/EntityTest.h"

CEntityTest::CEntityTest(CGameWorld* world) : CGameEntity(world), CNetClientEntity(world) {
  SetWidth(0);
  SetHeight(0);
  m_Angle = 0.0f;
  SetAnimation("moogle", "walk_down");
}
