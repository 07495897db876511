#pragma once
#include "tools/imagegen/Canvas.h"

// The arena tile atlas (layout in tools/tileset/TileSet.h); unused cells stay transparent.
CCanvas BuildTileAtlas();
