#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGameEntity;

// Maps entity ids to entities and owns them. An id is ((generation + 1) << 16) | index, with
// index = block * 10 + slot, so ids are never 0 and a stale id misses once its slot is reused.
// The low half limits the registry to 65536 slots.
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
  CGameEntity* Find(uint32_t id) const;
  // The entity of a used slot; null for a free slot, a slot above 9 or a missing block.
  CGameEntity* GetSlot(uint16_t block, uint16_t slot) const;
  uint16_t GetBlockCount() const { return static_cast<uint16_t>(m_Blocks.size()); }
  bool Grow();

  // For tests of the wrap: the generation a free slot will hand out next (0 for a new slot).
  bool SetFreeSlotGeneration(uint16_t block, uint16_t slot, uint16_t generation);

 private:
  struct stSlot {
    uint8_t m_Used = 0;
    uint16_t m_Generation = 0;  // high half of the id last freed here
    CGameEntity* m_Entity = nullptr;
  };
  using Block = std::array<stSlot, BLOCK_SIZE>;

  stSlot* SlotOf(uint32_t id) const;

  std::vector<std::unique_ptr<Block>> m_Blocks;
  size_t m_FirstFree = 0;  // no free slot lies before this index
};
