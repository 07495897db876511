// Synthesises the game's sound effects and music.
//   soundgen sfx DIR        the ten effects as WAV files in DIR
//   soundgen menu FILE      the menu theme as MP3
//   soundgen metal FILE     the game theme as MP3
#include <string>

#include "platform/Log.h"
#include "tools/soundgen/AudioFile.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    LogPrint("usage: soundgen sfx DIR | menu FILE | metal FILE\n");
    return 2;
  }
  std::string mode = argv[1], target = argv[2];
  bool ok = false;
  if (mode == "sfx") ok = WriteEffects(target);
  else if (mode == "menu") ok = WriteMp3(MenuTheme(), target, 128);
  else if (mode == "metal") ok = WriteMp3(MetalTheme(), target, 128);
  else LogPrint("unknown mode %s\n", mode.c_str());
  return ok ? 0 : 1;
}
