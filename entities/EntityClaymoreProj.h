#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// A claymore fragment: flies 10 s at a constant speed and damages the first thing it touches
// (the ship that laid the claymore too), passing claymores and other fragments.
template <class Side>
class TEntityClaymoreProj : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 10000;

  TEntityClaymoreProj(CGameWorld* world, uint32_t ownerId)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_CLAYMOREPROJ;
    SetAnimation("Claymore Proj", "Normal");
    m_Drag = 0.0f;
    SetWidth(32);
    SetHeight(32);
    m_Owner = ownerId;
    m_ExpireTime = GetTickCount() + LIFE_MS;
  }

  bool OnCollide(CGameEntity* other) override {
    if (other == nullptr || other->GetType() == ET_CLAYMOREPROJ || other->GetType() == ET_CLAYMORE) return false;
    other->TakeDamage(m_Damage, m_Owner);
    MarkForRemoval();
    return false;
  }
  void Think() override {
    if (HasRunOut(m_ExpireTime, GetTickCount())) MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
