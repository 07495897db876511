#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/GravityPull.h"
#include "entities/TickRules.h"

// Placed; for the last 5000 of its 6000 ms it pulls every moving entity farther than 50 units
// toward it (gravity devices, its owner and itself included). It credits nobody.
template <class Side>
class TEntityGravityMine : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr uint32_t LIFE_MS = 6000;
  static constexpr uint32_t PULL_MS = 5000;

  TEntityGravityMine(CGameWorld* world, CGameEntity*)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_GRAVITYMINE;
    SetAnimation("Gravity Mine", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    m_ExpireTime = GetTickCount() + LIFE_MS;
  }

  bool OnCollide(CGameEntity*) override { return false; }
  void Think() override {
    const uint32_t now = GetTickCount();
    if (HasRunOut(m_ExpireTime, now)) MarkForRemoval();
    if (!HasRunOut(m_ExpireTime - PULL_MS, now)) return;
    ApplyGravityPull(*this, stGravityPull{0.25f, 50.0f, false, false});
  }

  uint32_t m_ExpireTime = 0;
};
