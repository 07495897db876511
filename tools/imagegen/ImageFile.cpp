#include "tools/imagegen/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Log.h"

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void MakeParent(const std::string& path) {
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
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < canvas.Width(); ++x) {
      stColor c = canvas.Get(x, y);
      uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
      if (keying == EKeying::Opaque) a = 255;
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
  uint32_t w = static_cast<uint32_t>(canvas.Width()), h = static_cast<uint32_t>(canvas.Height());
  std::vector<uint32_t> header(32, 0);  // 4-byte magic + 124-byte header
  header[0] = 0x20534444;               // "DDS "
  header[1] = 124;
  header[2] = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;  // caps, height, width, pitch, pixel format
  header[3] = h;
  header[4] = w;
  header[5] = w * 4;
  header[19] = 32;          // pixel format size
  header[20] = 0x40 | 0x1;  // RGB with alpha
  header[22] = 32;
  header[23] = 0x00FF0000;
  header[24] = 0x0000FF00;
  header[25] = 0x000000FF;
  header[26] = 0xFF000000;
  header[27] = 0x1000;  // texture
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint32_t v : header) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      stColor c = canvas.Get(x, y);
      uint8_t px[4] = {ToByte(c.b), ToByte(c.g), ToByte(c.r), ToByte(c.a)};
      out.write(reinterpret_cast<const char*>(px), 4);
    }
  }
  out.close();
  if (!out) {
    LogPrint("Unable to write %s\n", path.c_str());
    return false;
  }
  return true;
}
