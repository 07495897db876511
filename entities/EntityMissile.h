/*
 * The constructor sets the deadline and launches the missile, then each think checks that deadline
 * and hands steering to CMissileSeeker, which spends one step finding a target and follows it from
 * the next.
 */
#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/GuidedRules.h"
#include "entities/TickRules.h"

// Picks a ship within 500 units and steers after it from launch; lives 5 s.
template <class Side>
class TEntityMissile : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr uint32_t LIFE_MS = 5000;
  static constexpr float SPEED_BONUS = 30.0f;

  TEntityMissile(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_MISSILE;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Missile", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    m_Thrust = 0.7f;
    m_AfterburnerThrust = 1.0f;
    m_TurnRate = 15.0f;
    m_Accuracy = 9;
    // An owner moving at speed 12 in any direction gives 12 + 30 = 42 along its heading.
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  // The empty list exempts no kind, so only the owner passes unharmed.
  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {}); }
  void OnBlocked() override { MarkForRemoval(); }
  void Think() override {
    // No return follows, so the seeker still runs in the step that marks the missile.
    if (HasRunOut(m_ExpireTime, GetTickCount())) MarkForRemoval();
    CMissileSeeker::Step(*this);
  }

  uint32_t m_ExpireTime = 0;
};
