#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityClaymoreProj.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// A charge that bursts 2000 ms after it is laid into eight fragments at 0, 45, ..., 315
// degrees. Until then it is a solid body others bump into; the body itself deals no damage
// (its damage value is the fragments').
template <class Side>
class TEntityClaymore : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t FUSE_MS = 2000;
  static constexpr unsigned FRAGMENTS = 8;
  static constexpr float FRAGMENT_SPEED = 4.0f;

  TEntityClaymore(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_CLAYMORE;
    SetAnimation("Claymore", "Normal");
    SetWidth(32);
    SetHeight(32);
    if (owner != nullptr) m_Owner = owner->GetId();
    m_BurstTime = GetTickCount() + FUSE_MS;
  }

  // The contact response deals this value to what bumps into the body: nothing.
  int32_t GetDamage() override { return 0; }

  bool OnCollide(CGameEntity* other) override {
    if (other == nullptr || other->GetId() == m_Owner) return false;
    return other->GetType() != ET_CLAYMOREPROJ && other->GetType() != ET_CLAYMORE;
  }

  void Think() override {
    if (!HasRunOut(m_BurstTime, GetTickCount())) return;
    CGameWorld* world = GetWorld();
    for (unsigned i = 0; i < FRAGMENTS; ++i) {
      auto* fragment = new TEntityClaymoreProj<Side>(world, m_Owner);
      const float angle = static_cast<float>(i) * 45.0f * DEG_TO_RAD;
      fragment->m_Angle = angle;
      CVector v = UnitDirection(angle);
      v *= FRAGMENT_SPEED;
      fragment->m_Velocity = v;
      fragment->SetDamage(m_Damage);
      PlaceAt(*fragment, m_Position);
    }
    MarkForRemoval();
  }

  uint32_t m_BurstTime = 0;
};
