#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/EntityRegistry.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityShell.h"
#include "entities/EntityTypes.h"
#include "entities/TurretRefire.h"

// A stationary gun with 1000 armor: picks a ship within 1000 units, swings toward it by 5
// degrees a step and fires shells (credited to itself) when it is within 3 degrees of the
// line to it, ahead or behind.
template <class Side>
class TEntityTurret : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr int32_t ARMOR = 1000;
  static constexpr float RANGE_SQ = 1000000.0f;
  static constexpr float FIRE_CONE = 0.05235988f;  // sine of 3 degrees, near enough
  static constexpr float SHELL_SPEED = 20.0f;

  TEntityTurret(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_TURRET;
    SetAnimation("Turret", "Normal");
    SetMaxEnergy(0);
    SetMaxArmor(ARMOR);
    m_Energy = m_MaxEnergy;
    m_Armor = m_MaxArmor;
    SetWidth(64);
    SetHeight(64);
    if (owner != nullptr) m_Owner = owner->GetId();
    DisableThrust();
    m_Target = 0;
    m_TurnRate = 5.0f;
  }

  // Energy first (it has none), then armor; the attacker is not recorded.
  void TakeDamage(int32_t amount, uint32_t) override { AbsorbDamage(*this, amount); }

  // What touches the turret costs it its damage value; the turret never pushes back.
  bool OnCollide(CGameEntity* other) override {
    if (other == nullptr || other->GetId() == m_Owner) return false;
    if (other->GetType() == ET_TURRET || other->GetType() == ET_SHELL) return false;
    TakeDamage(other->GetDamage(), other->GetId());
    return false;
  }

  void Think() override {
    if (m_Armor < 1) MarkForRemoval();
    FindTarget();
    Aim();
    FireAtTarget();
  }

  // A player-ship target is held while it is in the player list; otherwise the first player
  // ship in range, or the last AI ship met on the way.
  void FindTarget() {
    CGameWorld* world = GetWorld();
    TEntityPool<INetEntity>& list = world->GetNetEntities();
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      INetEntity* candidate = list.GetAt(i);
      if (candidate == nullptr) continue;
      const uint32_t id = candidate->GetId();
      if (id == m_Owner || id == GetId() || !IsShipType(candidate->GetType())) continue;
      const float dx = candidate->m_Position.x - m_Position.x;
      const float dy = candidate->m_Position.y - m_Position.y;
      const float cand = dx * dx + dy * dy;
      if (cand > RANGE_SQ) continue;
      const float cur = DistanceSq(FindPlayerEntity(world, m_Target));
      if (cur <= 0.0f && cand > cur) m_Target = id;
    }
  }

  void Aim() {
    float cross = 0.0f;
    if (!Bearing(cross)) return;
    if (cross < 0.0f) {
      m_TurnLeft = 1;
      m_TurnRight = 0;
    } else {
      m_TurnRight = 1;
      m_TurnLeft = 0;
    }
  }

  void FireAtTarget() {
    float cross = 0.0f;
    if (!Bearing(cross) || !(std::fabs(cross) < FIRE_CONE)) return;
    if (!CTurretRefire::TryShot(GetTickCount())) return;
    auto* shell = new TEntityShell<Side>(GetWorld(), this);
    shell->m_Angle = m_Angle;
    const CVector unit = ScaledTo(shell->m_Velocity, 1.0f);
    stPosition p = m_Position;
    p.x += SHELL_SPEED * unit.GetX();
    p.y += SHELL_SPEED * unit.GetY();
    CVector v = unit;
    v *= SHELL_SPEED;
    shell->m_Velocity = v;
    shell->SetDamage(m_Damage);
    PlaceAt(*shell, p);
  }

  uint32_t m_Target = 0;

 private:
  // Cross product of the heading and the unit vector to the target; false without a target.
  bool Bearing(float& cross) {
    CGameEntity* target = GetWorld()->GetRegistry().Find(m_Target);
    if (target == nullptr || target == this) return false;
    const CVector heading(std::cos(m_Angle), std::sin(m_Angle));
    const CVector to = ScaledTo(CVector(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y), 1.0f);
    cross = CVector::Cross(heading, to);
    return true;
  }
};
