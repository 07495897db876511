#pragma once
#include "tools/mapgen/ArenaGrid.h"

// The four arenas the menu offers; 100 x 100 tiles each, (150, 150) always open floor.
CArenaGrid BuildOpenArena();  // MyMap_0.fzm: wide open floor, a few cover blocks
CArenaGrid BuildMayhem();     // Mayhem.fzm: crowded with blocks and narrow alleys
CArenaGrid BuildRacetrack();  // Racetrack.fzm: a ring track around an infield, with chicanes
CArenaGrid BuildMaze();       // AMazing.fzm: a maze of corridors with a few loops
