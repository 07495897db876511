// Pre-drawn tile chunks against drawing every tile by itself, read back from the software
// renderer.
#include <gtest/gtest.h>

#include <memory>

#include "client/Draw2D.h"
#include "client/TileChunks.h"
#include "client/TileMap.h"
#include "core/GameMap.h"

namespace {
constexpr int WIDTH = 320, HEIGHT = 240;
constexpr uint32_t BACKGROUND = 0xFF203040;

// 4 x 32 cells of 16 x 16, each a gradient of its own colour; cell 5 is transparent (a
// colour-keyed cell) and cell 6 half transparent.
stImage Atlas() {
  stImage atlas;
  atlas.width = 64;
  atlas.height = 512;
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x) {
      const uint32_t index = static_cast<uint32_t>(x / 16 * 32 + y / 16);
      uint32_t p = 0xFF000000u | (index * 53 % 256) << 16 | static_cast<uint32_t>(x % 16 * 16) << 8 |
                   static_cast<uint32_t>(y % 16 * 16);
      if (index == 5) p = 0;
      if (index == 6 && x % 2 == 0) p &= 0x80FFFFFF;
      atlas.pixels.push_back(p);
    }
  return atlas;
}

class TileChunksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Device = CRenderDevice::CreateOffscreen(WIDTH, HEIGHT);
    ASSERT_NE(m_Device, nullptr);
    m_Draw.Init(m_Device.get());
    ASSERT_TRUE(m_Draw.IsInitialised());
    m_Atlas.reset(m_Device->CreateTexture(Atlas()));
    // 11 x 9 tiles: neither side a whole number of chunks.
    ASSERT_TRUE(m_Map.Create(11, 9));
    for (uint16_t r = 0; r < 9; ++r)
      for (uint16_t c = 0; c < 11; ++c) m_Map.GetTile(c, r)->SetImage((r * 11u + c) * 7u % 128u);
    m_Map.GetTile(1, 1)->SetImage(5);
    m_Map.GetTile(2, 1)->SetImage(6);
    m_Map.GetTile(3, 1)->SetImage(4000);  // a cell beyond the atlas: nothing drawn
  }

  stImage Frame(int cameraX, int cameraY, bool chunked) {
    m_Device->Clear(BACKGROUND);
    m_Draw.SetCamera(cameraX, cameraY);
    if (chunked) {
      EXPECT_TRUE(m_Chunks.Draw(m_Draw, *m_Atlas, m_Map, stRect{cameraX, cameraY, cameraX + WIDTH, cameraY + HEIGHT}));
    } else {
      for (uint16_t r = 0; r < m_Map.GetHeight(); ++r)
        for (uint16_t c = 0; c < m_Map.GetWidth(); ++c) {
          const stRect source = TileSourceRect(m_Map.GetTile(c, r)->GetImage());
          m_Draw.DrawSprite(m_Atlas.get(), c * 32, r * 32, 32, 32, 0.0f, false, &source);
        }
    }
    stImage s;
    EXPECT_TRUE(m_Device->ReadPixels(s));
    return s;
  }

  std::unique_ptr<CRenderDevice> m_Device;
  CDraw2D m_Draw;
  std::unique_ptr<CTexture> m_Atlas;
  CGameMap m_Map;
  CTileChunks m_Chunks;
};
}  // namespace

TEST_F(TileChunksTest, ChunksDrawTheSamePixelsAsTileByTile) {
  // Views beyond every edge of the map, across chunk borders and inside it.
  const int cameras[][2] = {{0, 0}, {-100, -70}, {37, 45}, {200, 100}, {300, 160}, {-319, 50}, {352, 288}, {400, 400}};
  for (const auto& camera : cameras) {
    stImage tiles = Frame(camera[0], camera[1], false);
    stImage chunks = Frame(camera[0], camera[1], true);
    EXPECT_EQ(tiles.pixels, chunks.pixels) << camera[0] << "," << camera[1];
  }
  EXPECT_EQ(m_Chunks.GetCount(), 4u);  // 2 x 2 chunks of 8 x 8 tiles cover 11 x 9
  EXPECT_EQ(m_Chunks.GetBytes(), static_cast<size_t>(11 * 32) * (9 * 32) * 4);
}

TEST_F(TileChunksTest, AChunkIsMadeAgainWhenItsTilesAtlasOrDeviceChange) {
  Frame(0, 0, true);
  const uint64_t made = m_Chunks.GetMade();
  Frame(10, 10, true);
  EXPECT_EQ(m_Chunks.GetMade(), made);  // drawn again from the same chunks

  m_Map.GetTile(9, 2)->SetImage(77);  // in the chunk at (1, 0)
  EXPECT_EQ(Frame(0, 0, true).pixels, Frame(0, 0, false).pixels);
  EXPECT_EQ(m_Chunks.GetMade(), made + 1);

  m_Atlas.reset(m_Device->CreateTexture(Atlas()));
  EXPECT_EQ(Frame(0, 0, true).pixels, Frame(0, 0, false).pixels);
  EXPECT_EQ(m_Chunks.GetCount(), 2u);  // the two chunks on the screen, made again
  EXPECT_EQ(m_Chunks.GetMade(), made + 1 + 2);

  // A new map of the same size at the same place is compared tile by tile.
  ASSERT_TRUE(m_Map.Create(11, 9));
  EXPECT_EQ(Frame(0, 0, true).pixels, Frame(0, 0, false).pixels);

  // A device that goes away empties the chunks' textures; a new one gets new chunks.
  m_Draw.Release();
  m_Atlas.reset();
  m_Device = CRenderDevice::CreateOffscreen(WIDTH, HEIGHT);
  m_Draw.Init(m_Device.get());
  m_Atlas.reset(m_Device->CreateTexture(Atlas()));
  EXPECT_EQ(Frame(0, 0, true).pixels, Frame(0, 0, false).pixels);
}

TEST_F(TileChunksTest, OnlyForDevicesThatTransformSpritesThemselves) {
  m_Device->SetSpriteCacheEnabled(false);
  EXPECT_FALSE(m_Chunks.Draw(m_Draw, *m_Atlas, m_Map, stRect{0, 0, WIDTH, HEIGHT}));
  std::unique_ptr<CTexture> noPixels(m_Device->CreateTexture(Atlas(), false));
  m_Device->SetSpriteCacheEnabled(true);
  EXPECT_FALSE(m_Chunks.Draw(m_Draw, *noPixels, m_Map, stRect{0, 0, WIDTH, HEIGHT}));
  EXPECT_EQ(m_Chunks.GetCount(), 0u);
}

TEST_F(TileChunksTest, ChunksOffTheScreenMakeRoomOnALargeMap) {
  ASSERT_TRUE(m_Map.Create(400, 400));
  for (int x = 0; x < 400 * 32; x += 128) Frame(x, x, true);
  EXPECT_LE(m_Chunks.GetCount(), CTileChunks::KEPT_CHUNKS);
  EXPECT_EQ(Frame(5000, 5000, true).pixels, Frame(5000, 5000, false).pixels);
}
