/*
 * Ties an entity's registry entry to its lifetime and timestamps its recharge hold.
 */
#include "core/GameEntity.h"

#include "core/GameWorld.h"
#include "platform/Clock.h"

namespace {
constexpr uint32_t kRechargeHoldMs = 2000;
}

CGameEntity::CGameEntity(CGameWorld* world) : m_World(world) {
  if (m_World != nullptr) m_World->GetRegistry().Add(this);
}

CGameEntity::~CGameEntity() {
  // Id 0 means Add failed, so there is no slot to free.
  if (m_World != nullptr && m_Id != 0) m_World->GetRegistry().Remove(m_Id);
}

void CGameEntity::HoldRecharge() { m_RechargeHold = GetTickCount() + kRechargeHoldMs; }
