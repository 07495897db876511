#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// A plain shot (also the turret's) that keeps heading 0; passes shells and turrets, ends at
// its first hit, at a map wall or after 1 s.
template <class Side>
class TEntityShell : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 1000;
  static constexpr float SPEED_BONUS = 30.0f;

  TEntityShell(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_SHELL;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Shell", "Normal");
    SetWidth(32);
    SetHeight(16);
    m_Drag = 0.0f;
    LaunchFromOwner(*this, owner, SPEED_BONUS, false);
  }

  bool OnCollide(CGameEntity* other) override { return HitAndVanish(*this, other, {ET_SHELL, ET_TURRET}); }
  void OnBlocked() override { MarkForRemoval(); }
  void Think() override {
    if (HasRunOut(m_ExpireTime, GetTickCount())) MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
