#include "platform/sdl/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/sdl/DdsReader.h"

namespace {
// Image files the game reads are small; anything far larger is not one of them.
constexpr std::streamoff MAX_IMAGE_FILE = 64 * 1024 * 1024;
constexpr int MAX_IMAGE_SIDE = 16384;

bool ReadWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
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
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  bool ok = IMG_SaveJPG(surface, fileName, quality) == 0;
  SDL_FreeSurface(surface);
  return ok;
}
