#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/GravityPull.h"
#include "entities/TickRules.h"

// Thrown ahead; flies over walls and, for the last 5000 of its 5250 ms, pulls every moving
// entity but gravity devices toward it. A pulled entity is credited to the nearest pulling
// bomb, so a wall hit it causes counts for the bomb's owner.
template <class Side>
class TEntityGravityBomb : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr uint32_t LIFE_MS = 5250;
  static constexpr uint32_t PULL_MS = 5000;
  static constexpr float SPEED_BONUS = 30.0f;

  TEntityGravityBomb(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_GRAVITYBOMB;
    SetAnimation("Gravity Bomb", "Normal");
    SetWidth(32);
    SetHeight(32);
    LaunchFromOwner(*this, owner, SPEED_BONUS, false);
    m_Drag = 0.0f;
    m_ExpireTime = GetTickCount() + LIFE_MS;
  }

  bool OnCollide(CGameEntity*) override { return false; }
  void Think() override {
    const uint32_t now = GetTickCount();
    if (HasRunOut(m_ExpireTime, now)) MarkForRemoval();
    if (!HasRunOut(m_ExpireTime - PULL_MS, now)) return;
    ApplyGravityPull(*this, stGravityPull{0.5f, 0.0f, true, true});
  }

  uint32_t m_ExpireTime = 0;
};
