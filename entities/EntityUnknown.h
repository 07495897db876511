#pragma once
#include <cstdint>

#include "core/GameEntity.h"
#include "entities/EntityTypes.h"
#include "entities/NetClientEntity.h"

// The client's placeholder for a server id seen in a server frame before its entity
// information: no animation, no size, no motion, collision or think part.
template <class Side>
class TEntityUnknown : public CNetClientEntity {
 public:
  TEntityUnknown(CGameWorld* world, uint32_t netId) : CGameEntity(world), CNetClientEntity(world) {
    m_Type = ET_UNKNOWN;
    m_RequestStep = 0;
    SetNetId(netId);
  }

  // Frame-timer step count at which its entity information was last requested.
  uint32_t m_RequestStep = 0;
};
