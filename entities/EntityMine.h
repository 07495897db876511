/*
 * Contact drives everything here: there is no timer or steering, and DetonateOn deals the damage
 * and marks the mine for removal.
 */
#pragma once
#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/MineRules.h"

// A standard mine: waits where it was placed until anything but its owner touches it.
template <class Side>
class TEntityMine : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  TEntityMine(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_MINE;
    SetAnimation("Standard Mine", "Normal");
    SetWidth(32);
    SetHeight(32);
    if (owner != nullptr) m_Owner = owner->GetId();
  }

  // The false skips HoldRecharge on whatever is hit; DetonateOn returns false on each path, so the
  // contact pushes nothing.
  bool OnCollide(CGameEntity* other) override { return DetonateOn(*this, other, false); }
  void Think() override {}
};
