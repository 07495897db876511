/*
 * Take refills the rows from the pool of network parts at most once per walk step, first blanking
 * the slots it filled before. Forget blanks a row when its entity goes, so that Find misses
 * instead of returning a dangling pointer.
 */
#include "server/NetViewTable.h"

#include "core/GameWorld.h"
#include "core/NetEntity.h"

bool CNetViewTable::Take(CGameWorld& world) {
  const uint64_t step = world.GetNetStep();
  if (step == 0) return false;
  if (step == m_Step) return true;
  for (uint32_t slot : m_Taken) m_Rows[slot] = stRow();
  m_Taken.clear();
  m_Step = step;
  CEntityRegistry& registry = world.GetRegistry();
  TEntityPool<INetEntity>& parts = world.GetNetEntities();
  for (size_t i = 0; i < parts.GetCapacity(); ++i) {
    INetEntity* part = parts.GetAt(i);
    if (part == nullptr) continue;
    CGameEntity* entity = part;
    const uint32_t id = entity->GetId();
    // Only what the registry finds under its id, as a lookup there would.
    if (id == 0 || registry.Find(id) != entity) continue;
    // The low 16 bits are the row index: id 0x00030005 uses row 5, and a shorter table grows to 6
    // rows.
    const uint32_t slot = id & 0xFFFFu;
    if (slot >= m_Rows.size()) m_Rows.resize(slot + 1);
    stRow& row = m_Rows[slot];
    row.m_Id = id;
    row.m_Angle = entity->m_Angle;
    row.m_Position = entity->m_Position;
    row.m_Entity = entity;
    row.m_Sector = part->m_Sector;
    m_Taken.push_back(slot);
  }
  return true;
}

void CNetViewTable::Forget(uint32_t id, const CGameEntity* entity) {
  const size_t slot = id & 0xFFFFu;
  // Comparing the entity keeps the row of another one that shares the slot.
  if (slot < m_Rows.size() && m_Rows[slot].m_Entity == entity) m_Rows[slot] = stRow();
}

CNetViewTable& GetNetViewTable() {
  // Never destroyed: entities deleted during static destruction still forget their rows.
  static CNetViewTable* table = new CNetViewTable;
  return *table;
}
