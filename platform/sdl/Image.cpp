/*
 * Moves pictures between files and memory, and alters them there. Loading reads the whole file,
 * then lets its content decide between the DDS decoder and SDL2_image, whose surface is converted
 * to ARGB rows without padding. Saving and resizing rely on that packing and refuse an image whose
 * pixel count is not width times height.
 */
#include "platform/sdl/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/sdl/DdsReader.h"

namespace {
// Image files the game reads are small; anything far larger is not one of them.
constexpr std::streamoff MAX_IMAGE_FILE = 64 * 1024 * 1024;
constexpr int MAX_IMAGE_SIDE = 16384;

bool ReadWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
  // Opening at the end makes tellg give the size, so the cap is checked before memory is taken. An
  // empty file succeeds with no bytes.
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || size > MAX_IMAGE_FILE) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
  return true;
}

bool SurfaceToImage(SDL_Surface* loaded, stImage& out) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) return false;
  bool ok = argb->w > 0 && argb->h > 0 && argb->w <= MAX_IMAGE_SIDE && argb->h <= MAX_IMAGE_SIDE;
  if (ok) {
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    // Rows are copied one at a time because the surface's pitch can exceed width * 4 bytes.
    for (int y = 0; y < argb->h; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch;
      SDL_memcpy(&out.pixels[static_cast<size_t>(y) * argb->w], row, static_cast<size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
  }
  SDL_FreeSurface(argb);
  return ok;
}
}  // namespace

size_t ApplyColourKey(stImage& image, uint32_t colourKey) {
  if (colourKey == 0) return 0;
  size_t replaced = 0;
  for (uint32_t& pixel : image.pixels) {
    // Alpha counts too: key 0xFFFF00FF leaves 0x80FF00FF alone.
    if (pixel == colourKey) {
      pixel = 0;
      ++replaced;
    }
  }
  return replaced;
}

bool LoadImageFile(const char* fileName, stImage& out) {
  out = stImage();
  if (fileName == nullptr || *fileName == '\0') return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    LogPrint("Unable to read image %s\n", fileName);
    return false;
  }
  if (IsDds(bytes.data(), bytes.size())) {
    if (DecodeDds(bytes.data(), bytes.size(), out)) return true;
    LogPrint("Unable to decode image %s\n", fileName);
    return false;
  }
  // The stream reads straight from bytes, which must outlive the load. The file size cap keeps the
  // cast to int in range, and the 1 passed to IMG_Load_RW makes it close the stream even on
  // failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
  bool ok = loaded != nullptr && SurfaceToImage(loaded, out);
  if (loaded != nullptr) SDL_FreeSurface(loaded);
  if (!ok) {
    out = stImage();
    LogPrint("Unable to decode image %s\n", fileName);
  }
  return ok;
}

bool SaveImageJpeg(const char* fileName, const stImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return false;
  }
  // The surface borrows the image's pixels without copying them. Saving only reads them, hence the
  // const_cast, and freeing the surface leaves them in place.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  bool ok = IMG_SaveJPG(surface, fileName, quality) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

stImage ResizeImage(const stImage& image, int width, int height) {
  stImage out;
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return out;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  auto at = [&image](int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; };
  // Pixel centres map onto pixel centres; the four neighbours are blended channel by channel.
  const double sx = static_cast<double>(image.width) / width;
  const double sy = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    // Shrinking 4 rows to 2 gives sy = 2, so row 0 samples at 0.5, midway between source rows 0
    // and 1. Enlarging 2 to 4 would put row 0 at -0.25 and row 3 at 1.25; the clamp holds them at
    // 0 and 1.
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, image.height - 1.0);
    const int y0 = static_cast<int>(fy);
    // On the last row both neighbours are the same one, so nothing past the image is read.
    const int y1 = std::min(y0 + 1, image.height - 1);
    const double wy = fy - y0;
    for (int x = 0; x < width; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, image.width - 1.0);
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, image.width - 1);
      const double wx = fx - x0;
      const uint32_t p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const double top = ((p00 >> shift) & 0xFF) * (1 - wx) + ((p10 >> shift) & 0xFF) * wx;
        const double bottom = ((p01 >> shift) & 0xFF) * (1 - wx) + ((p11 >> shift) & 0xFF) * wx;
        // A weighted mean of bytes stays within 0 to 255, so the rounded value cannot spill into
        // the next channel.
        pixel |= static_cast<uint32_t>(std::lround(top * (1 - wy) + bottom * wy)) << shift;
      }
      out.pixels[static_cast<size_t>(y) * width + x] = pixel;
    }
  }
  return out;
}
