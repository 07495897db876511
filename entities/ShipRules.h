#pragma once
#include <cstdint>

#include "core/GameEntity.h"
#include "core/GameEvent.h"
#include "core/GameWorld.h"
#include "core/PlayerShipBase.h"
#include "core/Saturating.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"

// Rules the player ship and the AI ship share.

constexpr uint32_t SHIP_RESPAWN_MS = 2000;
constexpr int32_t SHIP_CONTACT_DAMAGE = 30;
constexpr int32_t SHIP_RECHARGE = 2;

// Game event types the ships raise.
enum ShipEventType : uint16_t {
  EV_WALL_HIT = 1,
  EV_DAMAGED = 2,
  EV_DIED = 3,
  EV_PLACED = 4,
};
// Parameter B of the death and placement events, for either kind of ship.
constexpr uint32_t SHIP_EVENT_B = 1;

// A ship's hit also names its attacker.
inline void AbsorbShipDamage(CEntityInfo& ship, int32_t amount, uint32_t attackerId) {
  AbsorbDamage(ship, amount);
  ship.m_LastAttacker = attackerId;
}

// Two energy per tick while below the maximum and not held (no clamp: an odd value may end one
// above the maximum, though never beyond the 32-bit range a configured maximum may reach).
inline void RechargeShip(CGameEntity& ship, uint32_t now) {
  const bool held = IsHolding(ship.m_RechargeHold, now);
  if (ship.m_Energy < ship.m_MaxEnergy && !held) {
    ship.m_Energy = SaturatingSum(ship.m_Energy, SHIP_RECHARGE);
  }
}

// Every tick, dead or alive, so the ship's gates are cleared once they have run out.
inline void ExamineShipGates(CGameEntity& ship, uint32_t& nextFireTime, uint32_t now) {
  IsBlocking(nextFireTime, now);
  IsHolding(ship.m_RechargeHold, now);
}

// The death step: every player hears of it, and the ship lies still with nothing left until
// its respawn time.
inline void KillShip(CGameEntity& ship, uint32_t now, uint32_t& respawnTime) {
  CPlayerShipBase::QueueToAllPlayers(ship.GetWorld(), stGameEvent(EV_DIED, ship.GetId(), SHIP_EVENT_B, &ship.m_Position));
  respawnTime = now + SHIP_RESPAWN_MS;
  ship.m_Armor = 0;
  ship.m_Energy = 0;
  ship.m_Velocity.Clear();
}

// Every player hears that the ship is placed, with the position it leaves.
inline void AnnouncePlacement(CGameEntity& ship) {
  CPlayerShipBase::QueueToAllPlayers(ship.GetWorld(), stGameEvent(EV_PLACED, ship.GetId(), SHIP_EVENT_B, &ship.m_Position));
}

// The spawn point of an index (taken modulo the count); without spawn points, (150, 150).
inline stPosition SpawnPointAt(CGameWorld* world, uint32_t index) {
  const auto& points = world->GetMap().GetSpawnPoints();
  if (points.empty()) return stPosition{150.0f, 150.0f};
  return points[index % points.size()];
}
