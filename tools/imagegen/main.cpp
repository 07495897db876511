// Draws every image of the game's data folder.
//   imagegen DATA_DIR REGULAR_FONT BOLD_FONT MANIFEST
// writes the tile atlas, the sprite frames, the heads-up display, the weapon icons, the logos
// and the particle image below DATA_DIR, and the animation-set manifest (the easwrite format,
// tools/eas/README.md) that names the sprite frames.
#include <SDL2/SDL.h>

#include <fstream>
#include <string>

#include "platform/Log.h"
#include "tools/imagegen/ImageFile.h"
#include "tools/imagegen/InterfaceArt.h"
#include "tools/imagegen/SpriteSets.h"
#include "tools/imagegen/TextPainter.h"
#include "tools/imagegen/TileArt.h"
#include "tools/tileset/TileSet.h"

namespace {

bool WriteSprites(const std::string& dir) {
  bool ok = true;
  for (const stSetSpec& set : SpriteSets()) {
    for (const stAnimSpec& anim : set.animations) {
      for (int f = 0; f < anim.frameCount; ++f) {
        CCanvas frame(set.width, set.height);
        frame.SetTransform({set.width / 2.0f, set.height / 2.0f}, 1.0f);
        anim.draw(frame, f);
        ok = SavePng(frame, dir + "/" + FrameFile(set, anim, f), EKeying::Keyed) && ok;
      }
    }
  }
  return ok;
}

bool WriteManifest(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << "# animations.eas, written by imagegen\n";
  for (const stSetSpec& set : SpriteSets()) {
    out << "set " << set.name << "\n";
    for (const stAnimSpec& anim : set.animations) {
      out << "  anim " << anim.name << "\n";
      out << "    ticks " << anim.ticksPerFrame << "\n";
      out << "    loops " << anim.loopCount << "\n";
      out << "    key 0x" << std::hex << std::uppercase << kSpriteColourKey << std::dec << "\n";
      for (int f = 0; f < anim.frameCount; ++f) out << "    frame " << FrameFile(set, anim, f) << "\n";
    }
  }
  out.close();
  if (!out) LogPrint("Unable to write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    LogPrint("usage: imagegen DATA_DIR REGULAR_FONT BOLD_FONT MANIFEST\n");
    return 2;
  }
  std::string dir = argv[1];
  stFonts fonts{argv[2], argv[3]};
  if (!StartText()) return 1;
  bool ok = SavePng(BuildTileAtlas(), dir + "/" + tileset::kAtlasFile, EKeying::Keyed);
  ok = WriteSprites(dir) && ok;
  ok = WriteManifest(argv[4]) && ok;
  ok = WriteHudImages(dir, fonts) && ok;
  ok = WriteWeaponIcons(dir) && ok;
  ok = WriteLogos(dir, fonts) && ok;
  ok = WriteParticle(dir) && ok;
  StopText();
  SDL_Quit();
  return ok ? 0 : 1;
}
