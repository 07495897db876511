/*
 * Turns a float canvas into image files. Both savers read straight colours through CCanvas::Get,
 * round them to bytes, create the target folder and log a failure before returning false. SavePng
 * also applies the keying rule pixel by pixel, while SaveDds keeps the alpha as it is and leaves
 * the encoding to EncodeDds.
 */
#include "tools/imagegen/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/DdsReader.h"
#include "platform/sdl/Image.h"

namespace {

// Adding a half rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void MakeParent(const std::string& path) {
  // A bare file name has an empty parent, and then there is no folder to create.
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

}  // namespace

bool SavePng(const CCanvas& canvas, const std::string& path, EKeying keying) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvas.Width(), canvas.Height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    LogPrint("Unable to create surface for %s: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    // Rows are found through the pitch because a surface row can be longer than width * 4 bytes.
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < canvas.Width(); ++x) {
      stColor c = canvas.Get(x, y);
      uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
      // An empty pixel reads as zeros, so in this mode it is saved as opaque black.
      if (keying == EKeying::Opaque) a = 255;
      // Alpha 0 to 5, about 2% at most, counts as transparent. This test has to come before the a
      // == 0 case, which would otherwise turn keyed pixels black.
      if (keying == EKeying::Keyed && a < 6) {
        r = 255, g = 0, b = 255, a = 255;
      } else if (a == 0) {
        r = g = b = 0;
      } else if (keying == EKeying::Keyed && r == 255 && g == 0 && b == 255 && a == 255) {
        r = 254;  // art never turns into the key by accident
      }
      uint8_t* px = row + x * 4;
      px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    }
  }
  MakeParent(path);
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) LogPrint("Unable to write %s: %s\n", path.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

bool SaveDds(const CCanvas& canvas, const std::string& path) {
  stImage image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      stColor c = canvas.Get(x, y);
      // Alpha sits in the top byte: opaque red packs to 0xFFFF0000.
      image.pixels.push_back(static_cast<uint32_t>(ToByte(c.a)) << 24 | static_cast<uint32_t>(ToByte(c.r)) << 16 |
                             static_cast<uint32_t>(ToByte(c.g)) << 8 | ToByte(c.b));
    }
  }
  std::vector<uint8_t> bytes = EncodeDds(image);
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at that point is still caught by the
  // check below.
  out.close();
  if (!out) {
    LogPrint("Unable to write %s\n", path.c_str());
    return false;
  }
  return true;
}
