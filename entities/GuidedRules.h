#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/EntityRegistry.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"

// Steering of the missiles: search for a ship while there is no target, drop a target that
// is gone or dead, otherwise follow it. The owner is never chosen.
class CMissileSeeker {
 public:
  static constexpr float SEARCH_RANGE_SQ = 250000.0f;  // 500 units, inclusive

  // One steering step of a missile whose follow part is the given one.
  static void Step(CAIFollow& missile) {
    if (missile.m_Target == 0) {
      Search(missile);
      return;
    }
    CGameWorld* world = missile.GetWorld();
    CGameEntity* target = world->GetRegistry().Find(missile.m_Target);
    if (target == nullptr || target->IsDead()) {
      missile.m_Target = 0;
      return;
    }
    missile.CAIFollow::Think();
  }

  // The last ship within range in network-list order becomes the target.
  static void Search(CAIFollow& missile) {
    TEntityPool<INetEntity>& list = missile.GetWorld()->GetNetEntities();
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      INetEntity* candidate = list.GetAt(i);
      if (candidate == nullptr || candidate->GetId() == missile.m_Owner) continue;
      if (!IsShipType(candidate->GetType())) continue;
      const float dx = candidate->m_Position.x - missile.m_Position.x;
      const float dy = candidate->m_Position.y - missile.m_Position.y;
      if (dx * dx + dy * dy <= SEARCH_RANGE_SQ) missile.m_Target = candidate->GetId();
    }
  }
};
