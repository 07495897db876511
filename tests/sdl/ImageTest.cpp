/*
 * Passes small images with known pixels through PNG, DDS and JPEG, and checks colour keying and
 * resizing on the way. Pixels are 32-bit ARGB values stored row by row without padding, so row y
 * starts at y * width. PNG and DDS results are compared exactly, JPEG within a tolerance because
 * it is lossy. The failure tests damage or shorten the input and use CLogCapture to check that a
 * diagnostic was logged.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/sdl/DdsReader.h"
#include "platform/sdl/Image.h"
#include "platform/sdl/RenderDevice.h"
#include "tests/support/TempDir.h"

namespace {
// The surface borrows the image's pixels instead of copying them, so the image must outlive it;
// saving only reads them, which is why the const_cast is acceptable. SDL_FreeSurface accepts null,
// so the failed case needs no branch of its own.
bool SavePng(const std::string& file, const stImage& image) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  bool ok = s != nullptr && IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The three colour channels grow at different rates, so swapped channels are noticed: pixel 1 is
// 0xFF010203 and pixel 2 is 0xFF020406.
stImage Pattern(int w, int h) {
  stImage image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
  return image;
}
}  // namespace

TEST(ColourKey, RemovesExactlyOpaqueMagentaFromAPng) {
  CTempDir dir;
  stImage image;
  image.width = 6;
  image.height = 1;
  // Only the first and last pixels equal the key. The others include near misses: red one lower,
  // half alpha, blue one lower.
  image.pixels = {0xFFFF00FF, 0xFFFE00FF, 0x80FF00FF, 0xFF00FF00, 0xFFFF00FE, 0xFFFF00FF};
  ASSERT_TRUE(SavePng(dir.File("keyed.png"), image));

  stImage loaded;
  ASSERT_TRUE(LoadImageFile(dir.File("keyed.png").c_str(), loaded));
  ASSERT_EQ(loaded.pixels, image.pixels);  // PNG keeps alpha and colour exactly
  // The result is the number of pixels replaced. All 32 bits must match, so 0x80FF00FF stays
  // although its colour is the same magenta.
  EXPECT_EQ(ApplyColourKey(loaded, 0xFFFF00FF), 2u);
  EXPECT_EQ(loaded.pixels, (std::vector<uint32_t>{0, 0xFFFE00FF, 0x80FF00FF, 0xFF00FF00, 0xFFFF00FE, 0}));

  stImage unkeyed = image;
  EXPECT_EQ(ApplyColourKey(unkeyed, 0), 0u);
  EXPECT_EQ(unkeyed.pixels, image.pixels);
}

TEST(ColourKey, KeyedTextureShowsWhatIsBehindIt) {
  CTempDir dir;
  stImage image;
  image.width = 2;
  image.height = 1;
  image.pixels = {0xFFFF00FF, 0xFF0000FF};
  ASSERT_TRUE(SavePng(dir.File("two.png"), image));
  auto device = CRenderDevice::CreateOffscreen(8, 4);
  ASSERT_NE(device, nullptr);
  CTexture* keyed = device->LoadTexture(dir.File("two.png").c_str(), 0xFFFF00FF);
  CTexture* plain = device->LoadTexture(dir.File("two.png").c_str(), 0);
  ASSERT_NE(keyed, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(keyed->GetWidth(), 2);
  EXPECT_EQ(keyed->GetHeight(), 1);

  device->Clear(0xFF00FF00);
  device->DrawSprite(keyed, nullptr, 0, 0, 2, 1, 0.0f);
  // Drawn two rows down, so it cannot cover the keyed sprite and its first pixel reads back at
  // index 2 * 8 = 16.
  device->DrawSprite(plain, nullptr, 0, 2, 2, 1, 0.0f);
  stImage shot;
  ASSERT_TRUE(device->ReadPixels(shot));
  ASSERT_EQ(shot.width, 8);
  EXPECT_EQ(shot.pixels[0] & 0xFFFFFF, 0x00FF00u);       // keyed magenta: background shows
  EXPECT_EQ(shot.pixels[1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shot.pixels[2 * 8] & 0xFFFFFF, 0xFF00FFu);   // unkeyed magenta stays
  delete keyed;
  delete plain;
}

TEST(ImageFile, MissingOrDamagedFilesFailWithADiagnostic) {
  CTempDir dir;
  // The bytes begin like a PNG signature but do not continue as one, so this file exists and still
  // cannot be decoded.
  WriteBytes(dir.File("junk.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  stImage out;
  CLogCapture log;
  EXPECT_FALSE(LoadImageFile(dir.File("none.png").c_str(), out));
  EXPECT_FALSE(LoadImageFile(dir.File("junk.png").c_str(), out));
  EXPECT_FALSE(LoadImageFile(nullptr, out));
  EXPECT_TRUE(log.Contains("none.png"));
  EXPECT_TRUE(log.Contains("junk.png"));
  // The same image went through all three failures and must still have no size.
  EXPECT_EQ(out.width, 0);
}

TEST(Dds, AGeneratedFileLoadsWithItsPixels) {
  CTempDir dir;
  stImage image = Pattern(5, 3);
  image.pixels[4] = 0x40123456;  // alpha survives
  WriteBytes(dir.File("particle.dds"), EncodeDds(image));
  stImage loaded;
  ASSERT_TRUE(LoadImageFile(dir.File("particle.dds").c_str(), loaded));
  EXPECT_EQ(loaded.width, 5);
  EXPECT_EQ(loaded.height, 3);
  EXPECT_EQ(loaded.pixels, image.pixels);

  auto device = CRenderDevice::CreateOffscreen(4, 4);
  CTexture* texture = device->LoadTexture(dir.File("particle.dds").c_str(), 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 5);
  EXPECT_EQ(texture->GetHeight(), 3);
  delete texture;
}

TEST(Dds, OtherChannelLayoutsAndPitchesAreRead) {
  stImage image = Pattern(3, 2);
  std::vector<uint8_t> bytes = EncodeDds(image);
  // Rewrite as X8B8G8R8 without alpha and with a padded pitch of 16 bytes.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(4 + 76, 0x40);  // RGB, no alpha
  // These masks put red in the lowest byte, green in the second and blue in the third; the zero
  // mask after them means there is no alpha.
  put(4 + 88, 0x000000FF);
  put(4 + 92, 0x0000FF00);
  put(4 + 96, 0x00FF0000);
  put(4 + 100, 0);
  put(4 + 16, 16);
  // Keeps only the magic and the 124-byte header, 128 bytes in all. The pixel rows are rebuilt
  // below with the new layout.
  std::vector<uint8_t> padded(bytes.begin(), bytes.begin() + 128);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      uint32_t p = image.pixels[y * 3 + x];
      // Swaps red and blue: 0xFF010203 becomes 0x7F030201. The 0x7F is a stray value in the unused
      // byte, which would show up as alpha if the decoder took it over.
      uint32_t abgr = 0x7F000000 | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
      for (int i = 0; i < 4; ++i) padded.push_back(static_cast<uint8_t>(abgr >> (8 * i)));
    }
    // Three pixels take 12 bytes, so 4 filler bytes complete the pitch of 16. A reader that
    // ignored the pitch would take the filler for the first pixel of the next row.
    for (int i = 0; i < 4; ++i) padded.push_back(0xEE);
  }
  stImage out;
  ASSERT_TRUE(DecodeDds(padded.data(), padded.size(), out));
  EXPECT_EQ(out.pixels, image.pixels);  // alpha 0xFF without an alpha channel
}

TEST(Dds, EveryPrefixAndUnsupportedKindsFailCleanly) {
  std::vector<uint8_t> bytes = EncodeDds(Pattern(4, 4));
  CLogCapture log;
  stImage out;
  // Cuts the file at every length from empty to one byte short, so both the header and the pixel
  // data must be checked against the size.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeDds(bytes.data(), n, out)) << n;
  }
  EXPECT_TRUE(DecodeDds(bytes.data(), bytes.size(), out));

  // Changes one field in a fresh copy each time, so a rejection can only come from that field.
  auto variant = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = bytes;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return DecodeDds(b.data(), b.size(), out);
  };
  EXPECT_FALSE(variant(4 + 76, 0x4));           // FourCC (compressed)
  EXPECT_FALSE(variant(4 + 84, 24));            // 24-bit
  EXPECT_FALSE(variant(4 + 108, 0x200));        // cube map
  EXPECT_FALSE(variant(4 + 8, 0));              // zero height
  // At four bytes per pixel this width needs more than 32 bits for the row size, so a narrow
  // multiplication would wrap.
  EXPECT_FALSE(variant(4 + 12, 0x7FFFFFFF));    // absurd width
  EXPECT_FALSE(variant(4 + 16, 0xFFFFFFF0));    // pitch far beyond the data
  EXPECT_FALSE(variant(4, 100));                // header size
  EXPECT_TRUE(log.Contains("DDS"));
}

TEST(Jpeg, SavedImageReadsBack) {
  CTempDir dir;
  stImage image;
  image.width = 16;
  image.height = 8;
  // A single flat colour survives lossy compression closely enough for the tolerance of 6 per
  // channel below.
  image.pixels.assign(16 * 8, 0xFF2080C0);
  ASSERT_TRUE(SaveImageJpeg(dir.File("shot.jpg").c_str(), image));
  stImage loaded;
  ASSERT_TRUE(LoadImageFile(dir.File("shot.jpg").c_str(), loaded));
  EXPECT_EQ(loaded.width, 16);
  EXPECT_EQ(loaded.height, 8);
  // Index 64 is the first pixel of row 4, halfway down.
  uint32_t p = loaded.pixels[8 * 16 / 2];
  EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 0x20, 6);
  EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 0x80, 6);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 6);
}

TEST(ResizeImage, StretchesAndShrinksBlendingNeighbours) {
  stImage image;
  image.width = 2;
  image.height = 1;
  image.pixels = {0xFF000000, 0xFFFF00FF};
  const stImage wide = ResizeImage(image, 4, 2);
  ASSERT_EQ(wide.width, 4);
  ASSERT_EQ(wide.height, 2);
  EXPECT_EQ(wide.pixels[0], 0xFF000000u);  // the edges keep their colour
  EXPECT_EQ(wide.pixels[3], 0xFFFF00FFu);
  EXPECT_EQ(wide.pixels[4 + 3], 0xFFFF00FFu);
  const uint32_t between = wide.pixels[1];
  // Only a range is required, which leaves the exact blending weights open. Green is 0 in both
  // source pixels, so it must stay 0.
  EXPECT_GT(between >> 16 & 0xFF, 0x20u);  // a blend of both, in every channel
  EXPECT_LT(between >> 16 & 0xFF, 0xE0u);
  EXPECT_EQ(between >> 8 & 0xFF, 0u);
  const stImage one = ResizeImage(image, 1, 1);
  ASSERT_EQ(one.pixels.size(), 1u);
  // The average of red 0 and 255 is 127.5, so either rounding is accepted.
  EXPECT_NEAR(static_cast<int>(one.pixels[0] >> 16 & 0xFF), 0x80, 1);
  // A zero target size or an empty source gives an empty image instead of an error.
  EXPECT_TRUE(ResizeImage(image, 0, 5).pixels.empty());
  EXPECT_TRUE(ResizeImage(stImage(), 3, 3).pixels.empty());
}
