/*
 * Launches a short-lived pellet that ends on a hit or at its deadline, whichever comes first. Its
 * think step only watches the clock.
 */
#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// One pellet of a cannon's burst; passes pellets and cannons, lives 300 ms.
template <class Side>
class TEntityCannonProj : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 300;
  static constexpr float SPEED_BONUS = 30.0f;

  TEntityCannonProj(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_CANNONPROJ;
    // Set once from the creation tick: a pellet made at tick 1000 has its deadline at 1300.
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Photon", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    // A cannon's burst overwrites the heading and velocity after construction, so this launch does
    // not decide them there.
    LaunchFromOwner(*this, owner, SPEED_BONUS, false);
  }

  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {ET_CANNONPROJ, ET_CANNON}); }
  void Think() override {
    if (HasRunOut(m_ExpireTime, GetTickCount())) MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
