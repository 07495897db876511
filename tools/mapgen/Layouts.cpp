#include "tools/mapgen/Layouts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/tileset/TileSet.h"

using namespace tileset;

namespace {

constexpr int kSize = 100;

// A small generator so that every build lays out the same maps.
class CLayoutRandom {
 public:
  explicit CLayoutRandom(uint32_t seed) : m_State(seed) {}
  int Below(int n) {
    m_State = m_State * 1103515245u + 12345u;
    return static_cast<int>((m_State >> 16) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t m_State;
};

void SpawnAll(CArenaGrid& grid, const std::vector<stMapPoint>& cells) {
  for (const stMapPoint& p : cells) grid.Spawn(p.x, p.y);
}

// Floor cells next to a wall get `image` (hazard edges, kerbs).
void Border(CArenaGrid& grid, uint16_t image) {
  for (int y = 0; y < grid.Height(); ++y)
    for (int x = 0; x < grid.Width(); ++x)
      if (!grid.Solid(x, y) && !grid.Clear(x, y, 1)) grid.SetFloor(x, y, image);
}

}  // namespace

CArenaGrid BuildOpenArena() {
  CArenaGrid grid(kSize, kSize, T_METAL, T_WALL_STEEL);
  // riveted plates in a checker of 4 x 4-tile squares, a painted plaza in the middle
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (((x / 4) + (y / 4)) % 2 == 0) grid.SetFloor(x, y, T_METAL_RIVET);
  grid.Floor(36, 36, 63, 63, T_METAL);
  for (int i = 36; i <= 63; ++i) {
    grid.SetFloor(i, 36, T_PLATE_YELLOW);
    grid.SetFloor(i, 63, T_PLATE_YELLOW);
    grid.SetFloor(36, i, T_PLATE_YELLOW);
    grid.SetFloor(63, i, T_PLATE_YELLOW);
  }
  // a plus of cover in the middle, four pillars and four short bars
  grid.Block(46, 41, 53, 58);
  grid.Block(41, 46, 58, 53);
  for (int cx : {23, 76})
    for (int cy : {23, 76}) grid.Block(cx - 2, cy - 2, cx + 1, cy + 1);
  grid.Block(10, 46, 12, 53);
  grid.Block(87, 46, 89, 53);
  grid.Block(46, 10, 53, 12);
  grid.Block(46, 87, 53, 89);
  for (int x : {16, 30, 69, 83})
    for (int y : {16, 30, 69, 83}) grid.SetFloor(x, y, T_LAMP);
  for (int i = 0; i < 6; ++i) {
    grid.SetFloor(5 + i * 17, 40, T_VENT);
    grid.SetFloor(40, 5 + i * 17, T_DRAIN);
  }
  grid.Floor(0, 0, 99, 0, T_HAZARD);
  grid.Floor(0, 99, 99, 99, T_HAZARD);
  grid.Floor(0, 0, 0, 99, T_HAZARD);
  grid.Floor(99, 0, 99, 99, T_HAZARD);
  SpawnAll(grid, {{8, 8}, {30, 8}, {69, 8}, {91, 8}, {8, 30}, {91, 30}, {8, 69}, {91, 69},
                  {8, 91}, {30, 91}, {69, 91}, {91, 91}, {33, 33}, {66, 33}, {33, 66}, {66, 66}});
  return grid;
}

CArenaGrid BuildMayhem() {
  CArenaGrid grid(kSize, kSize, T_RUST, T_WALL_BRICK);
  CLayoutRandom rng(1337);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int r = rng.Below(100);
      if (r < 12) grid.SetFloor(x, y, T_RUST_PLATE);
      else if (r < 14) grid.SetFloor(x, y, T_GRATING);
    }
  // one obstacle in most 10 x 10 cells, of varied shape; alleys stay at least 4 tiles wide
  for (int cy = 0; cy < 10; ++cy) {
    for (int cx = 0; cx < 10; ++cx) {
      if (cx == 0 && cy == 0) continue;  // keep the corner near (150, 150) open
      int w = 2 + rng.Below(4), h = 2 + rng.Below(4);
      int x0 = cx * 10 + 2 + rng.Below(7 - w), y0 = cy * 10 + 2 + rng.Below(7 - h);
      grid.Block(x0, y0, x0 + w - 1, y0 + h - 1);
      switch (rng.Below(4)) {  // some become L or T shapes
        case 0: grid.Block(x0, y0 + h - 1, std::min(x0 + 5, cx * 10 + 7), y0 + h); break;
        case 1: grid.Block(x0 + w - 1, y0, x0 + w, std::min(y0 + 5, cy * 10 + 7)); break;
        default: break;
      }
    }
  }
  Border(grid, T_RUST_HAZARD);
  for (int i = 0; i < 40; ++i) {
    int x = rng.Below(kSize), y = rng.Below(kSize);
    if (grid.Clear(x, y, 1)) grid.SetFloor(x, y, T_OIL);
  }
  // spawn pads where the alleys cross, wherever they are clear
  for (int cy = 0; cy < 10; ++cy)
    for (int cx = 0; cx < 10; ++cx)
      if ((cx + 2 * cy) % 4 == 0 && grid.Clear(cx * 10 + 1, cy * 10 + 1, 2)) grid.Spawn(cx * 10 + 1, cy * 10 + 1);
  return grid;
}

CArenaGrid BuildRacetrack() {
  CArenaGrid grid(kSize, kSize, T_ASPHALT, T_WALL_CONCRETE);
  grid.SetInteriorImage(T_GRASS);
  // the infield: a rectangle with rounded corners
  const int ix0 = 26, iy0 = 30, ix1 = 73, iy1 = 69, round = 8;
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      int cx = std::clamp(x, ix0 + round, ix1 - round), cy = std::clamp(y, iy0 + round, iy1 - round);
      float dx = x + 0.5f - (cx + (x < cx ? 0.0f : 1.0f)), dy = y + 0.5f - (cy + (y < cy ? 0.0f : 1.0f));
      if ((x == cx || y == cy) || dx * dx + dy * dy <= round * round) grid.Block(x, y, x, y);
    }
  }
  // the outer corners rounded off too (radius 10 keeps (150, 150) on the track)
  const int outer = 10;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int cx = std::clamp(x, outer, kSize - 1 - outer), cy = std::clamp(y, outer, kSize - 1 - outer);
      float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
      if (dx * dx + dy * dy > outer * outer) grid.Block(x, y, x, y);
    }
  }
  // chicanes: barriers from the outside wall and from the infield, alternating
  grid.Block(34, 0, 35, 9);
  grid.Block(64, 20, 65, 29);
  grid.Block(34, 70, 35, 79);
  grid.Block(64, 90, 65, 99);
  grid.Block(0, 44, 9, 45);
  grid.Block(16, 56, 25, 57);
  grid.Block(90, 56, 99, 57);
  grid.Block(74, 44, 83, 45);
  // kerbs along every wall, a start line, lane dashes and arrows round the circuit (clockwise)
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (grid.Solid(x, y) || grid.Clear(x, y, 1)) continue;
      bool vertical = grid.Solid(x - 1, y) || grid.Solid(x + 1, y);
      grid.SetFloor(x, y, vertical ? T_KERB_V : T_KERB_H);
    }
  for (int y = 1; y < iy0 - 1; ++y) grid.SetFloor(50, y, T_CHECKER), grid.SetFloor(51, y, T_CHECKER);
  for (int x = 14; x <= 85; x += 4) {
    if (grid.Clear(x, 15, 1)) grid.SetFloor(x, 15, T_LANE_H);
    if (grid.Clear(x, 84, 1)) grid.SetFloor(x, 84, T_LANE_H);
  }
  for (int y = 14; y <= 85; y += 4) {
    if (grid.Clear(13, y, 1)) grid.SetFloor(13, y, T_LANE_V);
    if (grid.Clear(86, y, 1)) grid.SetFloor(86, y, T_LANE_V);
  }
  for (int x : {22, 44, 58, 80}) {
    if (grid.Clear(x, 7, 1)) grid.SetFloor(x, 7, T_ARROW_RIGHT);
    if (grid.Clear(x, 92, 1)) grid.SetFloor(x, 92, T_ARROW_LEFT);
  }
  for (int y : {22, 38, 62, 78}) {
    if (grid.Clear(92, y, 1)) grid.SetFloor(92, y, T_ARROW_DOWN);
    if (grid.Clear(7, y, 1)) grid.SetFloor(7, y, T_ARROW_UP);
  }
  CLayoutRandom rng(4242);
  for (int i = 0; i < 60; ++i) {
    int x = rng.Below(kSize), y = rng.Below(kSize);
    if (grid.Clear(x, y, 1) && grid.FloorAt(x, y) == T_ASPHALT) grid.SetFloor(x, y, i % 3 ? T_ASPHALT_CRACKED : T_OIL);
  }
  SpawnAll(grid, {{20, 12}, {42, 18}, {58, 12}, {80, 18}, {87, 30}, {93, 50}, {87, 70}, {80, 84},
                  {58, 88}, {42, 82}, {20, 88}, {12, 70}, {6, 52}, {12, 30}, {46, 5}, {54, 94}});
  return grid;
}

