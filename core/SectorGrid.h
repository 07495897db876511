#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/OrderedVisit.h"
#include "core/Position.h"

class CGameEntity;
class CMapSector;

// The entities of one map sector binned by the cell of their centre, for one collision pass:
// what may touch a circle lies in the cells around it. Entries are the sector list's slots, so
// candidates come in the list's own order.
//
// The bins hold while positions change only where the pass says so: the pass re-bins the
// entities a contact or a wall step moved, and the grid re-reads the sector list when its
// membership changed (an entity created or moved to another sector meanwhile).
class CSectorGrid {
 public:
  CSectorGrid() = default;
  CSectorGrid(const CSectorGrid&) = delete;
  CSectorGrid& operator=(const CSectorGrid&) = delete;

  // Bins the sector's entries as they are now.
  void Bind(CMapSector* sector);
  CMapSector* GetSector() const { return m_Sector; }
  // Bins the entries again when the sector's membership changed since they were binned; true
  // when it did.
  bool Refresh();
  // The entity's bin after it moved; nothing when it is not listed in the sector.
  void Rebin(CGameEntity& entity);
  // The same for the entity of a slot (SlotOf: GetCapacity() for an entity not listed).
  void RebinSlot(size_t slot) {
    if (slot < m_Entries.size() && m_Entries[slot].m_Entity != nullptr) Bin(static_cast<uint32_t>(slot));
  }
  size_t SlotOf(const CGameEntity& entity) const;

  // The sector list's capacity and entries, as last binned.
  size_t GetCapacity() const { return m_Entries.size(); }
  CGameEntity* EntityAt(size_t slot) const { return slot < m_Entries.size() ? m_Entries[slot].m_Entity : nullptr; }

  // Appends the slots from `from` on, ascending, whose entity may touch the circle. A centre
  // that is not finite touches nothing, and an entity whose centre is not finite is touched
  // by nothing (the squared distance is not a number or infinite). False when the reach is
  // not finite: then any slot may touch.
  bool Gather(const stPosition& at, float radius, size_t from, std::vector<uint32_t>& out);

 private:
  static constexpr int32_t NONE = -1;

  struct stEntry {
    CGameEntity* m_Entity = nullptr;
    int32_t m_Cell = NONE;  // NONE: free slot, or a centre that is not finite
    int32_t m_Prev = NONE;
    int32_t m_Next = NONE;
  };

  void Build();
  void Bin(uint32_t slot);
  void Link(uint32_t slot, int32_t cell);
  void Unlink(uint32_t slot);

  CMapSector* m_Sector = nullptr;
  uint32_t m_Changes = 0;          // the sector's membership changes when it was binned
  std::vector<stEntry> m_Entries;  // by slot of the sector list
  std::vector<int32_t> m_Heads;    // by cell: first slot, linked through the entries
  std::vector<uint32_t> m_SlotOfKey;  // by registry index (the low half of the id)
  double m_Reach = 0.0;            // largest |radius| binned: how far another centre may be
  CCandidateMarks m_Marks;
};
