/*
 * Keeps an entity listed in at most one map sector at a time, and in the world's network list for
 * as long as it exists.
 */
#include "core/NetEntity.h"

#include "core/GameWorld.h"
#include "core/MapSector.h"
#include "platform/Clock.h"
#include "platform/Log.h"

INetEntity::INetEntity(CGameWorld* world) : CGameEntity(world), m_LastUpdate(GetTickCount()) {
  if (m_World != nullptr) m_World->GetNetEntities().Add(this);
}

INetEntity::~INetEntity() {
  // The sector lists the entity by pointer, so the membership has to end before the object does.
  SetSector(nullptr);
  LogPrint("Network entity: %u deleted.\n", GetId());
  if (m_World != nullptr) m_World->GetNetEntities().Remove(this);
}

void INetEntity::SetPosition(const stPosition& position) {
  CMapSector* sector = m_World != nullptr ? m_World->GetMap().GetSectorAt(position) : nullptr;
  m_Position = position;
  if (sector != nullptr) SetSector(sector);
}

void INetEntity::SetSector(CMapSector* sector) {
  if (m_Sector != nullptr) m_Sector->RemoveEntity(this);
  m_Sector = sector;
  if (m_Sector != nullptr) m_Sector->AddEntity(this);
}
