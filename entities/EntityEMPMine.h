/*
 * Lays a mine that waits for contact: the collision callback does all its work, and it keeps no
 * timer of its own.
 */
#pragma once
#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/MineRules.h"

// A mine whose victim's energy does not recharge for the next 2000 ms.
template <class Side>
class TEntityEMPMine : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  TEntityEMPMine(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_EMPMINE;
    SetAnimation("EMP Mine", "Normal");
    SetWidth(32);
    SetHeight(32);
    if (owner != nullptr) m_Owner = owner->GetId();
  }

  // The last argument is what sets this mine apart from the electric mine, which passes false to
  // the same rule.
  bool OnCollide(CGameEntity* other) override { return DetonateOn(*this, other, true); }
  void Think() override {}
};
