/*
 * Carries homing missiles to a point ahead and releases them when its time runs out. A hit or a
 * wall on the way removes it before the split.
 */
#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "entities/EntityHomingMissile.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// Flies straight for 600 ms, then splits into a ring of eight homing missiles. It never
// steers: its follow target stays 0.
template <class Side>
class TEntityMIRV : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr uint32_t LIFE_MS = 600;
  static constexpr float SPEED_BONUS = 30.0f;
  static constexpr unsigned CHILDREN = 8;

  TEntityMIRV(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_MIRV;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("MIRV", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  // Homing missiles pass this type in turn, so the ring it releases and its carrier do not hit
  // each other.
  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {ET_MIRV, ET_HOMINGMISSILE}); }
  // Removal alone, without a burst: a MIRV stopped by a wall releases no missiles.
  void OnBlocked() override { MarkForRemoval(); }
  void Think() override {
    if (!HasRunOut(m_ExpireTime, GetTickCount())) return;
    // Must be followed by the removal, since the deadline remains passed and the next think would
    // burst again.
    BurstRing<TEntityHomingMissile<Side>>(*this, CHILDREN);
    MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
