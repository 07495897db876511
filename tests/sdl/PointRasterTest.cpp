// Points drawn into the CPU layer against the renderer's own triangles, read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "platform/sdl/PointRaster.h"
#include "platform/sdl/RenderDevice.h"

namespace {
constexpr int WIDTH = 200, HEIGHT = 150;

// A soft round dot like the game's particle.dds: white, alpha falling off from the centre.
stImage Dot(int side) {
  stImage image;
  image.width = image.height = side;
  const float r = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      const uint32_t a = d >= 1.0f ? 0 : static_cast<uint32_t>((1.0f - d) * 255.0f);
      image.pixels.push_back(a << 24 | 0xFFFFFF);
    }
  return image;
}

struct stDiff {
  int far = 0;       // pixels off by more than 8 in a channel, away from the edges
  int most = 0;      // the largest channel difference there
  double mean = 0;   // the mean difference of all channels of all pixels (signed)
};

// The renderer's triangles cover an odd extra row or column where a point crosses the edge of
// the picture; inside it the two are compared pixel by pixel.
constexpr int EDGE = 4;

stDiff Compare(const stImage& a, const stImage& b) {
  stDiff d;
  int64_t sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = static_cast<size_t>(y) * a.width + x;
      int pixel = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int delta = static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF);
        sum += delta;
        pixel = std::max(pixel, std::abs(delta));
      }
      if (x < EDGE || y < EDGE || x >= a.width - EDGE || y >= a.height - EDGE) continue;
      d.most = std::max(d.most, pixel);
      if (pixel > 8) ++d.far;
    }
  d.mean = static_cast<double>(sum) / (a.pixels.size() * 3.0);
  return d;
}

// The same points through the layer and through the renderer's triangles, over the same
// background (a gradient, so blending shows).
void DrawBoth(const stImage* textureImage, const std::vector<stPointVertex>& points, float size, stImage& layer,
              stImage& triangles) {
  for (bool cpu : {true, false}) {
    auto device = CRenderDevice::CreateOffscreen(WIDTH, HEIGHT);
    ASSERT_TRUE(device->IsPointRasterEnabled());
    device->SetPointRasterEnabled(cpu);
    for (int y = 0; y < HEIGHT; y += 10)
      device->FillRect(stRect{0, y, WIDTH, y + 10}, 0xFF000000u | static_cast<uint32_t>(y * 255 / HEIGHT) << 16 | 0x30);
    std::unique_ptr<CTexture> texture(textureImage != nullptr ? device->CreateTexture(*textureImage) : nullptr);
    device->DrawPoints(texture.get(), points.data(), static_cast<int>(points.size()), size);
    ASSERT_TRUE(device->ReadPixels(cpu ? layer : triangles));
  }
}
}  // namespace

TEST(PointRaster, LayerLooksLikeTheTrianglesItReplaces) {
  // A fountain like the menu's: overlapping, fading, at fractional positions, some off the
  // edges; then large points showing how the texture is sampled.
  SeedRand(3);
  std::vector<stPointVertex> fountain;
  for (int i = 0; i < 600; ++i) {
    const float angle = static_cast<float>(Rand()) / 32767.0f * 6.2831855f;
    const float radius = static_cast<float>(Rand() % 120);
    const uint32_t alpha = 0x32 + static_cast<uint32_t>(Rand() % 0xCD);
    fountain.push_back({WIDTH / 2.0f + std::cos(angle) * radius, HEIGHT / 2.0f + std::sin(angle) * radius,
                        alpha << 24 | (i % 3 == 0 ? 0x00FF00u : 0x40C0FFu)});
  }
  const stImage dot = Dot(32);
  // The triangles round each blend down a little; many layers of large points add that up.
  struct stCase {
    const char* name;
    const stImage* texture;
    float size;
    int farAllowed, mostAllowed;
  } cases[] = {{"textured size 5", &dot, 5.0f, 300, 255},
               {"untextured size 3", nullptr, 3.0f, 100, 255},
               {"textured size 24", &dot, 24.0f, WIDTH * HEIGHT, 48}};
  for (const stCase& c : cases) {
    stImage layer, triangles;
    DrawBoth(c.texture, fountain, c.size, layer, triangles);
    const stDiff d = Compare(layer, triangles);
    EXPECT_LT(d.far, c.farAllowed) << c.name;
    EXPECT_LE(d.most, c.mostAllowed) << c.name;
    EXPECT_LT(std::fabs(d.mean), 1.5) << c.name;
  }
}

