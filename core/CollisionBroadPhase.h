#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/SectorGrid.h"
#include "core/WallGrid.h"

class CGameMap;
class CMapSector;

// What the collision step of the world's update uses to find contacts without testing every
// pair: a grid of each sector's entities, built when the pass first needs it, and a grid of
// the map's walls, kept while the walls stay the same. Outside a pass (a collision step called
// on its own) and with the reference walk switched on, collision tests every entity of the
// sector and every wall.
class CCollisionBroadPhase {
 public:
  // Narrow tests made: entity pairs measured and map walls tested.
  struct stCounts {
    uint64_t m_PairTests = 0;
    uint64_t m_WallTests = 0;
  };

  CCollisionBroadPhase() = default;
  CCollisionBroadPhase(const CCollisionBroadPhase&) = delete;
  CCollisionBroadPhase& operator=(const CCollisionBroadPhase&) = delete;

  // Grids of an earlier pass no longer hold: entities moved and were deleted since.
  void BeginPass();
  void EndPass();

  // The sector's grid for this pass; null outside a pass and with the reference walk.
  CSectorGrid* GridOf(CMapSector* sector);
  // The walls' grid; null outside a pass and with the reference walk.
  CWallGrid* WallsOf(const CGameMap& map);

  // A candidate list for one walk; a walk started from inside another (by a contact handler)
  // gets one of its own.
  class CCandidates {
   public:
    explicit CCandidates(CCollisionBroadPhase& owner);
    ~CCandidates();
    CCandidates(const CCandidates&) = delete;
    CCandidates& operator=(const CCandidates&) = delete;
    std::vector<uint32_t>& Get() { return *m_List; }

   private:
    CCollisionBroadPhase& m_Owner;
    std::vector<uint32_t>* m_List;
  };

  void CountPairTests(uint64_t n) { m_Counts.m_PairTests += n; }
  void CountWallTests(uint64_t n) { m_Counts.m_WallTests += n; }
  const stCounts& GetCounts() const { return m_Counts; }
  void ResetCounts() { m_Counts = stCounts{}; }

 private:
  bool m_InPass = false;
  size_t m_GridsInUse = 0;
  std::vector<std::unique_ptr<CSectorGrid>> m_Grids;
  bool m_WallsChecked = false;
  CWallGrid m_Walls;
  size_t m_ListsInUse = 0;
  std::vector<std::unique_ptr<std::vector<uint32_t>>> m_Lists;
  stCounts m_Counts;
};

// Collision can instead test every entity of a sector and every wall, in list order: the
// reference the broad phase's results must equal.
void CollisionUseReferenceWalk(bool on);
