#include "core/WallGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GridCells.h"

namespace {

// The contact test works in floats on squares of lengths up to the wall's: its rounding
// widens the band it accepts by under a thousandth of the wall's length, plus a fraction of a
// unit per ten million of the coordinates. Walls are listed a hundredth of their length and
// two units wider than their box; beyond ten million units they are candidates everywhere.
constexpr double kLengthMargin = 0.01;
constexpr double kMargin = 2.0;
constexpr double kLargest = 1e7;
// The radius side: as for the entities' distance test.
constexpr double kRelativeMargin = 1e-6;
constexpr double kRadiusMargin = 1.0;

bool SameWall(const stWallSegment& a, const stWallSegment& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace

bool CWallGrid::Matches(const CGameMap& map) const {
  if (m_CellStart.empty() || map.GetWallCount() != m_Walls.size()) return false;
  for (size_t i = 0; i < m_Walls.size(); ++i) {
    if (!SameWall(map.GetWall(i), m_Walls[i])) return false;
  }
  return true;
}

void CWallGrid::Build(const CGameMap& map) {
  m_Walls.resize(map.GetWallCount());
  for (size_t i = 0; i < m_Walls.size(); ++i) m_Walls[i] = map.GetWall(i);
  m_Everywhere.clear();
  m_Marks.Reset(m_Walls.size());

  // Counted first, then filled: cell by cell, each cell's walls in file order.
  std::vector<CGridCells::stRange> ranges(m_Walls.size());
  std::vector<bool> listed(m_Walls.size(), false);
  m_CellStart.assign(CGridCells::COUNT + 1, 0);
  for (size_t i = 0; i < m_Walls.size(); ++i) {
    const stWallSegment& w = m_Walls[i];
    const double x0 = std::min(w.x1, w.x2), x1 = std::max(w.x1, w.x2);
    const double y0 = std::min(w.y1, w.y2), y1 = std::max(w.y1, w.y2);
    const double length = std::hypot(static_cast<double>(w.x2) - w.x1, static_cast<double>(w.y2) - w.y1);
    const bool bounded = std::isfinite(length) && std::fabs(x0) <= kLargest && std::fabs(x1) <= kLargest &&
                         std::fabs(y0) <= kLargest && std::fabs(y1) <= kLargest;
    if (!bounded) {
      m_Everywhere.push_back(static_cast<uint32_t>(i));
      continue;
    }
    const double margin = kMargin + kLengthMargin * length;
    ranges[i] = CGridCells::Box(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
    listed[i] = true;
    CGridCells::ForEach(ranges[i], [&](int cell) { ++m_CellStart[cell + 1]; });
  }
  for (int c = 0; c < CGridCells::COUNT; ++c) m_CellStart[c + 1] += m_CellStart[c];
  m_Listed.assign(m_CellStart[CGridCells::COUNT], 0);
  std::vector<uint32_t> fill(m_CellStart.begin(), m_CellStart.end() - 1);
  for (size_t i = 0; i < m_Walls.size(); ++i) {
    if (!listed[i]) continue;
    CGridCells::ForEach(ranges[i], [&](int cell) { m_Listed[fill[cell]++] = static_cast<uint32_t>(i); });
  }
}

bool CWallGrid::Gather(const stPosition& at, float radius, size_t from, std::vector<uint32_t>& out) {
  if (!CGridCells::IsFinite(at.x, at.y) || !std::isfinite(radius)) return false;
  const double half = std::fabs(static_cast<double>(radius)) * (1.0 + kRelativeMargin) + kRadiusMargin;
  CGridCells::ForEach(CGridCells::Around(at.x, at.y, half), [&](int cell) {
    for (uint32_t k = m_CellStart[cell]; k < m_CellStart[cell + 1]; ++k) {
      if (m_Listed[k] >= from) m_Marks.Mark(m_Listed[k]);
    }
  });
  for (const uint32_t i : m_Everywhere) {
    if (i >= from) m_Marks.Mark(i);
  }
  m_Marks.Drain(out);
  return true;
}
