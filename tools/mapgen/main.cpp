// Lays out the four arena maps and writes them as ".fzm" files.
//   mapgen DATA_DIR
#include <string>

#include "platform/Log.h"
#include "tools/mapgen/Layouts.h"
#include "tools/mapwriter/MapWriter.h"

int main(int argc, char** argv) {
  // Exit codes tell the cases apart: 2 for a wrong argument count, 1 when at least one map could
  // not be written, 0 when all were.
  if (argc != 2) {
    LogPrint("usage: mapgen DATA_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  struct stArena {
    const char* file;
    const char* title;
    CArenaGrid (*build)();
  };
  const stArena arenas[] = {
      {"MyMap_0.fzm", "Open Arena", BuildOpenArena},
      {"Mayhem.fzm", "Mayhem", BuildMayhem},
      {"Racetrack.fzm", "Racetrack", BuildRacetrack},
      {"AMazing.fzm", "A-Mazing", BuildMaze},
  };
  bool ok = true;
  // A failed map is logged and remembered in `ok`, but the loop goes on so the remaining arenas
  // still get written.
  for (const stArena& arena : arenas) {
    std::string error;
    if (!WriteMapFile(dir + "/" + arena.file, arena.build().Describe(arena.title), &error)) {
      LogPrint("mapgen: %s: %s\n", arena.file, error.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
