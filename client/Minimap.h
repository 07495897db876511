#pragma once
#include <cstdint>

#include "core/Position.h"

// The minimap shows the direction and distance of ships within MINIMAP_RANGE world units of
// the local player, a ship at the range's edge landing (S - 10) / 2 pixels from its centre.
constexpr float MINIMAP_RANGE = 1000.0f;

// The marker offset from the minimap's centre for a ship at `other`, as drawn (truncated);
// false when the ship is out of range.
bool MinimapMarkerOffset(const stPosition& player, const stPosition& other, int32_t minimapSize, int32_t& dx,
                         int32_t& dy);
