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

// Pixels whose colour differs by more than the filtering tolerance in any channel.
int CountDiffering(const stImage& a, const stImage& b) {
  int differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF)) >
          8) {
        ++differing;
        break;
      }
  return differing;
}

// Pixels of two pictures of one size that differ by more than limit in any channel, alpha
// included.
int CountFar(const stImage& a, const stImage& b, int limit) {
  int far = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF)) >
          limit) {
        ++far;
        break;
      }
  return far;
}

stImage DrawQuadrantsAt(float rotation, bool cached) {
  auto device = CRenderDevice::CreateOffscreen(96, 96);
  device->SetSpriteCacheEnabled(cached);
  std::unique_ptr<CTexture> t(device->CreateTexture(Quadrants(24)));
  device->DrawSprite(t.get(), nullptr, 36, 36, 24, 24, rotation);
  stImage s;
  device->ReadPixels(s);
  return s;
}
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

  // Three quarters as a float: its cosine is tiny, and the picture is still all there.
  stImage threeQuarters = TransformSprite(q, stRect{0, 0, 8, 8}, 64, 64, static_cast<float>(3 * M_PI / 2), 0, 0);
  c = threeQuarters.width / 2;
  EXPECT_EQ(At(threeQuarters, c - 16, c + 16), RED);
  EXPECT_EQ(At(threeQuarters, c + 16, c + 16), BLUE);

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
  // Only edge pixels of the turned sprites may differ.
  EXPECT_LT(CountDiffering(direct, cached), 200) << "of " << direct.pixels.size();
}

TEST(SpriteCache, CachedAndDirectAgreeAtEveryQuarter) {
  // Headings in every quarter of the circle, negative and past a full turn included. The cache
  // draws the nearest heading step, so the direct drawing is made at that step too.
  for (float rotation : {0.3f, 1.9f, 2.618f, 3.5f, 4.8f, -0.7f, -2.2f, 7.0f}) {
    const float rounded = CSpriteCache::StepAngle(CSpriteCache::HeadingStep(rotation));
    stImage direct = DrawQuadrantsAt(rounded, false), cached = DrawQuadrantsAt(rotation, true);
    ASSERT_EQ(direct.pixels.size(), cached.pixels.size());
    EXPECT_LT(CountDiffering(direct, cached), 60) << "rotation " << rotation;
  }
}

TEST(SpriteCache, HeadingsShareACopyPerStep) {
  const float step = static_cast<float>(2.0 * M_PI / CSpriteCache::HEADING_STEPS);
  struct stCase {
    float rotation;
    int step;
  } cases[] = {
      {0.0f, 0},
      {0.49f * step, 0},
      {0.51f * step, 1},
      {-0.51f * step, 255},
      {static_cast<float>(M_PI / 2), 64},
      {static_cast<float>(-M_PI / 2), 192},
      {static_cast<float>(M_PI), 128},
      {static_cast<float>(2 * M_PI) - 0.1f * step, 0},
  };
  for (const stCase& c : cases) {
    const int got = CSpriteCache::HeadingStep(c.rotation);
    EXPECT_EQ(got, c.step) << c.rotation;
    EXPECT_GE(got, 0);
    EXPECT_LT(got, CSpriteCache::HEADING_STEPS);
  }
  // Past a full turn, and far past it.
  EXPECT_EQ(CSpriteCache::HeadingStep(7.0f), CSpriteCache::HeadingStep(7.0f - static_cast<float>(2 * M_PI)));
  EXPECT_GE(CSpriteCache::HeadingStep(-1.0e30f), 0);
  EXPECT_LT(CSpriteCache::HeadingStep(1.0e30f), CSpriteCache::HEADING_STEPS);

  auto device = CRenderDevice::CreateOffscreen(96, 96);
  std::unique_ptr<CTexture> t(device->CreateTexture(Quadrants(24)));
  const CSpriteCache& cache = device->GetSpriteCache();
  // A sprite turning by less than a step per draw: one copy per step it passes, and the
  // picture is the same for every heading of a step.
  stImage first;
  for (int i = 0; i < 40; ++i) {
    device->Clear();
    device->DrawSprite(t.get(), nullptr, 36, 36, 24, 24, 1.0f + i * 0.1f * step);
    stImage s;
    device->ReadPixels(s);
    if (CSpriteCache::HeadingStep(1.0f + i * 0.1f * step) == CSpriteCache::HeadingStep(1.0f)) {
      if (first.pixels.empty()) first = s;
      EXPECT_EQ(s.pixels, first.pixels) << i;
    }
  }
  EXPECT_LE(cache.GetCount(), 5u);
  EXPECT_EQ(cache.GetMade(), cache.GetCount());

  // Within the rounding the picture stays the same: half a step turns the corners of a 24 x 24
  // sprite by 0.2 pixels, which changes a few outline pixels of its 576 by more than a quarter
  // of the contrast; one and a half steps (a wrong step) change several times as many.
  auto centred = [](float heading) {
    stImage turned = TransformSprite(Quadrants(24), stRect{0, 0, 24, 24}, 24, 24, heading, 0, 0);
    stImage canvas;
    canvas.width = canvas.height = 48;
    canvas.pixels.assign(48 * 48, 0);
    const int ox = (48 - turned.width) / 2, oy = (48 - turned.height) / 2;
    for (int y = 0; y < turned.height; ++y)
      for (int x = 0; x < turned.width; ++x) canvas.pixels[(y + oy) * 48 + x + ox] = At(turned, x, y);
    return canvas;
  };
  for (float rotation : {0.3f, 2.618f, -2.2f}) {
    const int drawn = CSpriteCache::HeadingStep(rotation);
    const float exact = CSpriteCache::StepAngle(drawn) + 0.49f * step;
    ASSERT_EQ(CSpriteCache::HeadingStep(exact), drawn);
    stImage wanted = centred(exact);
    EXPECT_LE(CountFar(wanted, centred(CSpriteCache::StepAngle(drawn)), 64), 12) << rotation;
    EXPECT_GT(CountFar(wanted, centred(CSpriteCache::StepAngle(drawn + 2)), 64), 24) << rotation;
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
  // Large copies at 300 headings: far more than the budget holds.
  const uint64_t made = cache.GetMade();
  for (int i = 0; i < 300; ++i) device->DrawSprite(t.get(), nullptr, 0, 0, 256, 256, CSpriteCache::StepAngle(i));
  EXPECT_EQ(cache.GetMade() - made, 300u);
  EXPECT_LT(cache.GetCount(), 300u);
  EXPECT_LE(cache.GetBytes(), cache.GetBudget());
  t.reset();
  for (int i = 0; i < 3; ++i) device->DrawSprite(other.get(), nullptr, 0, 0, 16, 16, 1.0f);
  EXPECT_EQ(cache.GetCount(), 1u);  // only the other texture's copy is left

  // Turning the cache off drops every copy.
  device->SetSpriteCacheEnabled(false);
  EXPECT_EQ(cache.GetCount(), 0u);
  device->DrawSprite(other.get(), nullptr, 0, 0, 16, 16, 2.0f);
  EXPECT_EQ(cache.GetCount(), 0u);
}
