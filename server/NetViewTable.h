#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Position.h"

class CGameEntity;
class CGameWorld;
class CMapSector;

// What replication reads of every networked entity, copied once per network walk into rows
// indexed by registry slot: every player's walk of its visible list then reads one small row
// per entry instead of the registry and the entity itself.
//
// Rows are valid only within the walk they were taken in (nothing moves meanwhile); an entity
// deleted during it loses its row (every server network part is a CNetServerEntity, whose
// destructor sees to it). A lookup that misses says nothing: the caller asks the registry and
// the entity, as the reference encoding always does.
class CNetViewTable {
 public:
  struct stRow {
    uint32_t m_Id = 0;  // 0: no row
    float m_Angle = 0.0f;
    stPosition m_Position;
    CGameEntity* m_Entity = nullptr;
    const CMapSector* m_Sector = nullptr;
  };

  // Rows for the world's running network walk, taken now unless they already are. False
  // outside a walk.
  bool Take(CGameWorld& world);
  // The row of the entity registered under id, when taken.
  const stRow* Find(uint32_t id, const CGameEntity* entity) const {
    const size_t slot = id & 0xFFFFu;
    if (slot >= m_Rows.size()) return nullptr;
    const stRow& row = m_Rows[slot];
    return row.m_Id == id && row.m_Entity == entity && id != 0 ? &row : nullptr;
  }
  // The entity goes: its row with it.
  void Forget(uint32_t id, const CGameEntity* entity);

 private:
  std::vector<stRow> m_Rows;
  std::vector<uint32_t> m_Taken;  // slots holding rows
  uint64_t m_Step = 0;            // the walk they belong to
};

// The server's one table: walks of different worlds take it in turn.
CNetViewTable& GetNetViewTable();
