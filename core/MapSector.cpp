/*
 * Keeps a sector's entity list, the nearby counts and the join log in step: adding updates all
 * three, removing leaves the log alone.
 */
#include "core/MapSector.h"

#include "core/NetEntity.h"

namespace {
// Every world runs on its deliverable's one thread.
uint64_t g_LastJoinNumber = 0;
}  // namespace

uint64_t CMapSector::GetLastJoinNumber() { return g_LastJoinNumber; }

void CMapSector::AddEntity(INetEntity* entity) {
  // A refused add returns before any count changes, so RemoveEntity's decrements match the
  // increments made here.
  if (entity == nullptr || !m_Entities.Add(entity)) return;
  ++m_MembershipChanges;
  ++m_NearbyCount;
  for (CMapSector* n : m_Neighbours) {
    if (n != nullptr) ++n->m_NearbyCount;
  }
  // At 2048 joins the oldest 1024 go; the number of the last one dropped is saved before the erase
  // shifts the entries.
  if (m_Joins.size() >= 2 * JOIN_LOG_KEEP) {
    m_JoinsTrimmedTo = m_Joins[JOIN_LOG_KEEP - 1].m_Number;
    m_Joins.erase(m_Joins.begin(), m_Joins.begin() + JOIN_LOG_KEEP);
  }
  m_Joins.push_back({++g_LastJoinNumber, entity->GetId()});
}

void CMapSector::RemoveEntity(INetEntity* entity) {
  if (!m_Entities.Remove(entity)) return;
  ++m_MembershipChanges;
  --m_NearbyCount;
  for (CMapSector* n : m_Neighbours) {
    if (n != nullptr) --n->m_NearbyCount;
  }
}

bool CMapSector::IsNear(const INetEntity* entity) const { return entity != nullptr && IsNearSector(entity->m_Sector); }

bool CMapSector::IsNearSector(const CMapSector* sector) const {
  if (sector == nullptr) return false;
  if (sector == this) return true;
  for (const CMapSector* n : m_Neighbours) {
    if (n == sector) return true;
  }
  return false;
}
