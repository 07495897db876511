#pragma once
#include <cstdint>

#include "core/EntityPool.h"

class INetEntity;

// One cell of the sector grid: the networked entities inside it and how many entities this
// sector and its neighbours hold together.
class CMapSector {
 public:
  // Neighbour order; rows grow downwards.
  enum { N = 0, NE, E, SE, S, SW, W, NW, NEIGHBOURS };

  CMapSector() = default;
  CMapSector(const CMapSector&) = delete;
  CMapSector& operator=(const CMapSector&) = delete;

  // Lists the entity and counts it in this sector and every existing neighbour.
  void AddEntity(INetEntity* entity);
  // Unlists the entity; the counts drop only when it was listed here.
  void RemoveEntity(INetEntity* entity);
  void SetNeighbour(unsigned i, CMapSector* sector) {
    if (i < NEIGHBOURS) m_Neighbours[i] = sector;
  }
  CMapSector* GetNeighbour(unsigned i) const { return i < NEIGHBOURS ? m_Neighbours[i] : nullptr; }
  // True when the entity's sector is this one or a neighbour; false for null.
  bool IsNear(const INetEntity* entity) const;

  TEntityPool<INetEntity>& GetEntities() { return m_Entities; }
  const TEntityPool<INetEntity>& GetEntities() const { return m_Entities; }
  uint16_t GetNearbyCount() const { return m_NearbyCount; }
  // Grows with every entity listed or unlisted: what holds on to the list's contents checks it.
  uint32_t GetMembershipChanges() const { return m_MembershipChanges; }

 private:
  TEntityPool<INetEntity> m_Entities;
  uint16_t m_NearbyCount = 0;
  uint32_t m_MembershipChanges = 0;
  CMapSector* m_Neighbours[NEIGHBOURS] = {};
};
