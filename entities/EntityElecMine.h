#pragma once
#include <cstddef>

#include "core/AIFollow.h"
#include "core/CollisionNormal.h"
#include "core/EntityRegistry.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/MineRules.h"

// A mine that picks a living ship within 500 units (the last one in network-list order) and
// chases it for good; it goes off like a standard mine.
template <class Side>
class TEntityElecMine : public CCollisionNormal, public Side::NetPart, public CAIFollow {
 public:
  static constexpr float SEARCH_RANGE_SQ = 250000.0f;

  TEntityElecMine(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        Side::NetPart(world),
        CAIFollow(world, 0) {
    m_Type = ET_ELECMINE;
    SetAnimation("Elec Mine", "Normal");
    SetWidth(64);
    SetHeight(64);
    if (owner != nullptr) {
      m_Owner = owner->GetId();
      m_Angle = owner->m_Angle;
    }
  }

  bool OnCollide(CGameEntity* other) override { return DetonateOn(*this, other, false); }

  void Think() override {
    if (m_Target == 0) {
      Search();
      return;
    }
    m_Thrust = 0.6f;
    m_Drag = -0.04f;
    Follow();
  }

  // Heads straight for the target: the whole vector to it becomes the velocity (the motion
  // step caps it at 50) and the forward flag pushes along the mine's fixed heading.
  void Follow() override {
    CGameEntity* target = GetWorld()->GetRegistry().Find(m_Target);
    if (target == nullptr) return;
    SetVelocity(CVector(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y));
    m_Forward = 1;
  }

 private:
  void Search() {
    TEntityPool<INetEntity>& list = GetWorld()->GetNetEntities();
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      INetEntity* candidate = list.GetAt(i);
      if (candidate == nullptr || candidate->GetId() == m_Owner) continue;
      if (!IsShipType(candidate->GetType()) || candidate->IsDead()) continue;
      if (DistanceSq(candidate) <= SEARCH_RANGE_SQ) m_Target = candidate->GetId();
    }
  }
};
