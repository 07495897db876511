/*
 * Keeps a player ship in the world's player list for its lifetime and uses that list to copy a
 * game event into the queue of each listed ship.
 */
#include "core/PlayerShipBase.h"

#include "core/GameWorld.h"

CPlayerShipBase::CPlayerShipBase(CGameWorld* world, uint32_t clientId) : CGameEntity(world), m_ClientId(clientId) {
  if (world != nullptr) world->GetPlayers().Add(this);
}

CPlayerShipBase::~CPlayerShipBase() {
  if (CGameWorld* world = m_World) world->GetPlayers().Remove(this);
}

void CPlayerShipBase::QueueEvent(const stGameEvent& event) { m_Events.push_back(event); }

bool CPlayerShipBase::PopEvent(stGameEvent& out) {
  if (m_Events.empty()) return false;
  // Taken from the back: events queued as A, B, C come out as C, B, A.
  m_Events.back().CopyTo(out);
  m_Events.pop_back();
  return true;
}

void CPlayerShipBase::QueueToAllPlayers(CGameWorld* world, const stGameEvent& event) {
  if (world == nullptr) return;
  TEntityPool<CPlayerShipBase>& players = world->GetPlayers();
  // Slots may be empty, so the walk covers the capacity and skips null entries.
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    if (CPlayerShipBase* player = players.GetAt(i)) player->QueueEvent(event);
  }
}
