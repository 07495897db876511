/*
 * Registers motion parts for the world's per-tick Move pass; a null world skips it.
 */
#include "core/Motion.h"

#include "core/GameWorld.h"

IMotion::IMotion(CGameWorld* world) : CGameEntity(world) {
  if (m_World != nullptr) m_World->GetMotionList().Add(this);
}

IMotion::~IMotion() {
  if (m_World != nullptr) m_World->GetMotionList().Remove(this);
}
