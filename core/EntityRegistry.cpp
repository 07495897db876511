#include "core/EntityRegistry.h"

#include <algorithm>
#include <utility>

#include "core/GameEntity.h"
#include "platform/Log.h"

namespace {

// The high half that follows a freed one: 1, 2, ..., 0xFFFF, then 1 again, never 0.
uint32_t NextHighHalf(uint16_t generation) { return generation == 0xFFFF ? 1u : generation + 1u; }

}  // namespace

CEntityRegistry::~CEntityRegistry() {
  // Detach the blocks first: entity destructors that look ids up (or remove their own) now
  // find nothing.
  std::vector<std::unique_ptr<Block>> blocks = std::move(m_Blocks);
  m_Blocks.clear();
  m_FirstFree = 0;
  for (auto& block : blocks) {
    for (stSlot& slot : *block) {
      if (slot.m_Used) {
        CGameEntity* entity = slot.m_Entity;
        slot.m_Used = 0;
        slot.m_Entity = nullptr;
        delete entity;
      }
    }
  }
}

bool CEntityRegistry::Add(CGameEntity* entity) {
  if (entity == nullptr) return false;
  for (;;) {
    const size_t usable = std::min<size_t>(m_Blocks.size() * BLOCK_SIZE, MAX_SLOTS);
    for (size_t index = m_FirstFree; index < usable; ++index) {
      stSlot& slot = (*m_Blocks[index / BLOCK_SIZE])[index % BLOCK_SIZE];
      if (slot.m_Used) continue;
      slot.m_Used = 1;
      slot.m_Entity = entity;
      entity->m_Id = (NextHighHalf(slot.m_Generation) << 16) | static_cast<uint32_t>(index);
      m_FirstFree = index + 1;
      return true;
    }
    m_FirstFree = usable;
    if (!Grow()) {
      entity->m_Id = 0;
      LogPrint("Entity registry is full, entity not registered!\n");
      return false;
    }
  }
}

CEntityRegistry::stSlot* CEntityRegistry::SlotOf(uint32_t id) const {
  const uint32_t index = id & 0xFFFF;
  const size_t block = index / BLOCK_SIZE;
  if (block >= m_Blocks.size()) return nullptr;
  stSlot* slot = &(*m_Blocks[block])[index % BLOCK_SIZE];
  if (!slot->m_Used || slot->m_Entity == nullptr || slot->m_Entity->m_Id != id) return nullptr;
  return slot;
}

void CEntityRegistry::Remove(uint32_t id) {
  stSlot* slot = SlotOf(id);
  if (slot == nullptr) return;
  slot->m_Used = 0;
  slot->m_Entity = nullptr;
  slot->m_Generation = static_cast<uint16_t>(id >> 16);
  const size_t index = id & 0xFFFF;
  if (index < m_FirstFree) m_FirstFree = index;
}

CGameEntity* CEntityRegistry::Find(uint32_t id) const {
  const stSlot* slot = SlotOf(id);
  return slot != nullptr ? slot->m_Entity : nullptr;
}

CGameEntity* CEntityRegistry::GetSlot(uint16_t block, uint16_t slot) const {
  if (slot >= BLOCK_SIZE || block >= m_Blocks.size()) return nullptr;
  const stSlot& s = (*m_Blocks[block])[slot];
  return s.m_Used ? s.m_Entity : nullptr;
}

bool CEntityRegistry::Grow() {
  if (m_Blocks.size() * BLOCK_SIZE >= MAX_SLOTS) return false;
  m_Blocks.push_back(std::make_unique<Block>());
  return true;
}

bool CEntityRegistry::SetFreeSlotGeneration(uint16_t block, uint16_t slot, uint16_t generation) {
  if (slot >= BLOCK_SIZE || block >= m_Blocks.size()) return false;
  stSlot& s = (*m_Blocks[block])[slot];
  if (s.m_Used) return false;
  s.m_Generation = generation;
  return true;
}
