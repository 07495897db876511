#include "platform/sdl/DdsReader.h"

#include <cstring>

#include "platform/Log.h"

// DDS file, uncompressed 32-bit only, little-endian:
//   offset   0  4 bytes  magic "DDS "
//   offset   4  4        header size, 124
//   offset   8  4        flags (0x8: the pitch field is valid)
//   offset  12  4        height in pixels
//   offset  16  4        width in pixels
//   offset  20  4        pitch: bytes per row (at least width x 4)
//   offset  24  4        depth (unused)
//   offset  28  4        mip-map count (only the top level is read)
//   offset  32 44        reserved
//   offset  76  4        pixel format size, 32
//   offset  80  4        pixel format flags: 0x40 RGB, 0x1 alpha channel present, 0x4 FourCC
//   offset  84  4        FourCC (compressed formats; not read)
//   offset  88  4        bits per pixel, 32
//   offset  92 16        red, green, blue, alpha bit masks
//   offset 108  4        caps
//   offset 112  4        caps2: cube maps (0x200) and volumes (0x200000) are not read
//   offset 116 12        caps3, caps4, reserved
//   offset 128           the top level's rows, top down, each pitch bytes, pixels of 4 bytes
// The writer emits A8R8G8B8: masks 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000.

namespace {
constexpr uint32_t DDS_MAGIC = 0x20534444;  // "DDS "
constexpr size_t HEADER_BYTES = 128;
constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t MAX_SIDE = 16384;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Extracts one channel by its mask and scales it to 8 bits.
struct stChannel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit stChannel(uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    max = mask >> shift;
  }
  uint32_t Get(uint32_t pixel, uint32_t absent) const {
    if (mask == 0) return absent;
    uint32_t v = (pixel & mask) >> shift;
    return max == 0xFF ? v : static_cast<uint32_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
  }
};
}  // namespace

bool IsDds(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && ReadU32(data) == DDS_MAGIC;
}

bool DecodeDds(const uint8_t* data, size_t size, stImage& out) {
  out = stImage();
  if (!IsDds(data, size) || size < HEADER_BYTES) {
    LogPrint("DDS: not a DDS file or header truncated\n");
    return false;
  }
  const uint8_t* h = data + 4;
  uint32_t headerSize = ReadU32(h + 0);
  uint32_t flags = ReadU32(h + 4);
  uint32_t height = ReadU32(h + 8);
  uint32_t width = ReadU32(h + 12);
  uint32_t pitchField = ReadU32(h + 16);
  uint32_t pfSize = ReadU32(h + 72);
  uint32_t pfFlags = ReadU32(h + 76);
  uint32_t bits = ReadU32(h + 84);
  uint32_t rMask = ReadU32(h + 88), gMask = ReadU32(h + 92), bMask = ReadU32(h + 96), aMask = ReadU32(h + 100);
  uint32_t caps2 = ReadU32(h + 108);
  if (headerSize != 124 || pfSize != 32) {
    LogPrint("DDS: bad header size\n");
    return false;
  }
  if ((pfFlags & DDPF_FOURCC) != 0 || (pfFlags & DDPF_RGB) == 0 || bits != 32) {
    LogPrint("DDS: only uncompressed 32-bit images are read\n");
    return false;
  }
  if ((caps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) != 0) {
    LogPrint("DDS: cube maps and volumes are not read\n");
    return false;
  }
  if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) {
    LogPrint("DDS: bad size %ux%u\n", width, height);
    return false;
  }
  uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
  uint64_t pitch = (flags & DDSD_PITCH) != 0 && pitchField >= rowBytes ? pitchField : rowBytes;
  uint64_t needed = HEADER_BYTES + pitch * (height - 1) + rowBytes;
  if (needed > size) {
    LogPrint("DDS: pixel data truncated\n");
    return false;
  }
  stChannel r(rMask), g(gMask), b(bMask), a((pfFlags & DDPF_ALPHAPIXELS) != 0 ? aMask : 0);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data + HEADER_BYTES + pitch * y;
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t p = ReadU32(row + x * 4);
      out.pixels[static_cast<size_t>(y) * width + x] =
          a.Get(p, 0xFF) << 24 | r.Get(p, 0) << 16 | g.Get(p, 0) << 8 | b.Get(p, 0);
    }
  }
  return true;
}

std::vector<uint8_t> EncodeDds(const stImage& image) {
  std::vector<uint8_t> bytes;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return bytes;
  }
  bytes.assign(HEADER_BYTES + image.pixels.size() * 4, 0);
  uint8_t* p = bytes.data();
  WriteU32(p, DDS_MAGIC);
  uint8_t* h = p + 4;
  WriteU32(h + 0, 124);
  WriteU32(h + 4, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT);
  WriteU32(h + 8, static_cast<uint32_t>(image.height));
  WriteU32(h + 12, static_cast<uint32_t>(image.width));
  WriteU32(h + 16, static_cast<uint32_t>(image.width) * 4);
  WriteU32(h + 24, 1);
  WriteU32(h + 72, 32);
  WriteU32(h + 76, DDPF_RGB | DDPF_ALPHAPIXELS);
  WriteU32(h + 84, 32);
  WriteU32(h + 88, 0x00FF0000);
  WriteU32(h + 92, 0x0000FF00);
  WriteU32(h + 96, 0x000000FF);
  WriteU32(h + 100, 0xFF000000);
  WriteU32(h + 104, DDSCAPS_TEXTURE);
  for (size_t i = 0; i < image.pixels.size(); ++i) WriteU32(p + HEADER_BYTES + i * 4, image.pixels[i]);
  return bytes;
}
