#include "tools/mapgen/ArenaGrid.h"

#include <algorithm>

#include "tools/tileset/TileSet.h"

CArenaGrid::CArenaGrid(int width, int height, uint16_t floor, uint16_t wallSet)
    : m_Width(width),
      m_Height(height),
      m_WallSet(wallSet),
      m_Solid(static_cast<size_t>(width) * height, 0),
      m_Floor(static_cast<size_t>(width) * height, floor) {}

bool CArenaGrid::Clear(int x, int y, int margin) const {
  if (!Inside(x, y)) return false;
  for (int j = y - margin; j <= y + margin; ++j)
    for (int i = x - margin; i <= x + margin; ++i)
      if (Solid(i, j)) return false;
  return true;
}

void CArenaGrid::Block(int x0, int y0, int x1, int y1, bool solid) {
  for (int y = std::max(0, y0); y <= std::min(m_Height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(m_Width - 1, x1); ++x) m_Solid[Index(x, y)] = solid ? 1 : 0;
}

void CArenaGrid::Floor(int x0, int y0, int x1, int y1, uint16_t image) {
  for (int y = std::max(0, y0); y <= std::min(m_Height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(m_Width - 1, x1); ++x) m_Floor[Index(x, y)] = image;
}

void CArenaGrid::SetFloor(int x, int y, uint16_t image) {
  if (Inside(x, y)) m_Floor[Index(x, y)] = image;
}

bool CArenaGrid::Spawn(int x, int y) {
  if (!Clear(x, y, 1)) return false;
  m_Spawns.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
  SetFloor(x, y, tileset::T_SPAWN_PAD);
  return true;
}

stMapDescription CArenaGrid::Describe(const std::string& title) const {
  stMapDescription map;
  map.Resize(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height));
  map.m_Title = title;
  map.m_TileImages = {tileset::kAtlasFile};
  // Beyond the map edge counts as wall, so walls that meet the edge show no bevel there.
  auto wallish = [this](int x, int y) { return !Inside(x, y) || Solid(x, y); };
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) {
      stMapCellDesc* cell = map.Cell(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      if (!Solid(x, y)) {
        cell->m_Image = FloorAt(x, y);
        continue;
      }
      bool n = wallish(x, y - 1), e = wallish(x + 1, y), s = wallish(x, y + 1), w = wallish(x - 1, y);
      cell->m_Image = (m_HasInterior && n && e && s && w && wallish(x - 1, y - 1) && wallish(x + 1, y - 1) &&
                       wallish(x - 1, y + 1) && wallish(x + 1, y + 1))
                          ? m_Interior
                          : tileset::WallTile(m_WallSet, n, e, s, w);
    }
  }
  for (const stMapPoint& p : m_Spawns) map.SetSpawn(p.x, p.y);
  map.m_Walls = TraceWalls(*this);
  return map;
}

std::vector<stMapWallDesc> TraceWalls(const CArenaGrid& grid) {
  std::vector<stMapWallDesc> walls;
  auto add = [&walls](int x1, int y1, int x2, int y2) {
    walls.push_back({static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2), static_cast<uint16_t>(y2)});
  };
  // Horizontal boundaries on the corner line y: a run of edges whose solid side is the same.
  // Open side up (solid below) runs left to right, open side down runs right to left, so the
  // open side is always on the left of the direction of travel.
  for (int y = 0; y <= grid.Height(); ++y) {
    for (int side = 0; side < 2; ++side) {  // 0: solid below, 1: solid above
      int start = -1;
      for (int x = 0; x <= grid.Width(); ++x) {
        bool above = grid.Solid(x, y - 1), below = grid.Solid(x, y);
        bool edge = x < grid.Width() && (side == 0 ? (below && !above) : (above && !below));
        if (edge && start < 0) start = x;
        if (!edge && start >= 0) {
          if (side == 0) add(start, y, x, y);
          else add(x, y, start, y);
          start = -1;
        }
      }
    }
  }
  // Vertical boundaries on the corner line x: open side right (solid left) runs downwards,
  // open side left runs upwards.
  for (int x = 0; x <= grid.Width(); ++x) {
    for (int side = 0; side < 2; ++side) {  // 0: solid left, 1: solid right
      int start = -1;
      for (int y = 0; y <= grid.Height(); ++y) {
        bool left = grid.Solid(x - 1, y), right = grid.Solid(x, y);
        bool edge = y < grid.Height() && (side == 0 ? (left && !right) : (right && !left));
        if (edge && start < 0) start = y;
        if (!edge && start >= 0) {
          if (side == 0) add(x, start, x, y);
          else add(x, y, x, start);
          start = -1;
        }
      }
    }
  }
  return walls;
}
