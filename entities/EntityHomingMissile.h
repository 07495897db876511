/*
 * Runs in two phases measured from one stored deadline: a straight flight, then a seeker step on
 * each think. It ends on a hit, on a wall or when its time is up.
 */
#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/GuidedRules.h"
#include "entities/TickRules.h"

// Flies straight for 250 ms, then picks a ship within 500 units and steers after it; lives
// 5 s. Passes MIRVs and other homing missiles (its own siblings).
template <class Side>
class TEntityHomingMissile : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr uint32_t LIFE_MS = 5000;
  static constexpr uint32_t STRAIGHT_MS = 250;
  static constexpr float SPEED_BONUS = 30.0f;

  TEntityHomingMissile(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_HOMINGMISSILE;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Homing Missile", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    m_Thrust = 1.0f;
    m_AfterburnerThrust = 1.5f;
    // These values tune the steering and thrust inherited from the follow base.
    m_TurnRate = 10.0f;
    m_Accuracy = 7;
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {ET_MIRV, ET_HOMINGMISSILE}); }
  void OnBlocked() override { MarkForRemoval(); }
  void Think() override {
    const uint32_t now = GetTickCount();
    // There is no return here, so the seeker still takes a step in the think that marks the
    // missile.
    if (HasRunOut(m_ExpireTime, now)) MarkForRemoval();
    // Counts back from the deadline to the end of the straight phase: launched at tick 1000, it
    // expires at 6000, and 6000 - 4750 gives 1250.
    if (!HasRunOut(m_ExpireTime - (LIFE_MS - STRAIGHT_MS), now)) return;
    CMissileSeeker::Step(*this);
  }

  uint32_t m_ExpireTime = 0;
};
