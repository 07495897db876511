/*
 * Keeps an entity in its world's think list from construction to destruction.
 */
#include "core/Think.h"

#include "core/GameWorld.h"

IThink::IThink(CGameWorld* world) : CGameEntity(world) {
  if (m_World != nullptr) m_World->GetThinkList().Add(this);
}

IThink::~IThink() {
  if (m_World != nullptr) m_World->GetThinkList().Remove(this);
}
