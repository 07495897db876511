/*
 * Checks the map's sector grid, the entity counts kept in it, and the reading of map files. Create
 * builds sectors of 100 by 100 tiles and links them to their neighbours, and a position or tile is
 * then resolved to one of them. Two loaders read the same format for different sides: Load appends
 * spawn points and walls and builds no grid, while LoadTiles builds the grid and tiles and ignores
 * the rest. Damaged files are made by cutting the fixture or by assembling bytes by hand, and each
 * loader's log line and leftover state are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameMap.h"
#include "platform/Log.h"
#include "tests/support/TempDir.h"
#include "tests/core/support/TestEntities.h"

namespace {

const std::string kFixture = std::string(BRAWL_CORE_FIXTURES) + "/handmade.fzm";

// Which neighbours a sector has, as (column, row) or absent.
void ExpectNeighbours(CGameMap& map, int c, int r) {
  // Clockwise from north, with rows growing to the south. This order is the meaning of the index
  // given to GetNeighbour.
  static const int offsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  CMapSector* s = map.GetSectorByIndex(c, r);
  ASSERT_NE(s, nullptr);
  for (unsigned i = 0; i < 8; ++i) {
    // GetSectorByIndex returns null outside the grid, so one comparison covers present and absent
    // neighbours: for sector 0,0 the north is 0,-1, hence null.
    EXPECT_EQ(s->GetNeighbour(i), map.GetSectorByIndex(c + offsets[i][0], r + offsets[i][1]))
        << "sector " << c << "," << r << " neighbour " << i;
  }
}

TEST(SectorGrid, Grid150x150HasTwoByTwo) {
  CGameMap map;
  ASSERT_TRUE(map.Create(150, 150));
  // 150 tiles need one full sector and a half-filled one, so the count is rounded up to 2.
  EXPECT_EQ(map.GetSectorsAcross(), 2);
  EXPECT_EQ(map.GetSectorsDown(), 2);
  CMapSector* s00 = map.GetSectorByIndex(0, 0);
  CMapSector* s10 = map.GetSectorByIndex(1, 0);
  CMapSector* s01 = map.GetSectorByIndex(0, 1);
  CMapSector* s11 = map.GetSectorByIndex(1, 1);
  const struct {
    CMapSector* sector;
    CMapSector* expected[8];  // N NE E SE S SW W NW
  } rows[] = {
      {s00, {nullptr, nullptr, s10, s11, s01, nullptr, nullptr, nullptr}},
      {s10, {nullptr, nullptr, nullptr, nullptr, s11, s01, s00, nullptr}},
      {s01, {s00, s10, s11, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {s11, {s10, nullptr, nullptr, nullptr, nullptr, nullptr, s01, s00}},
  };
  for (const auto& row : rows) {
    for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(row.sector->GetNeighbour(i), row.expected[i]) << i;
  }
  EXPECT_EQ(map.GetSectorByIndex(2, 0), nullptr);
  EXPECT_EQ(map.GetSectorByIndex(-1, 0), nullptr);
  EXPECT_EQ(map.GetSectorByIndex(0, 2), nullptr);
}

TEST(SectorGrid, Grid250x120IsThreeByTwo) {
  CGameMap map;
  ASSERT_TRUE(map.Create(250, 120));
  EXPECT_EQ(map.GetSectorsAcross(), 3);
  EXPECT_EQ(map.GetSectorsDown(), 2);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) ExpectNeighbours(map, c, r);
  }
  // The middle of the top row has five neighbours.
  int present = 0;
  // The five are east, southeast, south, southwest and west; the row above does not exist.
  for (unsigned i = 0; i < 8; ++i) present += map.GetSectorByIndex(1, 0)->GetNeighbour(i) != nullptr;
  EXPECT_EQ(present, 5);
  // 249 / 100 = 2 and 119 / 100 = 1. Tile 300 would fall in column 3, which is past the last one.
  EXPECT_EQ(map.GetSectorAtTile(249, 119), map.GetSectorByIndex(2, 1));
  EXPECT_EQ(map.GetSectorAtTile(300, 0), nullptr);
}

TEST(SectorGrid, SizesRoundUpAndAreCapped) {
  const struct {
    uint16_t w, h;
    bool ok;
    // A side may have up to 4096 tiles, which gives 41 sectors. One tile more makes Create fail,
    // and the new map keeps an empty grid.
    int across, down;
  } rows[] = {{0, 0, true, 0, 0},       {1, 1, true, 1, 1},     {100, 100, true, 1, 1}, {101, 200, true, 2, 2},
              {4096, 4096, true, 41, 41}, {4097, 10, false, 0, 0}, {10, 65535, false, 0, 0}};
  for (const auto& row : rows) {
    CGameMap map;
    EXPECT_EQ(map.Create(row.w, row.h), row.ok) << row.w << "x" << row.h;
    EXPECT_EQ(map.GetSectorsAcross(), row.across);
    EXPECT_EQ(map.GetSectorsDown(), row.down);
  }
}

TEST(SectorGrid, PositionsFindTheirSector) {
  CGameMap map;
  map.Create(150, 150);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y;
    int c, r;  // -1: no sector
  } rows[] = {
      {100.0f, 5000.0f, 0, 0},   {9600.0f, 0.0f, 1, 0},      {9599.0f, 9599.0f, 0, 0}, {0.0f, 9600.0f, 0, 1},
      {-50.0f, 0.0f, 0, 0},      {-95.9f, -95.9f, 0, 0},     {-100.0f, 0.0f, -1, -1},  {0.0f, -96.0f, -1, -1},
      {19200.0f, 0.0f, -1, -1},  {19199.0f, 19199.0f, 1, 1}, {nan, 0.0f, -1, -1},      {0.0f, nan, -1, -1},
      {inf, 0.0f, -1, -1},       {-inf, 0.0f, -1, -1},       {96.0f * 65536.0f, 0.0f, -1, -1},
      {-96.0f * 65536.0f, 0.0f, -1, -1}, {1e30f, 1e30f, -1, -1},
  };
  for (const auto& row : rows) {
    CMapSector* expected = row.c < 0 ? nullptr : map.GetSectorByIndex(row.c, row.r);
    EXPECT_EQ(map.GetSectorAt({row.x, row.y}), expected) << row.x << "," << row.y;
  }
  CGameMap none;
  EXPECT_EQ(none.GetSectorAt({0.0f, 0.0f}), nullptr);
}

TEST(SectorGrid, TilesAreBoundedAndDefault) {
  CGameMap map;
  map.Create(3, 2);
  // The last valid tile is width - 1, height - 1. The unequal sides make swapped x and y show up.
  ASSERT_NE(map.GetTile(2, 1), nullptr);
  EXPECT_EQ(map.GetTile(3, 0), nullptr);
  EXPECT_EQ(map.GetTile(0, 2), nullptr);
  const stMapTile* t = map.GetTile(1, 1);
  EXPECT_EQ(t->m_Width, 32.0f);
  EXPECT_EQ(t->m_Height, 32.0f);
  EXPECT_EQ(t->m_Image, 0u);
  EXPECT_NE(map.GetTile(0, 0), map.GetTile(0, 1));
}

TEST(Sectors, NearbyCountsFollowMembership) {
  CGameWorld world;
  world.GetMap().Create(250, 120);
  CGameMap& map = world.GetMap();
  // Declared after the world, so the entities are destroyed before the world they point to.
  CTestNetEntity a(&world);
  CTestNetEntity b(&world);
  CMapSector* s00 = map.GetSectorByIndex(0, 0);
  s00->AddEntity(&a);
  // The sector's list and the entity's own pointer are separate state. IsNear needs the pointer,
  // so the test sets it by hand next to AddEntity and clears it again at the end.
  a.m_Sector = s00;
  const struct {
    int c, r;
    uint16_t count;
  } after[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}};
  // A count covers the sector itself and its direct neighbours, so adding to 0,0 raises four
  // counts. Column 2 is two steps away and stays at 0.
  for (const auto& row : after) EXPECT_EQ(map.GetSectorByIndex(row.c, row.r)->GetNearbyCount(), row.count);

  // Removing an entity that is not listed there changes nothing.
  map.GetSectorByIndex(1, 0)->RemoveEntity(&b);
  // The count must drop only for an entity that was really listed; otherwise it would fall below
  // the number present.
  s00->RemoveEntity(&b);
  EXPECT_EQ(s00->GetNearbyCount(), 1);
  EXPECT_EQ(map.GetSectorByIndex(1, 0)->GetNearbyCount(), 1);
  map.GetSectorByIndex(2, 1)->RemoveEntity(nullptr);

  EXPECT_TRUE(s00->IsNear(&a));
  EXPECT_TRUE(map.GetSectorByIndex(1, 1)->IsNear(&a));
  EXPECT_FALSE(map.GetSectorByIndex(2, 1)->IsNear(&a));
  EXPECT_FALSE(s00->IsNear(&b));  // in no sector
  EXPECT_FALSE(s00->IsNear(nullptr));

  s00->RemoveEntity(&a);
  a.m_Sector = nullptr;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(map.GetSectorByIndex(c, r)->GetNearbyCount(), 0);
  }
}

TEST(Sectors, CreateDetachesEntitiesFromTheOldGrid) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  // On the heap so that it can be deleted while the world and its second grid are still alive.
  auto* e = new CTestNetEntity(&world);
  PlaceAt(e, 100.0f, 100.0f);
  ASSERT_NE(e->GetSector(), nullptr);
  // Create replaces the sectors, so a pointer left in the entity would dangle. It is cleared, and
  // the entity has no sector until it is placed again.
  world.GetMap().Create(250, 120);
  EXPECT_EQ(e->GetSector(), nullptr);
  PlaceAt(e, 100.0f, 100.0f);
  EXPECT_EQ(e->GetSector(), world.GetMap().GetSectorByIndex(0, 0));
  CLogCapture log;
  delete static_cast<CGameEntity*>(e);  // leaves the new sector, never touches the freed one
  EXPECT_EQ(world.GetMap().GetSectorByIndex(0, 0)->GetNearbyCount(), 0);
}

TEST(MapVarInt, ReadsAtMostFiveBytes) {
  const struct {
    std::string bytes;
    bool ok;
    // Seven bits per byte, lowest group first, and a set high bit means that another byte follows:
    // AC 02 is 44 + 2 * 128 = 300. Five bytes are enough for 32 bits, so a fifth byte that still
    // announces another one is an error.
    uint32_t value;
  } rows[] = {
      {std::string("\x00", 1), true, 0},
      {"\x7F", true, 127},
      {"\xAC\x02", true, 300},
      {"\x80\x80\x80\x80\x01", true, 1u << 28},
      {"\xFF\xFF\xFF\xFF\x0F", true, 0xFFFFFFFFu},
      {"\x80\x80\x80\x80\x80\x01", false, 0},  // sixth byte
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, 0},
      {"", false, 0},
      {"\x80", false, 0},  // end of file inside the number
  };
  for (const auto& row : rows) {
    std::istringstream in(row.bytes);
    uint32_t v = 12345;
    // The output is compared only after success; what it holds after a failure is left open.
    EXPECT_EQ(CGameMap::ReadVarInt(in, v), row.ok);
    if (row.ok) {
      EXPECT_EQ(v, row.value);
    }
  }
}

TEST(MapLoad, HandmadeFixture) {
  CLogCapture log;
  CGameMap map;
  map.AddWall({1, 2, 3, 4});  // the loader appends
  ASSERT_TRUE(map.Load(kFixture.c_str()));
  EXPECT_EQ(log.Text(), "");
  ASSERT_EQ(map.GetSpawnPoints().size(), 2u);
  // Spawn points are cell centres at 32 units per cell: cell 7,4 gives 7 * 32 + 16 = 240 and 4 *
  // 32 + 16 = 144.
  EXPECT_EQ(map.GetSpawnPoints()[0].x, 16.0f);
  EXPECT_EQ(map.GetSpawnPoints()[0].y, 16.0f);
  EXPECT_EQ(map.GetSpawnPoints()[1].x, 240.0f);
  EXPECT_EQ(map.GetSpawnPoints()[1].y, 144.0f);
  // The wall added by hand keeps index 0, and the two from the file follow it. Wall coordinates
  // are whole cells times 32, without the half-cell offset.
  ASSERT_EQ(map.GetWallCount(), 3u);
  const stWallSegment w = map.GetWall(1);
  EXPECT_EQ(w.x1, 64.0f);
  EXPECT_EQ(w.y1, 96.0f);
  EXPECT_EQ(w.x2, 64.0f);
  EXPECT_EQ(w.y2, 320.0f);
  EXPECT_EQ(map.GetWall(2).x2, 160.0f);
  // The server's loader builds no grid and keeps no tiles.
  EXPECT_EQ(map.GetWidth(), 0);
  EXPECT_EQ(map.GetTile(0, 0), nullptr);
  map.ClearWalls();
  EXPECT_EQ(map.GetWallCount(), 0u);
}

TEST(MapLoad, HandmadeFixtureTiles) {
  CLogCapture log;
  CGameMap map;
  std::vector<std::string> images;
  ASSERT_TRUE(map.LoadTiles(kFixture.c_str(), &images));
  EXPECT_EQ(log.Text(), "");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0], "tiles/t.png");
  EXPECT_EQ(map.GetWidth(), 10);
  EXPECT_EQ(map.GetHeight(), 5);
  EXPECT_EQ(map.GetSectorsAcross(), 1);
  const stMapTile* t = map.GetTile(1, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_Attr0, 5u);
  EXPECT_EQ(t->m_Image, 0x1234u);
  EXPECT_EQ(t->m_Attr4, 0xDEADBEEFu);
  EXPECT_EQ(t->m_Attr8, 9u);
  // Cells 7,4 and 0,0 are the two whose centres Load returns as spawn points from this same file.
  EXPECT_EQ(map.GetTile(7, 4)->m_Attr3, 1u);
  EXPECT_EQ(map.GetTile(9, 4)->m_Image, (4u * 10 + 9) % 7);
  EXPECT_EQ(map.GetTile(0, 0)->m_Attr3, 3u);
  // Spawn points and walls are the server's.
  EXPECT_TRUE(map.GetSpawnPoints().empty());
  EXPECT_EQ(map.GetWallCount(), 0u);
}

TEST(MapLoad, MissingFileChangesNothingSilently) {
  CLogCapture log;
  CGameMap map;
  map.AddSpawnPoint({1, 1});
  // A file that cannot be opened is reported only by the return value, unlike a damaged one, which
  // also logs a line. Data already in the map stays.
  EXPECT_FALSE(map.Load("/nonexistent/dir/none.fzm"));
  EXPECT_EQ(map.GetSpawnPoints().size(), 1u);
  EXPECT_EQ(log.Text(), "");
  EXPECT_FALSE(map.Load(nullptr));
  CGameMap tiles;
  tiles.Create(10, 10);
  EXPECT_FALSE(tiles.LoadTiles("/nonexistent/dir/none.fzm", nullptr));
  EXPECT_EQ(tiles.GetWidth(), 10);
  EXPECT_EQ(log.Text(), "");
}

TEST(MapLoad, EveryTruncationStopsWithOneLineAndKeepsWhatWasRead) {
  const std::vector<uint8_t> whole = ReadWholeFile(kFixture);
  ASSERT_EQ(whole.size(), 790u);
  CTempDir dir;
  size_t lastSpawns = 0, lastWalls = 0;
  // Stops one short of the full size, so every prefix is incomplete for Load and has to fail.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::string path =
        dir.Write("cut.fzm", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    CLogCapture log;
    CGameMap map;
    EXPECT_FALSE(map.Load(path.c_str())) << n;
    // One newline means that the first failed read ends the load without further messages.
    EXPECT_EQ(log.Count("\n"), 1u) << n;
    EXPECT_TRUE(log.Contains("Unable to read map file")) << n;
    // What was read before the cut stays, and a longer prefix never yields less.
    EXPECT_GE(map.GetSpawnPoints().size(), lastSpawns) << n;
    EXPECT_GE(map.GetWallCount(), lastWalls) << n;
    lastSpawns = map.GetSpawnPoints().size();
    lastWalls = map.GetWallCount();

    // The client reads no walls: only a cut before them fails its load.
    const bool beforeWalls = n < whole.size() - 16;
    CGameMap tiles;
    CLogCapture log2;
    EXPECT_EQ(tiles.LoadTiles(path.c_str(), nullptr), !beforeWalls) << n;
    EXPECT_EQ(log2.Count("\n"), beforeWalls ? 1u : 0u) << n;
  }
  // Cut inside the walls: both spawn points and the first wall survive.
  const std::string path =
      dir.Write("cut.fzm", std::vector<uint8_t>(whole.begin(), whole.end() - 4));
  CLogCapture log;
  CGameMap map;
  EXPECT_FALSE(map.Load(path.c_str()));
  EXPECT_EQ(map.GetSpawnPoints().size(), 2u);
  EXPECT_EQ(map.GetWallCount(), 1u);
}

std::vector<uint8_t> Header(uint8_t strings, uint16_t walls, uint16_t w, uint16_t h) {
  // The ten-byte header stores its 16-bit numbers low byte first: walls at offset 2, width at 6
  // and height at 8. A width of 4096 becomes 00 10.
  return {0, strings, static_cast<uint8_t>(walls), static_cast<uint8_t>(walls >> 8), 0, 0,
          static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
}

TEST(MapLoad, HostileFilesFailQuickly) {
  CTempDir dir;
  struct stCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<stCase> cases;
  cases.push_back({"too wide", Header(0, 0, 5000, 1), "map too large"});
  cases.push_back({"too high", Header(0, 0, 1, 65535), "map too large"});
  {
    // A string length that never ends.
    std::vector<uint8_t> b = Header(0, 0, 1, 1);
    b.insert(b.end(), 1 << 20, 0xFF);
    cases.push_back({"endless varint", b, "bad string length"});
  }
  {
    std::vector<uint8_t> b = Header(0, 0, 1, 1);
    // The five length bytes decode to 0xFFFFFFFF, but only two bytes follow. The expected message
    // shows that the length is compared with what the file still holds.
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 'b'});
    cases.push_back({"string longer than the file", b, "string longer than the file"});
  }
  {
    // 255 image names announced, one present.
    std::vector<uint8_t> b = Header(255, 0, 0, 0);
    // The 0 is the empty leading string, then comes one name of length 1, so the file ends at the
    // second name.
    b.insert(b.end(), {0, 1, 'x'});
    cases.push_back({"missing strings", b, "end of file"});
  }
  {
    // Claims 4096 x 4096 cells and 65535 walls but holds almost nothing.
    std::vector<uint8_t> b = Header(0, 65535, 4096, 4096);
    // The first zero serves as the empty leading string, which leaves nine bytes for more than 16
    // million announced cells.
    b.insert(b.end(), 10, 0);
    cases.push_back({"sizes beyond the file", b, "Unable to read map file"});
  }
  for (const stCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.fzm", c.bytes);
    {
      CLogCapture log;
      CGameMap map;
      // Both loaders must reject the same bytes, each with a fresh map and its own capture so that
      // the line counts stay separate.
      EXPECT_FALSE(map.Load(path.c_str()));
      EXPECT_EQ(log.Count("\n"), 1u);
      EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
      EXPECT_TRUE(map.GetSpawnPoints().empty());
      EXPECT_EQ(map.GetWallCount(), 0u);
    }
    {
      CLogCapture log;
      CGameMap map;
      EXPECT_FALSE(map.LoadTiles(path.c_str(), nullptr));
      EXPECT_EQ(log.Count("\n"), 1u);
      EXPECT_EQ(map.GetWidth(), 0);  // no grid was allocated for the claimed size
      EXPECT_EQ(map.GetTile(0, 0), nullptr);
    }
  }
}

TEST(MapLoad, EmptyMapIsValid) {
  CTempDir dir;
  // No image names, one wall and no cells: the wall follows directly after the leading string.
  std::vector<uint8_t> b = Header(0, 1, 0, 0);
  b.push_back(0);  // empty leading string
  b.insert(b.end(), {1, 0, 2, 0, 3, 0, 4, 0});
  const std::string path = dir.Write("empty.fzm", b);
  CLogCapture log;
  CGameMap map;
  EXPECT_TRUE(map.Load(path.c_str()));
  EXPECT_EQ(map.GetWallCount(), 1u);
  // The fourth number is 4, and 4 * 32 = 128.
  EXPECT_EQ(map.GetWall(0).y2, 128.0f);
  CGameMap tiles;
  // A grid without sectors is a success here, not an error.
  EXPECT_TRUE(tiles.LoadTiles(path.c_str(), nullptr));
  EXPECT_EQ(tiles.GetSectorsAcross(), 0);
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
