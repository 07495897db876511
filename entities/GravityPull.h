#pragma once
#include <cmath>
#include <cstddef>

#include "core/GameEntity.h"
#include "core/EntityRegistry.h"
#include "core/GameWorld.h"
#include "core/Motion.h"
#include "entities/EntityTypes.h"

// The pull of the gravity devices: every moving entity is drawn toward the device with a
// force of mass * mass * factor / distance^2, added through the capped vector addition.
struct stGravityPull {
  float m_Factor = 0.5f;
  float m_MinDistance = 0.0f;  // entities this close or closer are skipped
  bool m_SkipGravityKinds = false;
  bool m_CreditPulls = false;  // pulled entities are credited to the nearest pulling bomb
};

// The pull can instead walk the list slot by slot through each entry's entity, as written
// first: the reference the pull's results must equal.
inline bool g_GravityReferenceWalk = false;
inline void GravityUseReferenceWalk(bool on) { g_GravityReferenceWalk = on; }

inline void ApplyGravityPullReference(CGameEntity& device, const stGravityPull& rule) {
  TEntityPool<IMotion>& list = device.GetWorld()->GetMotionList();
  CEntityRegistry& registry = device.GetWorld()->GetRegistry();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    IMotion* entry = list.GetAt(i);
    if (entry == nullptr) continue;
    CGameEntity& entity = *entry;
    if (rule.m_SkipGravityKinds && (entity.GetType() == ET_GRAVITYBOMB || entity.GetType() == ET_GRAVITYMINE)) continue;
    CVector d(device.m_Position.x - entity.m_Position.x, device.m_Position.y - entity.m_Position.y);
    const float dist = d.Length();
    // At distance 0 there is no direction to pull in (the minimum is never negative).
    if (!(dist > rule.m_MinDistance)) continue;
    const float force = entity.GetMass() * device.GetMass() * rule.m_Factor / (dist * dist);
    CVector pull(d.GetX() / dist * force, d.GetY() / dist * force);
    entity.m_Velocity += pull;
    if (!rule.m_CreditPulls) continue;
    // Found in the registry, not by walking the motion list: a gravity bomb always has a
    // motion part, so the rule is the same, and the walk would make every bomb quadratic.
    const CGameEntity* credited = registry.Find(entity.GetLastAttacker());
    if (credited != nullptr && credited->GetType() == ET_GRAVITYBOMB && credited->DistanceSq(&entity) < dist * dist) continue;
    entity.SetLastAttacker(device.GetId());
  }
}

// The same float operations in the same order, entity by entity. The pull moves nothing and
// adds no entity, so the device's values are read once and the list is walked block by
// block; each entry's data is reached once through its virtual base. An entity already
// credited to this bomb stays credited to it whichever way the distance test goes.
inline void ApplyGravityPull(CGameEntity& device, const stGravityPull& rule) {
  if (g_GravityReferenceWalk) {
    ApplyGravityPullReference(device, rule);
    return;
  }
  CGameWorld& world = *device.GetWorld();
  const CEntityRegistry& registry = world.GetRegistry();
  const float x = device.m_Position.x;
  const float y = device.m_Position.y;
  const float mass = device.GetMass();
  const uint32_t id = device.GetId();
  // Inlined into the walk: as a call per entry its entry and exit cost a fifth of the pull.
  world.GetMotionList().ForEachEntry([&](IMotion* entry) __attribute__((always_inline)) {
    CEntityInfo& entity = *entry;
    if (rule.m_SkipGravityKinds && (entity.m_Type == ET_GRAVITYBOMB || entity.m_Type == ET_GRAVITYMINE)) return;
    const CVector d(x - entity.m_Position.x, y - entity.m_Position.y);
    const float dist = d.Length();
    if (!(dist > rule.m_MinDistance)) return;
    const float force = entity.m_Mass * mass * rule.m_Factor / (dist * dist);
    entity.m_Velocity += CVector(d.GetX() / dist * force, d.GetY() / dist * force);
    if (!rule.m_CreditPulls || entity.m_LastAttacker == id) return;
    const CGameEntity* credited = registry.Find(entity.m_LastAttacker);
    if (credited != nullptr && credited->GetType() == ET_GRAVITYBOMB && credited->DistanceSqTo(entity) < dist * dist) return;
    entity.m_LastAttacker = id;
  });
}
