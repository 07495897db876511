#include "core/MapSector.h"

#include "core/NetEntity.h"

void CMapSector::AddEntity(INetEntity* entity) {
  if (entity == nullptr || !m_Entities.Add(entity)) return;
  ++m_MembershipChanges;
  ++m_NearbyCount;
  for (CMapSector* n : m_Neighbours) {
    if (n != nullptr) ++n->m_NearbyCount;
  }
}

void CMapSector::RemoveEntity(INetEntity* entity) {
  if (!m_Entities.Remove(entity)) return;
  ++m_MembershipChanges;
  --m_NearbyCount;
  for (CMapSector* n : m_Neighbours) {
    if (n != nullptr) --n->m_NearbyCount;
  }
}

bool CMapSector::IsNear(const INetEntity* entity) const {
  if (entity == nullptr || entity->m_Sector == nullptr) return false;
  if (entity->m_Sector == this) return true;
  for (const CMapSector* n : m_Neighbours) {
    if (n != nullptr && n == entity->m_Sector) return true;
  }
  return false;
}
