#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CGameEntity;

// Maps entity ids to entities and owns them. An id is ((generation + 1) << 16) | index, with
// index = block * 10 + slot, so ids are never 0 and a stale id misses once its slot is reused.
// The low half limits the registry to 65536 slots.
//
// A slot keeps the id it last handed out: while used it is the occupant's id, so a lookup
// compares ids without reaching into the entity; once freed it carries the generation on.
class CEntityRegistry {
 public:
  static constexpr unsigned BLOCK_SIZE = 10;
  static constexpr unsigned MAX_SLOTS = 65536;

  CEntityRegistry() = default;
  CEntityRegistry(const CEntityRegistry&) = delete;
  CEntityRegistry& operator=(const CEntityRegistry&) = delete;
  // Deletes every entity still registered; lookups made meanwhile find nothing.
  ~CEntityRegistry();

  // Takes the first free slot and writes the entity's id. False (id 0, not owned) only when
  // all 65536 slots are in use.
  bool Add(CGameEntity* entity);
  // Frees the slot when it holds the entity with exactly this id; else nothing.
  void Remove(uint32_t id);
  CGameEntity* Find(uint32_t id) const {
    const size_t index = id & 0xFFFFu;
    if (index >= m_Slots.size()) return nullptr;
    const stSlot& slot = m_Slots[index];
    return slot.m_Id == id ? slot.m_Entity : nullptr;
  }
  // The entity of a used slot; null for a free slot, a slot above 9 or a missing block.
  CGameEntity* GetSlot(uint16_t block, uint16_t slot) const;
  uint16_t GetBlockCount() const { return static_cast<uint16_t>(m_Slots.size() / BLOCK_SIZE); }
  bool Grow();

  // For tests of the wrap: the generation a free slot will hand out next (0 for a new slot).
  bool SetFreeSlotGeneration(uint16_t block, uint16_t slot, uint16_t generation);

 private:
  struct stSlot {
    uint32_t m_Id = 0;                // the id handed out last; its high half is the generation
    CGameEntity* m_Entity = nullptr;  // null while free
  };

  std::vector<stSlot> m_Slots;  // block by block
  size_t m_FirstFree = 0;       // no free slot lies before this index
};
