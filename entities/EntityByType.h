/*
 * Turns a numeric type id into a new entity built for the side given as template argument. The
 * constructors run with nothing to launch from, so whatever a replica needs beyond its type's
 * defaults has to be set on it afterwards. The caller receives a raw pointer from new and must be
 * ready for null.
 */
#pragma once
#include <cstdint>

#include "core/GameEntity.h"
#include "entities/EntityColTest.h"
#include "entities/EntityPlayer.h"
#include "entities/EntityTypes.h"
#include "entities/WeaponFire.h"

// Creates an entity of a type id 1 to 21 as a replica: no owner, no client id, no first
// target. Null for any other type.
template <class Side>
CGameEntity* CreateEntityOfType(int32_t type, CGameWorld* world) {
  switch (type) {
    // Here 0 is the client id.
    case ET_PLAYER: return new TEntityPlayer<Side>(world, 0);
    // Here 0 is the target id, so the pilot starts without a target.
    case ET_AISHIP: return new TEntityColTest<Side>(world, 0);
    case ET_CANNON: return new TEntityCannon<Side>(world, nullptr);
    case ET_BULLET: return new TEntityBullet<Side>(world, nullptr);
    case ET_MORTAR: return new TEntityMortar<Side>(world, nullptr);
    case ET_TURRET: return new TEntityTurret<Side>(world, nullptr);
    case ET_MISSILE: return new TEntityMissile<Side>(world, nullptr);
    case ET_MINE: return new TEntityMine<Side>(world, nullptr);
    case ET_ELECMINE: return new TEntityElecMine<Side>(world, nullptr);
    case ET_EMPMINE: return new TEntityEMPMine<Side>(world, nullptr);
    case ET_GRAVITYBOMB: return new TEntityGravityBomb<Side>(world, nullptr);
    case ET_GRAVITYMINE: return new TEntityGravityMine<Side>(world, nullptr);
    case ET_CLUSTERBOMB: return new TEntityClusterBomb<Side>(world, nullptr);
    case ET_MIRV: return new TEntityMIRV<Side>(world, nullptr);
    case ET_HOMINGMISSILE: return new TEntityHomingMissile<Side>(world, nullptr);
    case ET_CLAYMORE: return new TEntityClaymore<Side>(world, nullptr);
    // This constructor takes the owner's id instead of a pointer, so 0 stands for no owner.
    case ET_CLAYMOREPROJ: return new TEntityClaymoreProj<Side>(world, 0);
    case ET_OPTION: return new TEntityOption<Side>(world, nullptr);
    case ET_SHELL: return new TEntityShell<Side>(world, nullptr);
    case ET_PHOTON: return new TEntityPhoton<Side>(world, nullptr);
    case ET_CANNONPROJ: return new TEntityCannonProj<Side>(world, nullptr);
    // Reached by 0, negative ids and everything above the known range; nothing has been allocated
    // by then.
    default: return nullptr;
  }
}
