#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/sdl/RenderDevice.h"
#include "platform/sdl/SpriteCache.h"

namespace {
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

stImage Quadrants(int side) {
  stImage image;
  image.width = image.height = side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      bool right = x >= side / 2, bottom = y >= side / 2;
      image.pixels.push_back(bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED));
    }
  return image;
}

uint32_t At(const stImage& s, int x, int y) { return s.pixels[static_cast<size_t>(y) * s.width + x]; }
}  // namespace

TEST(TransformSprite, StretchRotateAndCentre) {
  stImage q = Quadrants(8);
  stImage flat = TransformSprite(q, stRect{0, 0, 8, 8}, 32, 16, 0.0f, 0, 0);
  ASSERT_EQ(flat.width, 32);
  ASSERT_EQ(flat.height, 16);
  EXPECT_EQ(At(flat, 2, 2), RED);
  EXPECT_EQ(At(flat, 29, 2), GREEN);
  EXPECT_EQ(At(flat, 2, 13), BLUE);
  EXPECT_EQ(At(flat, 29, 13), WHITE);

  stImage odd = TransformSprite(q, stRect{0, 0, 8, 8}, 7, 5, 0.0f, 1, 1);
  EXPECT_EQ(odd.width, 8);  // even sides, centre half a pixel off
  EXPECT_EQ(odd.height, 6);

  stImage turned = TransformSprite(q, stRect{0, 0, 8, 8}, 32, 32, static_cast<float>(M_PI / 2), 0, 0);
  ASSERT_EQ(turned.width % 2, 0);
  ASSERT_GE(turned.width, 32);
  int c = turned.width / 2;
  EXPECT_EQ(At(turned, c + 8, c - 8), RED);
  EXPECT_EQ(At(turned, c - 8, c - 8), BLUE);
  EXPECT_EQ(At(turned, 0, 0), 0u);  // outside the turned rectangle: transparent

  // A 45-degree turn needs room for the diagonal.
  stImage diagonal = TransformSprite(q, stRect{0, 0, 8, 8}, 32, 32, static_cast<float>(M_PI / 4), 0, 0);
  EXPECT_GE(diagonal.width, 46);
  EXPECT_EQ(At(diagonal, 1, diagonal.height / 2), 0u);
  EXPECT_NE(At(diagonal, diagonal.width / 2, 2) >> 24, 0u);  // a corner now points up

  // Only the source rectangle is sampled: the green quadrant stretched stays green throughout.
  stImage part = TransformSprite(q, stRect{4, 0, 8, 4}, 20, 20, 0.0f, 0, 0);
  for (uint32_t p : part.pixels) ASSERT_EQ(p, GREEN);

  EXPECT_TRUE(TransformSprite(q, stRect{8, 8, 12, 12}, 4, 4, 0.0f, 0, 0).pixels.empty());
  EXPECT_TRUE(TransformSprite(q, stRect{0, 0, 8, 8}, 0, 4, 0.0f, 0, 0).pixels.empty());
  EXPECT_TRUE(TransformSprite(q, stRect{0, 0, 8, 8}, 4, 4, NAN, 0, 0).pixels.empty());
}

TEST(SpriteCache, CachedAndDirectDrawingAgree) {
  // The same frame with and without the cache: every pixel within a small filtering tolerance.
  auto draw = [](bool cached) {
    auto device = CRenderDevice::CreateOffscreen(160, 120);
    device->SetSpriteCacheEnabled(cached);
    std::unique_ptr<CTexture> t(device->CreateTexture(Quadrants(64)));
    stRect cell{1, 1, 15, 15};
    device->DrawSprite(t.get(), &cell, 10, 10, 32, 32, 0.0f);
    device->DrawSprite(t.get(), nullptr, 60, 20, 64, 64, static_cast<float>(M_PI / 2));
    device->DrawSprite(t.get(), nullptr, 20, 70, 40, 40, static_cast<float>(M_PI));
    stImage s;
    device->ReadPixels(s);
    return s;
  };
  stImage direct = draw(false), cached = draw(true);
  ASSERT_EQ(direct.pixels.size(), cached.pixels.size());
  int differing = 0;
  for (size_t i = 0; i < direct.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      int a = direct.pixels[i] >> shift & 0xFF, b = cached.pixels[i] >> shift & 0xFF;
      if (std::abs(a - b) > 8) {
        ++differing;
        break;
      }
    }
  }
  // Only edge pixels of the turned sprites may differ.
  EXPECT_LT(differing, 200) << "of " << direct.pixels.size();
}

TEST(SpriteCache, CachedAndDirectAgreeAtEveryQuarter) {
  // Headings in every quarter of the circle, negative and past a full turn included.
  for (float rotation : {0.3f, 1.9f, 2.618f, 3.5f, 4.8f, -0.7f, -2.2f, 7.0f}) {
    auto draw = [rotation](bool cached) {
      auto device = CRenderDevice::CreateOffscreen(96, 96);
      device->SetSpriteCacheEnabled(cached);
      std::unique_ptr<CTexture> t(device->CreateTexture(Quadrants(24)));
      device->DrawSprite(t.get(), nullptr, 36, 36, 24, 24, rotation);
      stImage s;
      device->ReadPixels(s);
      return s;
    };
    stImage direct = draw(false), cached = draw(true);
    ASSERT_EQ(direct.pixels.size(), cached.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < direct.pixels.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>(direct.pixels[i] >> shift & 0xFF) -
                     static_cast<int>(cached.pixels[i] >> shift & 0xFF)) > 8) {
          ++differing;
          break;
        }
    EXPECT_LT(differing, 60) << "rotation " << rotation;
  }
}

TEST(SpriteCache, CopiesAreReusedBoundedAndForgottenWithTheirTexture) {
  auto device = CRenderDevice::CreateOffscreen(64, 64);
  ASSERT_TRUE(device->IsSoftware());
  ASSERT_TRUE(device->IsSpriteCacheEnabled());
  std::unique_ptr<CTexture> t(device->CreateTexture(Quadrants(16)));
  std::unique_ptr<CTexture> other(device->CreateTexture(Quadrants(16)));
  const CSpriteCache& cache = device->GetSpriteCache();

  device->DrawSprite(t.get(), nullptr, 0, 0, 16, 16, 0.0f);  // plain blit: nothing cached
  EXPECT_EQ(cache.GetCount(), 0u);
  device->DrawSprite(t.get(), nullptr, 0, 0, 32, 32, 0.0f);
  device->DrawSprite(t.get(), nullptr, 10, 10, 32, 32, 0.0f);  // same picture, other place
  device->DrawSprite(t.get(), nullptr, 0, 0, 16, 16, 1.0f);
  device->DrawSprite(other.get(), nullptr, 0, 0, 16, 16, 1.0f);
  EXPECT_EQ(cache.GetCount(), 3u);
  for (int i = 0; i < 5000; ++i) device->DrawSprite(t.get(), nullptr, 0, 0, 64, 64, 0.001f * i);
  EXPECT_LE(cache.GetBytes(), 8u << 20);
  t.reset();
  for (int i = 0; i < 3; ++i) device->DrawSprite(other.get(), nullptr, 0, 0, 16, 16, 1.0f);
  EXPECT_EQ(cache.GetCount(), 1u);  // only the other texture's copy is left

  // Turning the cache off drops every copy.
  device->SetSpriteCacheEnabled(false);
  EXPECT_EQ(cache.GetCount(), 0u);
  device->DrawSprite(other.get(), nullptr, 0, 0, 16, 16, 2.0f);
  EXPECT_EQ(cache.GetCount(), 0u);
}
