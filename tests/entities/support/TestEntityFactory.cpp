// The core's entity creation for the entity tests: TestSide entities.
#include "core/EntityFactory.h"
#include "entities/EntityPhoton.h"
#include "entities/WeaponFire.h"
#include "tests/entities/support/TestSide.h"

void FireWeapon(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                uint32_t& placedId) {
  FireWeaponFor<TestSide>(ship, record, nextFireTime, placedId);
}

CGameEntity* CreatePhoton(CGameWorld& world, CGameEntity& owner) { return new TEntityPhoton<TestSide>(&world, &owner); }
