#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"
#include "core/Vector.h"

// Rules several entity kinds share.

constexpr float DEG_TO_RAD = 0.017453292f;

// The unit vector of an angle, built the way the motion code builds directions.
inline CVector UnitDirection(float angle) {
  CVector v;
  v.AddDirection(angle);
  v.Normalize();
  v.SetZ(0.0f);
  return v;
}

// A vector with the direction of v and the given length; a zero vector stays zero.
inline CVector ScaledTo(CVector v, float length) {
  v.Normalize();
  if (v.GetZ() == 0.0f) return CVector();
  v.SetZ(0.0f);
  v *= length;
  return v;
}

// Launch from the owner: the velocity points along the owner's heading with the length of the
// owner's speed (whatever its direction) plus the bonus; the owner is credited with the hits.
// Without an owner (every client replica) nothing is set.
inline void LaunchFromOwner(CGameEntity& self, CGameEntity* owner, float speedBonus, bool copyHeading) {
  if (owner == nullptr) return;
  if (copyHeading) self.m_Angle = owner->m_Angle;
  CVector v = UnitDirection(owner->m_Angle);
  v *= owner->m_Velocity.Length() + speedBonus;
  self.m_Velocity = v;
  self.m_Owner = owner->GetId();
}

// The contact rule of the shots: the owner and the listed kinds pass without effect; anything
// else takes the shot's damage in the owner's name and the shot ends. Always false, so a shot
// never pushes what it hits.
inline bool HitAndVanish(CGameEntity& self, CGameEntity* other, std::initializer_list<int32_t> passes) {
  if (other == nullptr || other->GetId() == self.m_Owner) return false;
  for (int32_t type : passes) {
    if (other->GetType() == type) return false;
  }
  other->TakeDamage(self.m_Damage, self.m_Owner);
  self.MarkForRemoval();
  return false;
}

// Energy absorbs the hit first, armor takes the rest, then energy is kept within 0 and its
// maximum (a negative amount heals energy up to it) and armor above 0. Worked in 64 bits, so
// a configured amount of any size cannot overflow.
inline void AbsorbDamage(CEntityInfo& target, int32_t amount) {
  int64_t energy = target.m_Energy;
  int64_t armor = target.m_Armor;
  if (energy > amount) {
    energy -= amount;
  } else {
    armor -= static_cast<int64_t>(amount) - energy;
    energy = 0;
  }
  if (energy > target.m_MaxEnergy) energy = target.m_MaxEnergy;
  if (energy < 0) energy = 0;
  if (armor < 0) armor = 0;
  target.m_Energy = static_cast<int32_t>(energy);
  target.m_Armor = static_cast<int32_t>(armor);
}

// The player ship with this id, as an entity to credit; null for AI ships and stale ids.
inline CGameEntity* FindPlayerEntity(CGameWorld* world, uint32_t id) {
  if (world == nullptr) return nullptr;
  CPlayerShipBase* player = world->GetPlayers().FindById(id);
  return player;
}

// Places a freshly created entity (and files it into the sector of the position).
inline void PlaceAt(CGameEntity& entity, const stPosition& p) {
  if (INetEntity* net = entity.GetNet()) net->SetPosition(p);
}

// A ring of count children at i * 45 degrees (absolute), speed 10, starting 20 units out, with
// the parent's damage; their owner is the parent's owner when that is a player ship.
template <class TChild>
void BurstRing(CGameEntity& parent, unsigned count) {
  CGameWorld* world = parent.GetWorld();
  CGameEntity* owner = FindPlayerEntity(world, parent.m_Owner);
  for (unsigned i = 0; i < count; ++i) {
    auto* child = new TChild(world, owner);
    const float angle = static_cast<float>(i) * 45.0f * DEG_TO_RAD;
    child->m_Angle = angle;
    CVector v = UnitDirection(angle);
    v *= 10.0f;
    child->m_Velocity = v;
    stPosition p = parent.m_Position;
    p.x += 2.0f * v.GetX();
    p.y += 2.0f * v.GetY();
    child->SetDamage(parent.m_Damage);
    PlaceAt(*child, p);
  }
}
