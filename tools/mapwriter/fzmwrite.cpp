// fzmwrite MANIFEST OUTPUT: writes an arena map file from a text manifest (format in
// tools/mapwriter/MapWriter.h).
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "tools/mapwriter/MapWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    LogPrint("usage: fzmwrite MANIFEST OUTPUT.fzm\n");
    return 2;
  }
  std::ifstream manifest(argv[1]);
  if (!manifest) {
    LogPrint("fzmwrite: cannot open %s\n", argv[1]);
    return 1;
  }
  stMapDescription map;
  std::string error;
  if (!ParseMapManifest(manifest, map, &error)) {
    LogPrint("fzmwrite: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteMapFile(argv[2], map, &error)) {
    LogPrint("fzmwrite: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
