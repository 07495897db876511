#pragma once
#include <string>

// Writes the ten sound effects below `sfxDir` (the game's sound/sfx folder).
bool WriteEffects(const std::string& sfxDir);
