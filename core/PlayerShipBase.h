#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GameEntity.h"
#include "core/GameEvent.h"
#include "core/InputBuffer.h"

class CGameWorld;

// What the world and the server code need of a human player's ship, on either side: the
// connection it belongs to, the keys its client holds, its score and the game events queued
// for its player. The ship class of each side derives from it; the world's player list holds
// it, so only player ships receive events and hold scores.
class CPlayerShipBase : public virtual CGameEntity {
 public:
  // Joins the world's player list.
  CPlayerShipBase(CGameWorld* world, uint32_t clientId);
  // Leaves the player list; queued events go with the ship.
  ~CPlayerShipBase() override;

  // Connection id of the player's client (0 on the client side).
  uint32_t GetClientId() const { return m_ClientId; }

  // The key set of the player's client, replaced by every client input message.
  const CInputBuffer& GetKeys() const { return m_Keys; }
  void SetKeys(const CInputBuffer& keys) { m_Keys.CopyFrom(keys); }

  // Kills, 16 bits without sign: a point lost at 0 wraps, and readers show it signed.
  uint16_t GetScore() const { return m_Score; }
  void SetScore(uint16_t score) { m_Score = score; }

  // Appends a copy of the event for this player.
  void QueueEvent(const stGameEvent& event);
  // Moves the newest queued event into out; false when none is queued.
  bool PopEvent(stGameEvent& out);
  size_t GetEventCount() const { return m_Events.size(); }

  // Full armor and energy at a spawn point.
  virtual void Respawn() = 0;

  // Queues a copy of the event to every player ship of the world.
  static void QueueToAllPlayers(CGameWorld* world, const stGameEvent& event);

 protected:
  uint32_t m_ClientId = 0;
  CInputBuffer m_Keys;
  uint16_t m_Score = 0;
  std::vector<stGameEvent> m_Events;  // oldest first
};
