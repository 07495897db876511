// The core's entity creation in the client program: Client entities.
#include "core/EntityFactory.h"
#include "entities/ClientSide.h"
#include "entities/EntityPhoton.h"
#include "entities/WeaponFire.h"

void FireWeapon(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                uint32_t& placedId) {
  FireWeaponFor<Client>(ship, record, nextFireTime, placedId);
}

CGameEntity* CreatePhoton(CGameWorld& world, CGameEntity& owner) { return new TEntityPhoton<Client>(&world, &owner); }
