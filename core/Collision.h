#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GameEntity.h"

// The collision part of an entity. Joins the world's collision list on construction (and sets
// the radius to 0 until the entity class sizes itself) and leaves it on destruction.
class ICollision : public virtual CGameEntity {
 public:
  explicit ICollision(CGameWorld* world);
  ~ICollision() override;

  ICollision* GetCollision() override { return this; }

  virtual void Collide(float dt) = 0;
  // The entity's reaction to touching another; false ends the contact before any physical
  // response (a handler that deals damage itself answers false).
  virtual bool OnCollide(CGameEntity* other) {
    (void)other;
    return true;
  }
  // Reaction to touching a map wall (not the arena edge).
  virtual void OnBlocked() {}

  void AddContact(uint32_t id);
  void ClearContacts() {
    m_Contacts.clear();
    m_Indexed = 0;
  }
  bool HasContact(uint32_t id) const {
    // Not indexed (short, or changed around the index): the search over all.
    if (id == 0 || m_Indexed == 0 || m_Indexed > m_Contacts.size()) {
      return std::find(m_Contacts.begin(), m_Contacts.end(), id) != m_Contacts.end();
    }
    return HasIndexedContact(id);
  }

  // Ids handled this tick (an entity lying dead keeps its list until it moves again). Change it
  // through AddContact and ClearContacts: beyond a few entries the lookup goes through an index.
  std::vector<uint32_t> m_Contacts;

 private:
  static constexpr size_t LINEAR_CONTACTS = 16;

  void IndexContact(uint32_t id);
  bool IsIndexed(uint32_t id) const;
  bool HasIndexedContact(uint32_t id) const;

  // In a crowd every entity touches many others, and a dead ship's list grows by every touch:
  // open addressing over the ids (0 marks an empty slot), at most half full, so a lookup costs
  // the same however long the list grows. It holds the first m_Indexed entries of the list.
  std::vector<uint32_t> m_ContactIndex;
  size_t m_Indexed = 0;
};
