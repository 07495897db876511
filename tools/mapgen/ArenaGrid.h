#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapwriter/MapWriter.h"

// An arena laid out cell by cell: which cells are solid wall, each open cell's floor picture
// and the spawn cells. Walls are derived from the solid cells, so obstacles are always closed
// and wound with their open side towards the floor.
class CArenaGrid {
 public:
  CArenaGrid(int width, int height, uint16_t floor, uint16_t wallSet);

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
  bool Solid(int x, int y) const { return Inside(x, y) && m_Solid[Index(x, y)]; }
  // Solid cells and their neighbours within `margin` cells.
  bool Clear(int x, int y, int margin) const;

  // Inclusive cell rectangles.
  void Block(int x0, int y0, int x1, int y1, bool solid = true);
  void Floor(int x0, int y0, int x1, int y1, uint16_t image);
  void SetFloor(int x, int y, uint16_t image);
  uint16_t FloorAt(int x, int y) const { return m_Floor[Index(x, y)]; }
  // Solid cells inside the wall mass (all four neighbours solid) may show this instead.
  void SetInteriorImage(uint16_t image) { m_Interior = image; m_HasInterior = true; }
  // A spawn point at the cell's centre, drawn as a spawn pad; false when the cell is not clear.
  bool Spawn(int x, int y);
  const std::vector<stMapPoint>& Spawns() const { return m_Spawns; }

  stMapDescription Describe(const std::string& title) const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_Width + x; }

  int m_Width;
  int m_Height;
  uint16_t m_WallSet;
  uint16_t m_Interior = 0;
  bool m_HasInterior = false;
  std::vector<uint8_t> m_Solid;
  std::vector<uint16_t> m_Floor;
  std::vector<stMapPoint> m_Spawns;
};

// The boundary between solid and open cells as maximal straight walls (tile-corner units).
// A solid cell at the map's edge is closed along the edge too, so every loop is closed.
std::vector<stMapWallDesc> TraceWalls(const CArenaGrid& grid);
