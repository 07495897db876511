/*
 * Hands out entity ids from a slot table that grows by blocks of ten. Add takes the lowest free
 * slot and raises its high half; Remove empties the slot but leaves its id there, and the next Add
 * on that slot counts on from it. m_FirstFree ties them together: Add moves it up past full slots,
 * Remove moves it back down.
 */
#include "core/EntityRegistry.h"

#include <algorithm>
#include <utility>

#include "core/GameEntity.h"
#include "platform/Log.h"

namespace {

// The high half that follows a freed one: 1, 2, ..., 0xFFFF, then 1 again, never 0.
uint32_t NextHighHalf(uint32_t generation) { return generation == 0xFFFF ? 1u : generation + 1u; }

}  // namespace

CEntityRegistry::~CEntityRegistry() {
  // Detach the slots first: entity destructors that look ids up (or remove their own) now
  // find nothing.
  std::vector<stSlot> slots = std::move(m_Slots);
  m_Slots.clear();
  m_FirstFree = 0;
  for (stSlot& slot : slots) {
    CGameEntity* entity = slot.m_Entity;
    slot.m_Entity = nullptr;
    delete entity;
  }
}

bool CEntityRegistry::Add(CGameEntity* entity) {
  if (entity == nullptr) return false;
  for (;;) {
    // The last block reaches past the 65536 ids' low halves; its extra slots stay unused.
    const size_t usable = std::min<size_t>(m_Slots.size(), MAX_SLOTS);
    for (size_t index = m_FirstFree; index < usable; ++index) {
      stSlot& slot = m_Slots[index];
      if (slot.m_Entity != nullptr) continue;
      // Slot 3 freed with id 0x00010003 hands out 0x00020003 next, so the old id no longer
      // matches.
      slot.m_Id = (NextHighHalf(slot.m_Id >> 16) << 16) | static_cast<uint32_t>(index);
      slot.m_Entity = entity;
      entity->m_Id = slot.m_Id;
      m_FirstFree = index + 1;
      return true;
    }
    // Every usable slot is taken; after Grow the scan resumes at the first new one.
    m_FirstFree = usable;
    if (!Grow()) {
      entity->m_Id = 0;
      LogPrint("Entity registry is full, entity not registered!\n");
      return false;
    }
  }
}

void CEntityRegistry::Remove(uint32_t id) {
  const size_t index = id & 0xFFFFu;
  if (index >= m_Slots.size()) return;
  stSlot& slot = m_Slots[index];
  // A stale id must not free the slot's new occupant.
  if (slot.m_Entity == nullptr || slot.m_Id != id) return;
  slot.m_Entity = nullptr;
  if (index < m_FirstFree) m_FirstFree = index;
}

CGameEntity* CEntityRegistry::GetSlot(uint16_t block, uint16_t slot) const {
  const size_t index = size_t(block) * BLOCK_SIZE + slot;
  // Without the check on slot, block 0 slot 10 would read block 1 slot 0.
  if (slot >= BLOCK_SIZE || index >= m_Slots.size()) return nullptr;
  return m_Slots[index].m_Entity;
}

bool CEntityRegistry::Grow() {
  if (m_Slots.size() >= MAX_SLOTS) return false;
  m_Slots.resize(m_Slots.size() + BLOCK_SIZE);
  return true;
}

bool CEntityRegistry::SetFreeSlotGeneration(uint16_t block, uint16_t slot, uint16_t generation) {
  const size_t index = size_t(block) * BLOCK_SIZE + slot;
  if (slot >= BLOCK_SIZE || index >= m_Slots.size() || m_Slots[index].m_Entity != nullptr) return false;
  m_Slots[index].m_Id = (uint32_t(generation) << 16) | static_cast<uint32_t>(index);
  return true;
}
