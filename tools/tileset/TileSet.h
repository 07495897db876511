#pragma once
#include <cstdint>

// The arena tile atlas shared by the image generator (which draws it) and the map generator
// (which names it and picks cells from it). The game reads 16 x 16-pixel cells, 32 cells down
// each column, counted down the columns, and draws the 14 x 14 pixels inside a one-pixel inset.
namespace tileset {

inline constexpr const char* kAtlasFile = "tiles/ArenaTiles.png";
inline constexpr int kCellSize = 16;
inline constexpr int kCellsPerColumn = 32;
inline constexpr int kColumns = 4;
inline constexpr int kAtlasWidth = kCellSize * kColumns;
inline constexpr int kAtlasHeight = kCellSize * kCellsPerColumn;

enum ETile : uint16_t {
  // floors
  T_METAL = 0,
  T_METAL_RIVET,
  T_GRATING,
  T_RUST,
  T_RUST_PLATE,
  T_ASPHALT,
  T_ASPHALT_CRACKED,
  T_STONE,
  T_STONE_MOSS,
  T_GRASS,
  T_SPAWN_PAD,
  T_HAZARD,
  T_CHECKER,
  T_KERB_H,
  T_KERB_V,
  T_VENT,
  // markings and decorations
  T_LANE_H,
  T_LANE_V,
  T_ARROW_RIGHT,
  T_ARROW_DOWN,
  T_ARROW_LEFT,
  T_ARROW_UP,
  T_LAMP,
  T_PLATE_YELLOW,
  T_DRAIN,
  T_RUST_HAZARD,
  T_STONE_GLYPH,
  T_OIL,
  T_FLOOR_COUNT,
  // wall sets: base + neighbour mask (1 north, 2 east, 4 south, 8 west: that neighbour is wall too)
  T_WALL_STEEL = 32,
  T_WALL_BRICK = 48,
  T_WALL_CONCRETE = 64,
  T_WALL_HEDGE = 80,
  T_TILE_END = 96
};

inline constexpr int kWallSetCount = 4;
inline constexpr uint16_t kWallSets[kWallSetCount] = {T_WALL_STEEL, T_WALL_BRICK, T_WALL_CONCRETE, T_WALL_HEDGE};

inline uint16_t WallTile(uint16_t base, bool north, bool east, bool south, bool west) {
  return static_cast<uint16_t>(base + (north ? 1 : 0) + (east ? 2 : 0) + (south ? 4 : 0) + (west ? 8 : 0));
}

}  // namespace tileset
