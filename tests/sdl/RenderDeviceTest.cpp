/*
 * Draws into a 200 x 200 offscreen device, reads the picture back and compares single pixels, so
 * that each drawing rule is pinned to coordinates. The fixture gives every test that uses it a new
 * device. The usual path is to build a stImage, make a texture of it, draw, read back with Shot
 * and look pixels up with At. CreateTexture hands out raw pointers, which the tests delete
 * themselves. The last test stands outside the fixture because it needs an SDL window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/sdl/RenderDevice.h"

namespace {
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

// A square texture with four coloured quadrants: red top-left, green top-right,
// blue bottom-left, white bottom-right.
stImage Quadrants(int side) {
  stImage image;
  image.width = image.height = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      bool right = x >= side / 2, bottom = y >= side / 2;
      image.pixels.push_back(bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED));
    }
  }
  return image;
}

// Alpha is forced to opaque, so comparisons see colour only and black is 0xFF000000 whatever alpha
// was read back. There is no bounds check: x and y must lie inside the image.
uint32_t At(const stImage& image, int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x] | 0xFF000000; }

class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Device = CRenderDevice::CreateOffscreen(200, 200);
    // A fatal failure in SetUp makes googletest skip the test body, so the tests use m_Device
    // without checking it.
    ASSERT_NE(m_Device, nullptr);
  }
  stImage Shot() {
    stImage shot;
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns an image.
    EXPECT_TRUE(m_Device->ReadPixels(shot));
    return shot;
  }
  std::unique_ptr<CRenderDevice> m_Device;
};
}  // namespace

TEST_F(RenderDeviceTest, UnrotatedSpriteCoversItsRectangle) {
  CTexture* t = m_Device->CreateTexture(Quadrants(64));
  ASSERT_NE(t, nullptr);
  m_Device->DrawSprite(t, nullptr, 60, 70, 64, 64, 0.0f);
  stImage s = Shot();
  // The sprite covers columns 60 to 123 and rows 70 to 133, so 59, 124 and 134 are the first
  // pixels outside. The colours are sampled 8 pixels in from the corners, well away from the seams
  // between quadrants.
  EXPECT_EQ(At(s, 59, 80), 0xFF000000u);
  EXPECT_EQ(At(s, 60 + 8, 70 + 8), RED);
  EXPECT_EQ(At(s, 123 - 8, 70 + 8), GREEN);
  EXPECT_EQ(At(s, 60 + 8, 133 - 8), BLUE);
  EXPECT_EQ(At(s, 123 - 8, 133 - 8), WHITE);
  EXPECT_EQ(At(s, 124, 100), 0xFF000000u);
  EXPECT_EQ(At(s, 100, 134), 0xFF000000u);
  delete t;
}

TEST_F(RenderDeviceTest, RotatedSpriteTurnsClockwiseAboutItsCentre) {
  CTexture* t = m_Device->CreateTexture(Quadrants(64));
  // Top-left (60, 70), 64 x 64: the centre is (92, 102).
  struct stCase {
    // In radians, with y pointing down. At pi / 2 the red top-left quadrant moves to the top right
    // and the blue bottom-left one to the top left.
    float rotation;
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {static_cast<float>(M_PI / 2), BLUE, RED, WHITE, GREEN},
      {static_cast<float>(M_PI), WHITE, BLUE, GREEN, RED},
      {static_cast<float>(-M_PI / 2), GREEN, WHITE, RED, BLUE},
  };
  for (const stCase& c : cases) {
    m_Device->Clear();
    m_Device->DrawSprite(t, nullptr, 60, 70, 64, 64, c.rotation);
    stImage s = Shot();
    // Each quadrant is 32 pixels wide, so 16 pixels from the centre is the middle of a quadrant
    // after each of these turns.
    EXPECT_EQ(At(s, 92 - 16, 102 - 16), c.topLeft) << c.rotation;
    EXPECT_EQ(At(s, 92 + 16, 102 - 16), c.topRight) << c.rotation;
    EXPECT_EQ(At(s, 92 - 16, 102 + 16), c.bottomLeft) << c.rotation;
    EXPECT_EQ(At(s, 92 + 16, 102 + 16), c.bottomRight) << c.rotation;
  }
  // A quarter turn of a 64 x 16 bar: it stands 16 wide and 64 high about the same centre.
  stImage bar;
  bar.width = 64;
  bar.height = 16;
  bar.pixels.assign(64 * 16, WHITE);
  CTexture* b = m_Device->CreateTexture(bar);
  m_Device->Clear();
  m_Device->DrawSprite(b, nullptr, 60, 94, 64, 16, static_cast<float>(M_PI / 2));  // centre (92, 102)
  stImage s = Shot();
  // The turned bar covers columns 84 to 99 and rows 70 to 133. Rows 74 and 130 are outside the
  // unturned bar (rows 94 to 109), and columns 72 and 112 are inside it, so a bar drawn without
  // its turn fails all four checks.
  EXPECT_EQ(At(s, 92, 102 - 28), WHITE);
  EXPECT_EQ(At(s, 92, 102 + 28), WHITE);
  EXPECT_EQ(At(s, 92 - 20, 102), 0xFF000000u);
  EXPECT_EQ(At(s, 92 + 20, 102), 0xFF000000u);
  delete b;
  delete t;
}

TEST_F(RenderDeviceTest, SourceRectangleIsStretchedToTheDestination) {
  // 16 x 16 cell: a one-pixel red frame around a green 14 x 14 inside.
  stImage cell;
  cell.width = cell.height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) cell.pixels.push_back(x == 0 || y == 0 || x == 15 || y == 15 ? RED : GREEN);
  CTexture* t = m_Device->CreateTexture(cell);
  // Right and bottom are exclusive: this picks texels 1 to 14. Stretching 14 texels over 32 pixels
  // would mix red into the border if sampling reached past the source rectangle.
  stRect source{1, 1, 15, 15};
  m_Device->DrawSprite(t, &source, 10, 10, 32, 32, 0.0f);
  stImage s = Shot();
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(At(s, 10 + i, 10), GREEN) << i;  // no red frame pixel reaches the edges
    EXPECT_EQ(At(s, 10, 10 + i), GREEN) << i;
    EXPECT_EQ(At(s, 41, 10 + i), GREEN) << i;
  }
  EXPECT_EQ(At(s, 42, 20), 0xFF000000u);
  delete t;
}

TEST_F(RenderDeviceTest, NullTextureEmptyRectanglesAndBadNumbersDrawNothing) {
  CTexture* t = m_Device->CreateTexture(Quadrants(8));
  // Left equals right, so the width is zero although the height is 4.
  stRect empty{4, 4, 4, 8};
  m_Device->DrawSprite(nullptr, nullptr, 0, 0, 50, 50, 0.0f);
  m_Device->DrawSprite(t, &empty, 0, 0, 50, 50, 0.0f);
  m_Device->DrawSprite(t, nullptr, 0, 0, 0, 50, 0.0f);
  m_Device->DrawSprite(t, nullptr, NAN, 0, 50, 50, 0.0f);
  m_Device->DrawSprite(t, nullptr, 0, 0, 50, 50, INFINITY);
  // Finite, but far beyond the range of int, where a plain float to int conversion is undefined.
  m_Device->DrawSprite(t, nullptr, 1e30f, 0, 50, 50, 0.0f);
  stImage s = Shot();
  // ASSERT stops at the first wrong pixel instead of reporting up to 40000 of them.
  for (uint32_t p : s.pixels) ASSERT_EQ(p | 0xFF000000, 0xFF000000u);
  delete t;
}

TEST_F(RenderDeviceTest, LaterDrawsGoOverEarlierOnesAndAlphaBlends) {
  stImage half;
  half.width = half.height = 4;
  half.pixels.assign(16, 0x800000FF);  // blue at half alpha
  CTexture* h = m_Device->CreateTexture(half);
  stImage red;
  red.width = red.height = 4;
  red.pixels.assign(16, RED);
  CTexture* r = m_Device->CreateTexture(red);
  // The first pair overlaps in pixels 10 to 19 with opaque red on top; the second pair reverses
  // the order, so half-transparent blue lies over red.
  m_Device->DrawSprite(h, nullptr, 0, 0, 20, 20, 0.0f);
  m_Device->DrawSprite(r, nullptr, 10, 10, 20, 20, 0.0f);
  m_Device->DrawSprite(r, nullptr, 40, 40, 20, 20, 0.0f);
  m_Device->DrawSprite(h, nullptr, 40, 40, 20, 20, 0.0f);
  stImage s = Shot();
  EXPECT_EQ(At(s, 15, 15), RED);
  uint32_t blend = At(s, 50, 50);
  // Alpha 0x80 is 128 / 255, about 0.502: red keeps 255 * 0.498 = 127 and blue gets 255 * 0.502 =
  // 128. The tolerance of 3 leaves room for rounding.
  EXPECT_NEAR(static_cast<int>(blend >> 16 & 0xFF), 127, 3);
  EXPECT_NEAR(static_cast<int>(blend & 0xFF), 128, 3);
  delete h;
  delete r;
}

TEST_F(RenderDeviceTest, PointsAreColouredSquaresOfThePointSize) {
  // The renderer's triangles and the software renderer's layer alike.
  for (bool layer : {false, true}) {
    m_Device->SetPointRasterEnabled(layer);
    m_Device->Clear();
    stPointVertex points[] = {{50.0f, 50.0f, GREEN}, {100.0f, 60.0f, 0xFFFF0000}};
    m_Device->DrawPoints(nullptr, points, 2, 6.0f);
    stImage s = Shot();
    // Size 6 about 50 spans 47 to 53. The samples keep clear of the exact border, so either way of
    // drawing may round it differently.
    EXPECT_EQ(At(s, 50, 50), GREEN) << layer;
    EXPECT_EQ(At(s, 48, 48), GREEN) << layer;
    EXPECT_EQ(At(s, 51, 51), GREEN) << layer;
    EXPECT_EQ(At(s, 54, 50), 0xFF000000u) << layer;
    EXPECT_EQ(At(s, 50, 45), 0xFF000000u) << layer;
    EXPECT_EQ(At(s, 100, 60), RED) << layer;

    // Textured: the texture is modulated by the point's colour.
    stImage grey;
    grey.width = grey.height = 4;
    grey.pixels.assign(16, 0xFF808080);
    CTexture* t = m_Device->CreateTexture(grey);
    m_Device->Clear();
    stPointVertex one[] = {{20.0f, 20.0f, 0xFFFFFF00}};
    m_Device->DrawPoints(t, one, 1, 8.0f);
    // Yellow times grey: red and green give 128 * 255 / 255 = 128, and blue is multiplied by zero,
    // so it must be exactly 0.
    uint32_t p = At(Shot(), 20, 20);
    EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 128, 3) << layer;
    EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 128, 3) << layer;
    EXPECT_EQ(p & 0xFF, 0u) << layer;
    delete t;
  }
}

TEST_F(RenderDeviceTest, ShapesAndClipping) {
  m_Device->FillRect(stRect{10, 10, 30, 20}, BLUE);
  stRect clip{0, 0, 20, 200};
  m_Device->SetClipRect(&clip);
  m_Device->FillRect(stRect{10, 40, 30, 50}, RED);
  // Null lifts the clip; otherwise the outline at column 100 would be cut away.
  m_Device->SetClipRect(nullptr);
  m_Device->DrawRectOutline(stRect{100, 100, 110, 110}, GREEN);
  stImage s = Shot();
  EXPECT_EQ(At(s, 29, 19), BLUE);
  EXPECT_EQ(At(s, 30, 15), 0xFF000000u);
  EXPECT_EQ(At(s, 19, 45), RED);
  EXPECT_EQ(At(s, 20, 45), 0xFF000000u);
  EXPECT_EQ(At(s, 100, 105), GREEN);
  // The outline lies inside the exclusive right edge of 110, so its last column is 109.
  EXPECT_EQ(At(s, 109, 105), GREEN);
  EXPECT_EQ(At(s, 105, 105), 0xFF000000u);
}

TEST_F(RenderDeviceTest, PresentClearsToBlackAndTexturesOutliveTheDevice) {
  m_Device->Clear(WHITE);
  m_Device->Present();
  EXPECT_EQ(At(Shot(), 5, 5), 0xFF000000u);

  CTexture* t = m_Device->CreateTexture(Quadrants(4));
  ASSERT_NE(t->GetNative(), nullptr);
  // The device goes first on purpose: it must clear the native handle of a texture that is still
  // alive, while the size stays readable.
  m_Device.reset();
  EXPECT_EQ(t->GetNative(), nullptr);
  EXPECT_EQ(t->GetWidth(), 4);
  delete t;  // no double release
}

TEST(RenderDeviceWindow, SoftwareWindowIsShownWithoutGl) {
  // The window surface of the software renderer goes to the window system directly.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  {
    std::unique_ptr<CRenderDevice> device = CRenderDevice::CreateForWindow(window);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsSoftware());
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    // SDL_GetHint returns null for a hint that is not set, so this comes before the string
    // comparison. "0" keeps SDL from showing the window surface through an accelerated renderer.
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, "0");
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
