/*
 * Lends grids and candidate lists to collision walks and keeps them allocated for reuse. BeginPass
 * opens the span in which GridOf and WallsOf answer; otherwise they return null and callers test
 * everything. Counters mark how much of each pool is taken.
 */
#include "core/CollisionBroadPhase.h"

#include "core/CollisionNormal.h"
#include "core/GameMap.h"
#include "core/GridCells.h"

// Exact at any size; quick where the cells cover the arena.
static_assert(CGridCells::SPAN == CCollisionNormal::ARENA_SIZE);

namespace {

bool g_ReferenceWalk = false;

}  // namespace

void CollisionUseReferenceWalk(bool on) { g_ReferenceWalk = on; }

void CCollisionBroadPhase::BeginPass() {
  m_InPass = true;
  m_GridsInUse = 0;
  m_WallsChecked = false;
}

void CCollisionBroadPhase::EndPass() {
  m_InPass = false;
  m_GridsInUse = 0;
}

CSectorGrid* CCollisionBroadPhase::GridOf(CMapSector* sector) {
  if (!m_InPass || g_ReferenceWalk || sector == nullptr) return nullptr;
  for (size_t i = 0; i < m_GridsInUse; ++i) {
    if (m_Grids[i]->GetSector() == sector) return m_Grids[i].get();
  }
  // Entries below m_GridsInUse are bound in this pass; later ones are leftovers to rebind. With
  // two allocated and both used, a third sector adds one.
  if (m_GridsInUse == m_Grids.size()) m_Grids.push_back(std::make_unique<CSectorGrid>());
  CSectorGrid* grid = m_Grids[m_GridsInUse++].get();
  grid->Bind(sector);
  return grid;
}

CWallGrid* CCollisionBroadPhase::WallsOf(const CGameMap& map) {
  if (!m_InPass || g_ReferenceWalk) return nullptr;
  if (!m_WallsChecked) {
    if (!m_Walls.Matches(map)) m_Walls.Build(map);
    m_WallsChecked = true;
  }
  return &m_Walls;
}

CCollisionBroadPhase::CCandidates::CCandidates(CCollisionBroadPhase& owner) : m_Owner(owner) {
  if (owner.m_ListsInUse == owner.m_Lists.size()) owner.m_Lists.push_back(std::make_unique<std::vector<uint32_t>>());
  m_List = owner.m_Lists[owner.m_ListsInUse++].get();
}

// Lists are returned as a stack, so nested walks must end in reverse order of their start.
CCollisionBroadPhase::CCandidates::~CCandidates() { --m_Owner.m_ListsInUse; }
