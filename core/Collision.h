#pragma once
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

  void AddContact(uint32_t id) { m_Contacts.push_back(id); }
  void ClearContacts() { m_Contacts.clear(); }
  bool HasContact(uint32_t id) const;

  std::vector<uint32_t> m_Contacts;  // ids handled this tick
};
