// easwrite MANIFEST OUTPUT: writes the animation-set file described by a text manifest.
#include <fstream>

#include "client/AnimationFile.h"
#include "platform/Log.h"
#include "tools/eas/Manifest.h"

// The manifest is parsed completely before the output is written, so a faulty one leaves an
// existing output file alone. Exit code 2 means wrong usage, 1 a failed open, parse or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    LogPrint("usage: easwrite MANIFEST OUTPUT.eas\n");
    return 2;
  }
  std::ifstream manifest(argv[1]);
  if (!manifest) {
    LogPrint("easwrite: cannot open %s\n", argv[1]);
    return 1;
  }
  stAnimationFileHeader header;
  std::vector<stAnimationEntry> entries;
  std::string error;
  if (!ParseEasManifest(manifest, argv[1], header, entries, error)) {
    LogPrint("easwrite: %s\n", error.c_str());
    return 1;
  }
  if (!WriteAnimationFile(argv[2], &header, entries.data())) {
    LogPrint("easwrite: writing %s failed\n", argv[2]);
    return 1;
  }
  return 0;
}
