#pragma once
#include <cmath>
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/MineRules.h"
#include "entities/TickRules.h"

// A drone that circles its owner at radius 100, one turn per second (every option on the
// server in the same phase), for 3000 ms; it goes off like a standard mine.
template <class Side>
class TEntityOption : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 3000;
  static constexpr float ORBIT_RADIUS = 100.0f;

  TEntityOption(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_OPTION;
    SetAnimation("Option", "Normal");
    SetWidth(32);
    SetHeight(32);
    if (owner != nullptr) m_Owner = owner->GetId();
    m_ExpireTime = GetTickCount() + LIFE_MS;
  }

  bool OnCollide(CGameEntity* other) override { return DetonateOn(*this, other, false); }

  void Think() override {
    const uint32_t now = GetTickCount();
    if (HasRunOut(m_ExpireTime, now)) MarkForRemoval();
    INetEntity* owner = GetWorld()->GetNetEntities().FindById(m_Owner);
    if (owner == nullptr) return;
    // The position is written straight: the option stays listed in the sector it was placed in.
    const float theta = static_cast<float>(now % 1000) * 6.2831855f / 1000.0f;
    m_Position.x = owner->m_Position.x + ORBIT_RADIUS * std::cos(theta);
    m_Position.y = owner->m_Position.y + ORBIT_RADIUS * std::sin(theta);
  }

  uint32_t m_ExpireTime = 0;
};
