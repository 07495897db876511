#pragma once
#include <cstdint>

// The key map screen's name of a key code (DirectInput scan code); "UNKNOWN" for a code
// without a name.
const char* GetKeyName(uint8_t code);
