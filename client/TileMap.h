#pragma once
#include <cstdint>

#include "platform/sdl/Geometry.h"

// The tile atlas is a grid of 16 x 16-pixel cells, 32 cells down each column, counted down the
// columns. A tile draws its cell inset by one pixel on each side (14 x 14), stretched to 32 x 32.
stRect TileSourceRect(uint32_t imageIndex);
