#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GameMap.h"
#include "core/OrderedVisit.h"
#include "core/Position.h"

// The map's walls by the cells their reach covers: a wall can touch only a circle whose centre
// lies within the radius of it, so it is listed in every cell of its bounding box widened by
// what the contact test's rounding may add. Walls whose box is not finite are candidates
// everywhere.
class CWallGrid {
 public:
  // True when the grid was built from exactly the map's walls, bit for bit.
  bool Matches(const CGameMap& map) const;
  void Build(const CGameMap& map);

  // Appends the indices from `from` on, ascending and each once, of the walls that may touch
  // the circle. False when the circle cannot bound them (a centre or radius that is not
  // finite makes the contact test pass or fail on other grounds): then any wall may.
  bool Gather(const stPosition& at, float radius, size_t from, std::vector<uint32_t>& out);

 private:
  std::vector<stWallSegment> m_Walls;
  // Cell c lists m_Listed[m_CellStart[c]] up to m_Listed[m_CellStart[c + 1]], in file order.
  std::vector<uint32_t> m_CellStart;
  std::vector<uint32_t> m_Listed;
  std::vector<uint32_t> m_Everywhere;
  CCandidateMarks m_Marks;
};
