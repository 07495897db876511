#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/EntityPool.h"

class INetEntity;

// One cell of the sector grid: the networked entities inside it and how many entities this
// sector and its neighbours hold together.
//
// Beside them a sector keeps a log of the entities that joined it, numbered from one sequence
// shared by every sector (so a number never repeats, whichever grid a sector belongs to): who
// has looked at everything up to a number needs to look only at the joins after it to find
// what is new. The log keeps the latest joins only; GetJoinsTrimmedTo says up to where older
// ones are gone.
class CMapSector {
 public:
  // Neighbour order; rows grow downwards.
  enum { N = 0, NE, E, SE, S, SW, W, NW, NEIGHBOURS };

  struct stJoin {
    uint64_t m_Number;
    uint32_t m_Id;  // the entity's registry id when it joined
  };
  // Joins a log keeps at least; it drops this many of its oldest once it holds twice as many.
  static constexpr size_t JOIN_LOG_KEEP = 1024;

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
  // This sector or one of its neighbours; false for null.
  bool IsNearSector(const CMapSector* sector) const;

  TEntityPool<INetEntity>& GetEntities() { return m_Entities; }
  const TEntityPool<INetEntity>& GetEntities() const { return m_Entities; }
  uint16_t GetNearbyCount() const { return m_NearbyCount; }
  // Grows with every entity listed or unlisted: what holds on to the list's contents checks it.
  uint32_t GetMembershipChanges() const { return m_MembershipChanges; }

  // The number the latest join of any sector got (0 before the first).
  static uint64_t GetLastJoinNumber();
  // The kept joins, oldest first, numbers rising.
  const std::vector<stJoin>& GetJoins() const { return m_Joins; }
  // Every join numbered up to this one that is not in the log any more (0: none dropped).
  uint64_t GetJoinsTrimmedTo() const { return m_JoinsTrimmedTo; }

 private:
  TEntityPool<INetEntity> m_Entities;
  uint16_t m_NearbyCount = 0;
  uint32_t m_MembershipChanges = 0;
  CMapSector* m_Neighbours[NEIGHBOURS] = {};
  std::vector<stJoin> m_Joins;
  uint64_t m_JoinsTrimmedTo = 0;
};
