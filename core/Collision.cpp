/*
 * Keeps a colliding entity in its world's collision list from construction to destruction and
 * records the ids it touches. Short contact lists have no index; beyond LINEAR_CONTACTS,
 * AddContact maintains an open-addressed hash table beside the list.
 */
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

namespace {

// The mask replaces a modulo, so the table size must be a power of two, and hence LINEAR_CONTACTS
// too.
size_t SlotOf(uint32_t id, size_t mask) { return (id * 0x9E3779B1u) & mask; }

}  // namespace

void ICollision::AddContact(uint32_t id) {
  m_Contacts.push_back(id);
  if (m_Contacts.size() <= LINEAR_CONTACTS) return;
  if (m_Indexed == 0 || m_Indexed > m_Contacts.size() || 2 * m_Contacts.size() > m_ContactIndex.size()) {
    // Built anew: four slots per entry, so it grows again only when the list has doubled.
    size_t size = 4 * LINEAR_CONTACTS;
    while (size < 4 * m_Contacts.size()) size *= 2;
    // If LINEAR_CONTACTS were 16, the 17th entry would need 68 slots and get 128; the 65th would
    // trigger the next build.
    m_ContactIndex.assign(size, 0);
    m_Indexed = 0;
  }
  while (m_Indexed < m_Contacts.size()) IndexContact(m_Contacts[m_Indexed++]);
}

void ICollision::IndexContact(uint32_t id) {
  if (id == 0) return;  // found by the search that an id 0 always takes
  const size_t mask = m_ContactIndex.size() - 1;
  // Probing ends because the table is at most half full, which leaves empty slots.
  for (size_t i = SlotOf(id, mask);; i = (i + 1) & mask) {
    if (m_ContactIndex[i] == id) return;
    if (m_ContactIndex[i] == 0) {
      m_ContactIndex[i] = id;
      return;
    }
  }
}

bool ICollision::IsIndexed(uint32_t id) const {
  const size_t mask = m_ContactIndex.size() - 1;
  for (size_t i = SlotOf(id, mask);; i = (i + 1) & mask) {
    if (m_ContactIndex[i] == id) return true;
    if (m_ContactIndex[i] == 0) return false;
  }
}

bool ICollision::HasIndexedContact(uint32_t id) const {
  // The scan covers entries appended to m_Contacts but not yet indexed; m_Indexed must not exceed
  // the list's size.
  return IsIndexed(id) || std::find(m_Contacts.begin() + static_cast<std::ptrdiff_t>(m_Indexed), m_Contacts.end(), id) != m_Contacts.end();
}
