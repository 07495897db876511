#pragma once
// The arenas the game ships (the menu's map list) and a geometry helper for tests over them.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/GameMap.h"

inline const char* const kShippedMaps[] = {"MyMap_0.fzm", "Mayhem.fzm", "Racetrack.fzm", "AMazing.fzm"};

// The data folder the maps lie in (BRAWL_DATA_DIR, which the shared test main sets).
inline std::string ShippedDataDir() {
  const char* dir = std::getenv("BRAWL_DATA_DIR");
  return dir != nullptr ? dir : "";
}

// The map file's name without its extension, as a test name.
inline std::string MapTestName(const std::string& file) { return file.substr(0, file.find('.')); }

// Winding number of the point around all walls: 0 on open floor, not 0 inside an obstacle.
inline int WallWinding(const CGameMap& map, float x, float y) {
  int winding = 0;
  for (size_t i = 0; i < map.GetWallCount(); ++i) {
    const stWallSegment w = map.GetWall(i);
    const bool up = w.y1 <= y && w.y2 > y;
    const bool down = w.y1 > y && w.y2 <= y;
    if (!up && !down) continue;
    const float cross = (w.x2 - w.x1) * (y - w.y1) - (w.y2 - w.y1) * (x - w.x1);
    if (up && cross > 0) ++winding;
    if (down && cross < 0) --winding;
  }
  return winding;
}

// Distance from the point to the nearest point of the wall.
inline float DistanceToSegment(const stWallSegment& w, float x, float y) {
  const float dx = w.x2 - w.x1;
  const float dy = w.y2 - w.y1;
  float t = ((x - w.x1) * dx + (y - w.y1) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  return std::hypot(x - (w.x1 + t * dx), y - (w.y1 + t * dy));
}

// How far inside an obstacle the point lies: 0 on open floor, else the distance to its walls.
inline float ObstacleDepth(const CGameMap& map, float x, float y) {
  if (WallWinding(map, x, y) == 0) return 0.0f;
  float depth = INFINITY;
  for (size_t i = 0; i < map.GetWallCount(); ++i) depth = std::fmin(depth, DistanceToSegment(map.GetWall(i), x, y));
  return depth;
}
