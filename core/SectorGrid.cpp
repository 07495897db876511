/*
 * Sorts a sector's entities into cells so that a collision pass tests only those near a circle.
 * Bind copies the sector's list slot by slot and links each entity into the chain of its cell;
 * Rebin moves single entities afterwards, and Refresh rebuilds everything once the membership
 * counter differs. Gather walks the chains around a circle and returns slots, so its answer is
 * only as current as the last of these calls.
 */
#include "core/SectorGrid.h"

#include <cmath>

#include "core/GameEntity.h"
#include "core/GridCells.h"
#include "core/MapSector.h"
#include "core/NetEntity.h"

namespace {

// The distance test rounds three times on either side; one part in a million and one unit
// more than the sum of the radii covers it at any size.
constexpr double kRelativeMargin = 1e-6;
constexpr double kMargin = 1.0;

// The low half of the id is only a lookup key; SlotOf confirms the match by comparing pointers.
uint32_t KeyOf(const CGameEntity& entity) { return entity.GetId() & 0xFFFFu; }

}  // namespace

void CSectorGrid::Bind(CMapSector* sector) {
  m_Sector = sector;
  Build();
}

bool CSectorGrid::Refresh() {
  if (m_Sector == nullptr || m_Sector->GetMembershipChanges() == m_Changes) return false;
  Build();
  return true;
}

void CSectorGrid::Build() {
  m_Heads.assign(CGridCells::COUNT, NONE);
  m_Entries.clear();
  m_Reach = 0.0;
  if (m_Sector == nullptr) return;
  m_Changes = m_Sector->GetMembershipChanges();
  const TEntityPool<INetEntity>& list = m_Sector->GetEntities();
  m_Entries.resize(list.GetCapacity());
  m_Marks.Reset(m_Entries.size());
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    INetEntity* entry = list.GetAt(i);
    if (entry == nullptr) continue;
    CGameEntity* entity = entry;
    m_Entries[i].m_Entity = entity;
    const uint32_t key = KeyOf(*entity);
    if (key >= m_SlotOfKey.size()) m_SlotOfKey.resize(key + 1, 0);
    // Keys of earlier builds are not cleared, so a slot read from here may be stale until SlotOf
    // has checked it.
    m_SlotOfKey[key] = static_cast<uint32_t>(i);
    Bin(static_cast<uint32_t>(i));
  }
}

size_t CSectorGrid::SlotOf(const CGameEntity& entity) const {
  const uint32_t key = KeyOf(entity);
  if (key >= m_SlotOfKey.size()) return m_Entries.size();
  const uint32_t slot = m_SlotOfKey[key];
  if (slot >= m_Entries.size() || m_Entries[slot].m_Entity != &entity) return m_Entries.size();
  return slot;
}

void CSectorGrid::Rebin(CGameEntity& entity) { RebinSlot(SlotOf(entity)); }

void CSectorGrid::Bin(uint32_t slot) {
  const CGameEntity& entity = *m_Entries[slot].m_Entity;
  const float x = entity.m_Position.x;
  const float y = entity.m_Position.y;
  const int32_t cell = CGridCells::IsFinite(x, y) ? CGridCells::CellOf(x, y) : NONE;
  // A radius that is not a number touches nothing; an infinite one everything.
  const double radius = std::fabs(static_cast<double>(entity.GetRadius()));
  // Must precede the same-cell return below, because a radius can grow without the entity moving.
  // The reach never shrinks between builds, which can only add candidates, not lose them.
  if (cell != NONE && radius > m_Reach) m_Reach = radius;
  if (cell == m_Entries[slot].m_Cell) return;
  Unlink(slot);
  if (cell != NONE) Link(slot, cell);
}

// Inserts at the head of the cell's chain, so chain order is unrelated to slot order.
void CSectorGrid::Link(uint32_t slot, int32_t cell) {
  stEntry& e = m_Entries[slot];
  e.m_Cell = cell;
  e.m_Prev = NONE;
  e.m_Next = m_Heads[cell];
  if (e.m_Next != NONE) m_Entries[e.m_Next].m_Prev = static_cast<int32_t>(slot);
  m_Heads[cell] = static_cast<int32_t>(slot);
}

void CSectorGrid::Unlink(uint32_t slot) {
  stEntry& e = m_Entries[slot];
  if (e.m_Cell == NONE) return;
  if (e.m_Prev != NONE) {
    m_Entries[e.m_Prev].m_Next = e.m_Next;
  } else {
    // No predecessor means the entry is the chain's head, so the cell itself must point to the
    // next one.
    m_Heads[e.m_Cell] = e.m_Next;
  }
  if (e.m_Next != NONE) m_Entries[e.m_Next].m_Prev = e.m_Prev;
  e.m_Cell = e.m_Prev = e.m_Next = NONE;
}

bool CSectorGrid::Gather(const stPosition& at, float radius, size_t from, std::vector<uint32_t>& out) {
  if (!CGridCells::IsFinite(at.x, at.y)) return true;
  // |rA + rB| <= |rA| + |rB|: a negative radius reaches as far as its size.
  const double half = (std::fabs(static_cast<double>(radius)) + m_Reach) * (1.0 + kRelativeMargin) + kMargin;
  if (!std::isfinite(half)) return false;
  CGridCells::ForEach(CGridCells::Around(at.x, at.y, half), [&](int cell) {
    for (int32_t slot = m_Heads[cell]; slot != NONE; slot = m_Entries[slot].m_Next) {
      if (static_cast<size_t>(slot) >= from) m_Marks.Mark(static_cast<uint32_t>(slot));
    }
  });
  // Draining the marks turns the unordered chains into ascending slots.
  m_Marks.Drain(out);
  return true;
}
