/*
 * Carries a payload for a fixed time and then releases it around itself. Contact with entities
 * never ends the flight early, so the deadline alone triggers the split.
 */
#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityMortar.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// Flies 750 ms through everything it touches (walls hold it), then splits into a ring of
// eight mortars.
template <class Side>
class TEntityClusterBomb : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 750;
  static constexpr float SPEED_BONUS = 30.0f;
  static constexpr unsigned CHILDREN = 8;

  TEntityClusterBomb(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_CLUSTERBOMB;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Cluster Bomb", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  // False for every contact, and without damage or removal, so the bomb cannot be set off by
  // touching a ship.
  bool OnCollide(CGameEntity*) override { return false; }
  void Think() override {
    if (!HasRunOut(m_ExpireTime, GetTickCount())) return;
    // The deadline stays passed once reached, so without the removal that follows, each later
    // think would release another ring.
    BurstRing<TEntityMortar<Side>>(*this, CHILDREN);
    MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
