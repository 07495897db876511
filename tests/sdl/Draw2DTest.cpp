/*
 * Draws sprites and text through CDraw2D onto an offscreen device and reads the pixels back to
 * check placement, rotation, stretching and clearing. The fixture opens a 320x240 device, attaches
 * the drawer to it and builds a four-colour texture, so a wrong offset, flip or turn shows up as a
 * wrong colour. The last two tests open their own 64x64 device: one calls the drawer before a
 * device is attached and after release, the other checks how a file becomes a 32x32 surface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "client/Draw2D.h"
#include "platform/sdl/DdsReader.h"
#include "tests/support/TempDir.h"

namespace {
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

// Pixels are pushed row by row from the top, so (x, y) ends up at index y * side + x. With side 64
// the colours change at 32: column 31 is still red, column 32 is green.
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

class Draw2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Device = CRenderDevice::CreateOffscreen(320, 240);
    ASSERT_NE(m_Device, nullptr);
    m_Draw.Init(m_Device.get());
    ASSERT_TRUE(m_Draw.IsInitialised());
    m_Texture.reset(m_Device->CreateTexture(Quadrants(64)));
  }
  // Reads the whole picture back for one pixel. OR-ing with BLACK forces the alpha to 0xFF, so the
  // comparisons depend on colour alone.
  uint32_t At(int x, int y) {
    stImage s;
    EXPECT_TRUE(m_Device->ReadPixels(s));
    return s.pixels[static_cast<size_t>(y) * s.width + x] | BLACK;
  }
  // Members are destroyed in reverse order, so the texture and the drawer go before the device
  // they were made with.
  std::unique_ptr<CRenderDevice> m_Device;
  CDraw2D m_Draw;
  std::unique_ptr<CTexture> m_Texture;
};
}  // namespace

TEST_F(Draw2DTest, WorldSpriteIsPlacedByTheCamera) {
  // The camera is subtracted from the world position: 100 - 40 = 60 across and 100 - 30 = 70 down.
  m_Draw.SetCamera(40, 30);
  m_Draw.DrawSprite(m_Texture.get(), 100, 100, 64, 64, 0.0f, false, nullptr);
  // Screen (60, 70) to (124, 134).
  EXPECT_EQ(At(60, 70), RED);
  EXPECT_EQ(At(123, 70), GREEN);
  EXPECT_EQ(At(60, 133), BLUE);
  EXPECT_EQ(At(123, 133), WHITE);
  EXPECT_EQ(At(59, 100), BLACK);
  EXPECT_EQ(At(124, 100), BLACK);
  EXPECT_EQ(At(92, 69), BLACK);
  EXPECT_EQ(At(92, 134), BLACK);
}

TEST_F(Draw2DTest, RotationTurnsAboutTheSpritesScreenCentre) {
  m_Draw.SetCamera(40, 30);
  m_Draw.DrawSprite(m_Texture.get(), 100, 100, 64, 64, static_cast<float>(M_PI / 2), false, nullptr);
  // About screen point (92, 102): a clockwise quarter turn moves the red corner to the top-right.
  EXPECT_EQ(At(92 + 16, 102 - 16), RED);
  // The probes sit 16 pixels from the centre, in the middle of each 32-pixel quadrant, so blending
  // at the seams cannot affect them.
  EXPECT_EQ(At(92 + 16, 102 + 16), GREEN);
  EXPECT_EQ(At(92 - 16, 102 + 16), WHITE);
  EXPECT_EQ(At(92 - 16, 102 - 16), BLUE);
}

TEST_F(Draw2DTest, ScreenSpaceIgnoresTheCameraAndSourceRectanglesStretch) {
  // Applied to the sprite at (10, 10), this camera would move it to (-990, -990), outside the
  // picture.
  m_Draw.SetCamera(1000, 1000);
  stRect source{0, 0, 32, 32};  // the red quadrant only
  m_Draw.DrawSprite(m_Texture.get(), 10, 10, 50, 20, 0.0f, true, &source);
  EXPECT_EQ(At(10, 10), RED);
  EXPECT_EQ(At(59, 29), RED);
  EXPECT_EQ(At(60, 20), BLACK);
  EXPECT_EQ(At(30, 30), BLACK);
}

TEST_F(Draw2DTest, TextIsDrawnAtScreenPositionsAndEndFramePresentsAndClears) {
  m_Draw.SetCamera(500, 500);
  m_Draw.DrawText("Name", 20, 30, WHITE);
  m_Draw.DrawText(L"\u00c9t\u00e9", 120, 30, WHITE);
  stImage s;
  ASSERT_TRUE(m_Device->ReadPixels(s));
  // Any pixel that is not black counts as ink, which keeps the test independent of the glyph
  // shapes.
  auto inkIn = [&](int x0, int x1) {
    for (int y = 30; y < 50; ++y)
      for (int x = x0; x < x1; ++x)
        if ((s.pixels[y * s.width + x] & 0xFFFFFF) != 0) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(20, 100));
  EXPECT_TRUE(inkIn(120, 200));
  EXPECT_FALSE(inkIn(0, 19));
  m_Draw.EndFrame();
  EXPECT_EQ(At(25, 40), BLACK);
}

TEST(Draw2D, UninitialisedDrawsNothingAndLoadsNothing) {
  auto device = CRenderDevice::CreateOffscreen(64, 64);
  std::unique_ptr<CTexture> texture(device->CreateTexture(Quadrants(8)));
  CDraw2D draw;
  draw.Init(nullptr);
  EXPECT_FALSE(draw.IsInitialised());
  draw.DrawSprite(texture.get(), 0, 0, 64, 64, 0.0f, true, nullptr);
  draw.DrawText("x", 0, 0, WHITE);
  draw.Flush();
  draw.EndFrame();
  EXPECT_EQ(draw.LoadTexture("anything.png"), nullptr);
  EXPECT_EQ(draw.LoadTextureKeyed("anything.png", 0xFFFF00FF), nullptr);
  EXPECT_EQ(draw.LoadSurface("anything.png", 0), nullptr);
  stImage s;
  ASSERT_TRUE(device->ReadPixels(s));
  // ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
  for (uint32_t p : s.pixels) ASSERT_EQ(p | BLACK, BLACK);

  draw.Init(device.get());
  ASSERT_TRUE(draw.IsInitialised());
  draw.Release();
  EXPECT_FALSE(draw.IsInitialised());
  draw.Release();
}

TEST(Draw2D, SurfaceIsTheTopLeft32x32OfTheFile) {
  CTempDir dir;
  auto device = CRenderDevice::CreateOffscreen(64, 64);
  CDraw2D draw;
  draw.Init(device.get());
  stImage big;
  big.width = 40;
  big.height = 10;
  // In each 40-pixel row, columns 0 to 19 hold the key colour and 20 to 39 a solid one, so the cut
  // at column 32 falls in the solid part.
  for (int i = 0; i < 400; ++i) big.pixels.push_back(i % 40 < 20 ? 0xFFFF00FF : 0xFF112233);
  std::vector<uint8_t> dds = EncodeDds(big);
  {
    // The inner scope closes the stream, so the bytes are on disk before LoadSurface opens the
    // file.
    std::ofstream out(dir.File("cursor.dds"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(dds.data()), static_cast<std::streamsize>(dds.size()));
  }
  std::unique_ptr<stImage> surface(draw.LoadSurface(dir.File("cursor.dds").c_str(), 0xFFFF00FF));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 32);
  EXPECT_EQ(surface->height, 32);
  EXPECT_EQ(surface->pixels[0], 0u);             // keyed
  EXPECT_EQ(surface->pixels[25], 0xFF112233u);
  EXPECT_EQ(surface->pixels[31 * 32 + 5], 0u);   // below the file's picture
}
