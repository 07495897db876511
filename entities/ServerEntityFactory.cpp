// The core's entity creation in the server library: Server entities.
#include "core/EntityFactory.h"
#include "entities/ServerSide.h"
#include "entities/EntityPhoton.h"
#include "entities/WeaponFire.h"

void FireWeapon(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                uint32_t& placedId) {
  FireWeaponFor<Server>(ship, record, nextFireTime, placedId);
}

CGameEntity* CreatePhoton(CGameWorld& world, CGameEntity& owner) { return new TEntityPhoton<Server>(&world, &owner); }