CArenaGrid BuildMaze() {
  CArenaGrid grid(kSize, kSize, T_STONE, T_WALL_HEDGE);
  CLayoutRandom rng(2718);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (rng.Below(100) < 18) grid.SetFloor(x, y, T_STONE_MOSS);
  // 10 x 10 rooms of 8 tiles (the last row and column 10) separated by 2-tile walls
  const int n = 10;
  auto lo = [](int i) { return i * 10; };
  auto hi = [](int i) { return i == 9 ? 99 : i * 10 + 7; };
  for (int i = 1; i < n; ++i) {
    grid.Block(i * 10 - 2, 0, i * 10 - 1, kSize - 1);
    grid.Block(0, i * 10 - 2, kSize - 1, i * 10 - 1);
  }
  // carve a spanning tree of passages (depth first), then a few extra openings for loops
  std::vector<uint8_t> seen(n * n, 0);
  std::vector<int> stack = {0};
  seen[0] = 1;
  auto open = [&](int a, int b) {
    int ax = a % n, ay = a / n, bx = b % n, by = b / n;
    if (ax == bx) {
      int wallY = std::max(ay, by) * 10 - 2;
      grid.Block(lo(ax), wallY, hi(ax), wallY + 1, false);
    } else {
      int wallX = std::max(ax, bx) * 10 - 2;
      grid.Block(wallX, lo(ay), wallX + 1, hi(ay), false);
    }
  };
  while (!stack.empty()) {
    int cell = stack.back();
    int cx = cell % n, cy = cell / n;
    std::vector<int> next;
    if (cx > 0 && !seen[cell - 1]) next.push_back(cell - 1);
    if (cx < n - 1 && !seen[cell + 1]) next.push_back(cell + 1);
    if (cy > 0 && !seen[cell - n]) next.push_back(cell - n);
    if (cy < n - 1 && !seen[cell + n]) next.push_back(cell + n);
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    int chosen = next[static_cast<size_t>(rng.Below(static_cast<int>(next.size())))];
    open(cell, chosen);
    seen[chosen] = 1;
    stack.push_back(chosen);
  }
  for (int i = 0; i < 14; ++i) {
    int cell = rng.Below(n * n);
    if (cell % n < n - 1) open(cell, cell + 1);
    else if (cell / n < n - 1) open(cell, cell + n);
  }
  // glowing glyphs in the middle of every third room, spawn pads in others
  std::vector<stMapPoint> spawns;
  for (int cy = 0; cy < n; ++cy)
    for (int cx = 0; cx < n; ++cx) {
      int x = lo(cx) + 4, y = lo(cy) + 4;
      if ((cx * 3 + cy) % 5 == 0) spawns.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
      else if ((cx + cy) % 3 == 0) grid.SetFloor(x, y, T_STONE_GLYPH);
    }
  SpawnAll(grid, spawns);
  return grid;
}
