#pragma once
#include <cstdint>

#include "core/GameEntity.h"

class CMapSector;

// The network part of an entity: its sector membership and its network identity. Joins the
// world's network list on construction and leaves it (and its sector) on destruction.
class INetEntity : public virtual CGameEntity {
 public:
  explicit INetEntity(CGameWorld* world);
  ~INetEntity() override;

  INetEntity* GetNet() override { return this; }

  virtual void UpdateNet() = 0;
  // Stores the position and joins the sector it lies in; outside the sector grid the entity
  // stays listed where it was.
  virtual void SetPosition(const stPosition& position);
  virtual void SetNetId(uint32_t id) { (void)id; }
  virtual uint32_t GetNetId() { return 0; }

  // Leaves the current sector (if any), then joins the given one (if any).
  void SetSector(CMapSector* sector);
  CMapSector* GetSector() const { return m_Sector; }

  CMapSector* m_Sector = nullptr;
  uint32_t m_LastUpdate = 0;
};
