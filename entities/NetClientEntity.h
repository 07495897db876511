#pragma once
#include <cstdint>

#include "core/NetEntity.h"

// The network part of every client entity: it mirrors the server entity whose id is its
// network id. Each pass of the main-game state it sends the local player's key set and ends
// an entity the server has not mentioned for more than EXPIRY_MS.
class CNetClientEntity : public INetEntity {
 public:
  static constexpr uint32_t EXPIRY_MS = 1000;

  explicit CNetClientEntity(CGameWorld* world);

  // May delete the entity: nothing may touch it once this returns.
  void UpdateNet() override;
  void SetNetId(uint32_t id) override { m_NetId = id; }
  uint32_t GetNetId() override { return m_NetId; }

  uint32_t m_NetId = 0;  // the server's entity id
};
