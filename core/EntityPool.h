#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGameEntity;

// A list of entity parts kept in blocks of ten slots. Slot order is block by block, slot 0 to
// 9; a freed slot is reused by the next addition and blocks are never released while the pool
// lives. Walk it by index (GetCapacity / GetAt, re-reading the capacity every step): that
// stays valid while entries are added or removed during the walk.
// T must convert to CGameEntity* (every part derives from it); members that compare entities
// need T complete where they are used.
//
// Beside the slots the pool remembers where each entity's entry went, by the entity's registry
// index (the low half of its id), so that removal finds it without a search.
template <class T>
class TEntityPool {
 public:
  static constexpr unsigned BLOCK_SIZE = 10;
  static constexpr unsigned MAX_BLOCKS = 65535;

  TEntityPool() = default;
  TEntityPool(const TEntityPool&) = delete;
  TEntityPool& operator=(const TEntityPool&) = delete;

  // First free slot in slot order, growing by a block when every slot is used.
  // False only when the pool cannot grow any more.
  bool Add(T* entry) {
    for (size_t i = m_FirstFree; i < GetCapacity(); ++i) {
      T*& slot = At(i);
      if (slot == nullptr) {
        slot = entry;
        m_FirstFree = i + 1;
        Remember(entry, i);
        return true;
      }
    }
    if (!Grow()) return false;
    (*m_Blocks.back())[0] = entry;
    m_FirstFree = GetCapacity() - BLOCK_SIZE + 1;
    Remember(entry, GetCapacity() - BLOCK_SIZE);
    return true;
  }

  // Frees the first slot whose entry belongs to the same entity (any part of it matches).
  bool Remove(const CGameEntity* entity) {
    if (entity == nullptr) return false;
    const size_t key = KeyOf(entity);
    if (key < m_SlotOf.size() && m_SlotOf[key] < GetCapacity() && Holds(m_SlotOf[key], entity)) {
      Free(m_SlotOf[key]);
      return true;
    }
    for (size_t i = 0; i < GetCapacity(); ++i) {
      if (Holds(i, entity)) {
        Free(i);
        return true;
      }
    }
    return false;
  }

  bool Grow() {
    if (m_Blocks.size() >= MAX_BLOCKS) return false;
    m_Blocks.push_back(std::make_unique<Block>());
    m_Blocks.back()->fill(nullptr);
    return true;
  }

  uint16_t GetBlockCount() const { return static_cast<uint16_t>(m_Blocks.size()); }
  size_t GetCapacity() const { return m_Blocks.size() * BLOCK_SIZE; }
  // Entry i, or null for a free slot or beyond the last block.
  T* GetAt(size_t i) const {
    const size_t block = i / BLOCK_SIZE;
    if (block >= m_Blocks.size()) return nullptr;
    return (*m_Blocks[block])[i % BLOCK_SIZE];
  }
  // First entry, in slot order, whose entity has this registry id.
  T* FindById(uint32_t id) const {
    for (const auto& block : m_Blocks) {
      for (T* slot : *block) {
        if (slot != nullptr && slot->GetId() == id) return slot;
      }
    }
    return nullptr;
  }
  static constexpr size_t NO_SLOT = ~size_t(0);
  // The slot of the entry whose entity has this registry id (not 0), or NO_SLOT; no search.
  size_t FindSlot(uint32_t id) const {
    const size_t key = id & 0xFFFFu;
    if (id == 0 || key >= m_SlotOf.size() || m_SlotOf[key] >= GetCapacity()) return NO_SLOT;
    const T* entry = At(m_SlotOf[key]);
    if (entry != nullptr && entry->GetId() == id) return m_SlotOf[key];
    // Live entities with ids never share a key; only an entry without an id can have taken
    // the remembered slot of one.
    if (entry == nullptr || entry->GetId() != 0) return NO_SLOT;
    for (size_t i = 0; i < GetCapacity(); ++i) {
      const T* other = At(i);
      if (other != nullptr && other->GetId() == id) return i;
    }
    return NO_SLOT;
  }
  // f(entry) for every entry in slot order; f must not add or remove entries.
  template <class F>
  void ForEachEntry(F&& f) const {
    for (const auto& block : m_Blocks) {
      for (T* slot : *block) {
        if (slot != nullptr) f(slot);
      }
    }
  }
  size_t CountEntries() const {
    size_t n = 0;
    for (const auto& block : m_Blocks) {
      for (T* slot : *block) n += slot != nullptr ? 1 : 0;
    }
    return n;
  }

 private:
  using Block = std::array<T*, BLOCK_SIZE>;
  static constexpr uint32_t NONE = 0xFFFFFFFFu;

  T*& At(size_t i) const { return (*m_Blocks[i / BLOCK_SIZE])[i % BLOCK_SIZE]; }
  bool Holds(size_t i, const CGameEntity* entity) const {
    const T* slot = At(i);
    return slot != nullptr && static_cast<const CGameEntity*>(slot) == entity;
  }
  void Free(size_t i) {
    At(i) = nullptr;
    if (i < m_FirstFree) m_FirstFree = i;
  }
  // Entities without an id share key 0 with the registry's first slot; removal checks the
  // remembered slot's entry and searches when it is another entity's.
  // (A template, so CGameEntity need only be complete where the pool adds and removes.)
  template <class TEntity>
  static size_t KeyOf(const TEntity* entity) {
    return entity->GetId() & 0xFFFFu;
  }
  void Remember(T* entry, size_t i) {
    const CGameEntity* entity = static_cast<const CGameEntity*>(entry);
    const size_t key = KeyOf(entity);
    if (key >= m_SlotOf.size()) m_SlotOf.resize(key + 1, NONE);
    // An entity listed twice is found at its first entry, as the search would find it.
    if (m_SlotOf[key] < GetCapacity() && m_SlotOf[key] < i && Holds(m_SlotOf[key], entity)) return;
    m_SlotOf[key] = static_cast<uint32_t>(i);
  }

  std::vector<std::unique_ptr<Block>> m_Blocks;
  size_t m_FirstFree = 0;       // no free slot lies before this index
  std::vector<uint32_t> m_SlotOf;  // by registry index: the slot its entity's entry went to
};