TEST(PointRaster, BandsHoldThePointsAndNothingElseIsTouched) {
  std::vector<uint32_t> layer(64 * 48, 0xDEADBEEF);
  CPointRaster raster;
  raster.Begin(layer.data(), 64, 64, 48);
  EXPECT_TRUE(raster.IsEmpty());
  const stPointVertex points[] = {{10.0f, 10.0f, 0xFF00FF00}, {40.5f, 30.5f, 0x80FF0000}, {NAN, 5.0f, 0xFFFFFFFF},
                                  {5.0f, 1.0e30f, 0xFFFFFFFF}, {-50.0f, 20.0f, 0xFFFFFFFF}, {63.0f, 47.0f, 0xFF0000FF}};
  raster.Draw(nullptr, true, points, 6, 4.0f);
  // A second list on the same layer: blended over the first.
  raster.Draw(nullptr, true, points + 1, 1, 4.0f);
  EXPECT_FALSE(raster.IsEmpty());
  // Each band as wide as its points: rows 0-15 hold the first point, 16-31 and 32-47 the others.
  const std::vector<stRect> bands = raster.GetBands();
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0].left, 8);
  EXPECT_EQ(bands[0].right, 12);
  EXPECT_EQ(bands[0].top, 0);
  EXPECT_EQ(bands[0].bottom, 16);
  auto at = [&](int x, int y) { return layer[static_cast<size_t>(y) * 64 + x]; };
  EXPECT_EQ(at(9, 9), 0xFF00FF00u);
  EXPECT_EQ(at(9, 3), 0u);            // in the band, outside the point: transparent
  EXPECT_EQ(at(20, 3), 0xDEADBEEFu);  // outside every band: untouched
  // Two half-transparent reds: alpha 1 - (1 - 0.5)^2, still pure red with straight alpha.
  EXPECT_NEAR(static_cast<int>(at(40, 30) >> 24), 191, 2);
  EXPECT_EQ(at(40, 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(at(62, 46), 0xFF0000FFu);  // clipped at the corner
  for (uint32_t p : layer) EXPECT_NE(p, 0xFFFFFFFFu);  // the unusable points drew nothing

  // Nothing to draw: no bands, nothing touched.
  std::vector<uint32_t> untouched(16, 7);
  raster.Begin(untouched.data(), 4, 4, 4);
  raster.Draw(nullptr, true, points + 2, 3, 2.0f);
  raster.Draw(nullptr, true, points, 1, NAN);
  EXPECT_TRUE(raster.IsEmpty());
  EXPECT_TRUE(raster.GetBands().empty());
  for (uint32_t p : untouched) EXPECT_EQ(p, 7u);
}

TEST(PointRaster, ListsInARowShareTheLayerAndAnythingElseComesAfterThem) {
  // Two emitters, then a sprite over part of them: the same picture as the triangles give.
  auto draw = [](bool layer) {
    auto device = CRenderDevice::CreateOffscreen(WIDTH, HEIGHT);
    device->SetPointRasterEnabled(layer);
    std::vector<stPointVertex> a, b;
    for (int i = 0; i < 50; ++i) {
      a.push_back({20.0f + i * 3.0f, 40.0f + (i % 7) * 2.0f, 0x80FF0000u});
      b.push_back({22.0f + i * 3.0f, 42.0f + (i % 5) * 2.0f, 0xC000FF00u});
    }
    device->DrawPoints(nullptr, a.data(), 50, 6.0f);
    device->DrawPoints(nullptr, b.data(), 50, 4.0f);
    stImage blue;
    blue.width = blue.height = 8;
    blue.pixels.assign(64, 0xFF0000FF);
    std::unique_ptr<CTexture> t(device->CreateTexture(blue));
    device->DrawSprite(t.get(), nullptr, 60.0f, 38.0f, 8.0f, 8.0f, 0.0f);
    stImage s;
    device->ReadPixels(s);
    return s;
  };
  const stImage layer = draw(true), triangles = draw(false);
  const stDiff d = Compare(layer, triangles);
  EXPECT_EQ(d.far, 0) << d.most;
  EXPECT_EQ(layer.pixels[static_cast<size_t>(42) * WIDTH + 64], 0xFF0000FFu);  // the sprite is on top
}
