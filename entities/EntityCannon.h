/*
 * Launches a charge from its owner and, when it thinks, replaces it with a spread of pellets. Each
 * pellet is constructed first, then given its heading, velocity and damage from the charge, and
 * placed last, so the charge's state at the burst decides the spread and not the ship's.
 */
#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityCannonProj.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"
#include "platform/Random.h"

// A slow charge that bursts at its first think into twelve pellets spread over 40 degrees
// around its heading.
template <class Side>
class TEntityCannon : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr float SPEED_BONUS = 1.0f;
  static constexpr unsigned PELLETS = 12;
  static constexpr float PELLET_SPEED_BONUS = 30.0f;

  TEntityCannon(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_CANNON;
    m_LaunchTime = GetTickCount();
    SetAnimation("Photon", "Normal");
    SetWidth(16);
    SetHeight(40);
    m_Drag = 0.0f;
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {ET_CANNON, ET_PHOTON}); }

  void Think() override {
    // The deadline is the launch time itself, so there is no added fuse.
    if (!HasRunOut(m_LaunchTime, GetTickCount())) return;
    CGameWorld* world = GetWorld();
    // Taken once before the loop, so all pellets of a burst share one speed.
    const float pelletSpeed = m_Velocity.Length() + PELLET_SPEED_BONUS;
    for (unsigned i = 0; i < PELLETS; ++i) {
      // Whole degrees from 19 below to 20 above the heading.
      const int k = Rand() % 40;
      const float angle = m_Angle + 0.34906587f - static_cast<float>(k) * 3.1415927f / 180.0f;
      auto* pellet = new TEntityCannonProj<Side>(world, FindPlayerEntity(world, m_Owner));
      pellet->m_Angle = angle;
      const CVector unit = UnitDirection(angle);
      stPosition p = m_Position;
      p.x += 2.0f * unit.GetX();
      p.y += 2.0f * unit.GetY();
      CVector v = unit;
      // Scaling bypasses the cap that adding vectors applies: a charge moving at 25 gives its
      // pellets 55 here.
      v *= pelletSpeed;
      pellet->m_Velocity = v;
      // Every pellet carries the charge's full damage, not a twelfth of it.
      pellet->SetDamage(m_Damage);
      PlaceAt(*pellet, p);
    }
    MarkForRemoval();
  }

  uint32_t m_LaunchTime = 0;
};
