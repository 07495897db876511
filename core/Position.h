#pragma once

// A 2D position in world units (a tile is 32 units, y grows downward).
struct stPosition {
  float x = 0.0f;
  float y = 0.0f;
};
static_assert(sizeof(stPosition) == 8, "stPosition travels on the wire as two floats");
