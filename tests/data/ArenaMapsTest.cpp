// The four arenas of the menu's map list: they load, have spawn points, name tile images that
// exist, and their walls are closed obstacles with the open side towards the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/GameMap.h"
#include "tests/data/DataFiles.h"
#include "tests/support/ShippedMaps.h"

namespace {

constexpr float kShipRadius = 32.0f;

// A ship placed here fits: on open floor and clear of every wall.
void ExpectRoomForAShip(const CGameMap& map, float x, float y, const std::string& what) {
  EXPECT_EQ(0, WallWinding(map, x, y)) << what << " lies inside an obstacle";
  for (size_t i = 0; i < map.GetWallCount(); ++i)
    ASSERT_GE(DistanceToSegment(map.GetWall(i), x, y), kShipRadius) << what << " touches wall " << i;
  EXPECT_GE(x, kShipRadius) << what;
  EXPECT_GE(y, kShipRadius) << what;
  EXPECT_LE(x, 3200 - kShipRadius) << what;
  EXPECT_LE(y, 3200 - kShipRadius) << what;
}

class ArenaMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(ArenaMaps, ServerLoadsSpawnPointsWithRoomForAShip) {
  CGameMap map;
  ASSERT_TRUE(map.Load(DataPath(GetParam()).c_str()));
  ASSERT_GE(map.GetSpawnPoints().size(), 8u);
  ASSERT_GT(map.GetWallCount(), 0u);
  for (const stPosition& p : map.GetSpawnPoints()) ExpectRoomForAShip(map, p.x, p.y, "spawn point");
  // where the server puts a computer pilot when a map has no spawn point
  ExpectRoomForAShip(map, 150, 150, "(150, 150)");
}

TEST_P(ArenaMaps, WallsAreClosedLoopsWithTheOpenSideOnTheLeft) {
  CGameMap map;
  ASSERT_TRUE(map.Load(DataPath(GetParam()).c_str()));
  // every corner is left as often as it is reached
  std::map<std::pair<float, float>, int> balance;
  for (size_t i = 0; i < map.GetWallCount(); ++i) {
    stWallSegment w = map.GetWall(i);
    ASSERT_TRUE(w.x1 != w.x2 || w.y1 != w.y2) << "wall " << i << " has no length";
    for (float v : {w.x1, w.y1, w.x2, w.y2}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 3200.0f);
    }
    ++balance[{w.x1, w.y1}];
    --balance[{w.x2, w.y2}];
  }
  for (const auto& [corner, n] : balance) EXPECT_EQ(0, n) << "open chain at " << corner.first << ", " << corner.second;
  // just beside each wall's middle: floor on its open side (Cross(d, q) < 0), wall behind it
  for (size_t i = 0; i < map.GetWallCount(); ++i) {
    stWallSegment w = map.GetWall(i);
    float dx = w.x2 - w.x1, dy = w.y2 - w.y1, len = std::hypot(dx, dy);
    float nx = dy / len, ny = -dx / len;  // the open-side normal the collision code uses
    float mx = (w.x1 + w.x2) / 2, my = (w.y1 + w.y2) / 2;
    float ox = mx + nx * 2, oy = my + ny * 2;
    EXPECT_LT(dx * (oy - w.y1) - dy * (ox - w.x1), 0.0f);
    bool onEdge = (nx < 0 && mx == 0) || (nx > 0 && mx == 3200) || (ny < 0 && my == 0) || (ny > 0 && my == 3200);
    if (!onEdge) {
      EXPECT_EQ(0, WallWinding(map, ox, oy)) << "wall " << i << " opens into an obstacle";
    }
    EXPECT_NE(0, WallWinding(map, mx - nx * 2, my - ny * 2)) << "wall " << i << " has no obstacle behind it";
  }
}

TEST_P(ArenaMaps, ClientReadsTilesThatPointIntoTheAtlas) {
  CGameMap map;
  std::vector<std::string> images;
  ASSERT_TRUE(map.LoadTiles(DataPath(GetParam()).c_str(), &images));
  EXPECT_EQ(100, map.GetWidth());
  EXPECT_EQ(100, map.GetHeight());
  ASSERT_FALSE(images.empty());
  for (const std::string& name : images) ASSERT_TRUE(FileExists(name)) << name;
  // the first image is the atlas: 16-pixel cells, 32 down each column
  stImage atlas = LoadDataImage(images[0]);
  ASSERT_EQ(512, atlas.height);
  ASSERT_EQ(0, atlas.width % 16);
  unsigned cells = static_cast<unsigned>(atlas.width / 16) * 32;
  for (uint16_t y = 0; y < 100; ++y) {
    for (uint16_t x = 0; x < 100; ++x) {
      unsigned i = map.GetTile(x, y)->m_Image;
      ASSERT_LT(i, cells);
      // the 14 x 14 pixels the view draws hold art, not the empty key
      int left = static_cast<int>(i / 32) * 16 + 1, top = static_cast<int>(i % 32) * 16 + 1;
      ASSERT_NE(kKey, PixelAt(atlas, left + 6, top + 6)) << "tile " << x << ", " << y << " shows empty cell " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, ArenaMaps, ::testing::ValuesIn(kShippedMaps),
                         [](const auto& info) { return MapTestName(info.param); });

TEST(ArenaMapList, LayoutsDiffer) {
  std::vector<std::vector<stWallSegment>> seen;
  for (const char* file : kShippedMaps) {
    CGameMap map;
    ASSERT_TRUE(map.Load(DataPath(file).c_str()));
    std::vector<stWallSegment> walls;
    for (size_t i = 0; i < map.GetWallCount(); ++i) walls.push_back(map.GetWall(i));
    for (const auto& other : seen) EXPECT_FALSE(other.size() == walls.size()) << file << " has as many walls as another map";
    seen.push_back(walls);
  }
}

}  // namespace
