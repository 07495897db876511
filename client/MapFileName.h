#pragma once

// A map name from the server names a file of the data directory: a bare file name, no path.
// False for null, empty, "." and "..", and any name with a path separator or a control
// character.
bool IsBareFileName(const char* name);
