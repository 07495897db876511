#pragma once
#include <cstdint>

#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "core/Saturating.h"
#include "core/ShipConfiguration.h"
#include "entities/EntityBullet.h"
#include "entities/EntityCannon.h"
#include "entities/EntityClaymore.h"
#include "entities/EntityClaymoreProj.h"
#include "entities/EntityClusterBomb.h"
#include "entities/EntityEMPMine.h"
#include "entities/EntityElecMine.h"
#include "entities/EntityGravityBomb.h"
#include "entities/EntityGravityMine.h"
#include "entities/EntityHomingMissile.h"
#include "entities/EntityMIRV.h"
#include "entities/EntityMine.h"
#include "entities/EntityMissile.h"
#include "entities/EntityMortar.h"
#include "entities/EntityOption.h"
#include "entities/EntityPhoton.h"
#include "entities/EntityRules.h"
#include "entities/EntityShell.h"
#include "entities/EntityTurret.h"
#include "entities/TickRules.h"
#include "platform/Clock.h"

// Where a fired entity starts and whether it counts as the ship's one placed device.
struct stFiredEntity {
  CGameEntity* m_Entity = nullptr;
  bool m_Ahead = false;   // 2 units ahead along its own velocity; else at the ship
  bool m_Placed = false;  // mines, gravity mine, turret, claymore
};

// Creates the entity a weapon kind fires, owned by the ship; nothing for a kind without one.
template <class Side>
stFiredEntity CreateFiredEntity(int32_t kind, CGameWorld* world, CGameEntity& ship) {
  switch (kind) {
    case E_SHELL: return {new TEntityShell<Side>(world, &ship), true, false};
    case E_HOMINGMISSILE: return {new TEntityHomingMissile<Side>(world, &ship), true, false};
    case E_CLAYMOREPROJ: return {new TEntityClaymoreProj<Side>(world, ship.GetId()), false, false};
    case E_CANNON: return {new TEntityCannon<Side>(world, &ship), true, false};
    case E_PHOTON: return {new TEntityPhoton<Side>(world, &ship), true, false};
    case E_BULLET: return {new TEntityBullet<Side>(world, &ship), true, false};
    case E_MISSLE: return {new TEntityMissile<Side>(world, &ship), true, false};
    case E_GRAVITYBOMB: return {new TEntityGravityBomb<Side>(world, &ship), true, false};
    case E_MINE: return {new TEntityMine<Side>(world, &ship), false, true};
    case E_ELECMINE: return {new TEntityElecMine<Side>(world, &ship), false, true};
    case E_EMPMINE: return {new TEntityEMPMine<Side>(world, &ship), false, true};
    case E_MORTAR: return {new TEntityMortar<Side>(world, &ship), true, false};
    case E_GRAVITYMINE: return {new TEntityGravityMine<Side>(world, &ship), false, true};
    case E_TURRET: return {new TEntityTurret<Side>(world, &ship), false, true};
    case E_CLUSTERBOMB: return {new TEntityClusterBomb<Side>(world, &ship), true, false};
    case E_MIRV: return {new TEntityMIRV<Side>(world, &ship), true, false};
    case E_CLAYMORE: return {new TEntityClaymore<Side>(world, &ship), false, true};
    case E_OPTION: return {new TEntityOption<Side>(world, &ship), false, false};
    default: return {};  // E_NONE, E_EMP, E_CANNONPROJ and anything unknown
  }
}

// Fires one weapon record for a ship (the player ship's and the AI pilot's one routine): the
// refire and energy gates, the entity of the kind with the ship as owner, the record's damage,
// one placed device per ship, the energy charge and the start position. A refused shot changes
// nothing; a kind without an entity still starts the refire delay but costs no energy.
template <class Side>
CGameEntity* FireWeaponFor(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                        uint32_t& placedId) {
  if (record.m_Kind == E_NONE) return nullptr;
  const uint32_t now = GetTickCount();
  if (IsBlocking(nextFireTime, now)) return nullptr;
  if (ship.m_Energy < record.m_EnergyCost) return nullptr;
  nextFireTime = GetTickCount() + static_cast<uint32_t>(record.m_RefireDelay);

  stPosition p = ship.m_Position;
  CGameWorld* world = ship.GetWorld();
  const stFiredEntity fired = CreateFiredEntity<Side>(record.m_Kind, world, ship);
  if (fired.m_Entity == nullptr) return nullptr;
  CGameEntity& entity = *fired.m_Entity;
  if (fired.m_Ahead) {
    CVector d = entity.m_Velocity;
    d.Normalize();
    p.x += 2.0f * d.GetX();
    p.y += 2.0f * d.GetY();
  }
  entity.SetDamage(record.m_Damage);
  if (fired.m_Placed) {
    if (placedId != 0) {
      if (CGameEntity* previous = world->GetRegistry().Find(placedId)) previous->MarkForRemoval();
    }
    placedId = entity.GetId();
  }
  // A configured cost may be negative: keep the result inside the 32-bit range.
  ship.m_Energy = SaturatingSum(ship.m_Energy, -static_cast<int64_t>(record.m_EnergyCost));
  PlaceAt(entity, p);
  return &entity;
}
