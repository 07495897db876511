#pragma once
#include <cstdint>

#include "core/ShipConfiguration.h"

class CGameEntity;
class CGameWorld;

// Entity creation from core code.
//
// The AI behaviours live in the core, but the entities they create are the entity templates
// instantiated for one side (Client or Server), which the core cannot name. So the core only
// declares these functions, and every program that links the core defines them once for its
// own side: the client program over Client, the server library over Server, the core tests in
// tests/core/support. The definitions stay hidden (-fvisibility=hidden), so a client that hosts
// the server library still runs each side's own definitions. Only the server runs thinks, so
// the client's definitions are never called; they exist for the link.

// Fires one weapon record for a ship: the one weapon-fire routine the player ship uses as well.
// It checks the refire time and the energy, creates the entity of the record's weapon kind with
// the ship as owner in the ship's world, gives it the record's damage, keeps one placed device
// per ship, charges the ship's energy (CEntityInfo::m_Energy) and puts the new entity ahead of
// the ship or at the ship.
//   nextFireTime: the shooter's refire timer, read and written. The shot is refused while it
//                 lies after the current tick count (compare with TickAfter); 0 means no timer
//                 is running, so a fresh or cleared shooter may fire at once at any clock value.
//   placedId:     id of the shooter's placed device (0 = none), read and written.
// A kind without an entity (E_NONE, E_EMP, E_CANNONPROJ, anything outside 0..20) creates nothing.
void FireWeapon(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                uint32_t& placedId);

// Creates the photon an AI shooter fires: a new photon entity of the world with owner as its
// owner, its velocity as its constructor sets it, its position not yet set (the caller places
// it). Null when this side creates none.
CGameEntity* CreatePhoton(CGameWorld& world, CGameEntity& owner);
