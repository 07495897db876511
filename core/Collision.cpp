#include "core/Collision.h"

#include <algorithm>

#include "core/GameWorld.h"

ICollision::ICollision(CGameWorld* world) : CGameEntity(world) {
  if (m_World != nullptr) m_World->GetCollisionList().Add(this);
  m_Radius = 0.0f;
}

ICollision::~ICollision() {
  if (m_World != nullptr) m_World->GetCollisionList().Remove(this);
}

bool ICollision::HasContact(uint32_t id) const {
  return std::find(m_Contacts.begin(), m_Contacts.end(), id) != m_Contacts.end();
}
