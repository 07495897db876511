/*
 * Checks that a map described in memory or in manifest text becomes a file the game can load. Both
 * routes meet in stMapDescription: a test fills one directly, or ParseMapManifest fills it, and
 * EncodeMapFile turns it into bytes. The bytes are compared with a hand-made file, or WriteMapFile
 * stores them and CGameMap's Load and LoadTiles read them back. The fixture is described twice, in
 * FixtureDescription and as manifest text, so a change to the binary file has to be made in both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameMap.h"
#include "platform/Log.h"
#include "tests/support/TempDir.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

const std::string kFixture = std::string(BRAWL_CORE_FIXTURES) + "/handmade.fzm";

// The hand-made fixture, described through the writer's API.
stMapDescription FixtureDescription() {
  stMapDescription map;
  map.Resize(10, 5);
  map.m_Unused[0] = 0x7E;
  map.m_Unused[1] = 0x11;
  map.m_Unused[2] = 0x22;
  // 300 characters are more than one byte can count, so a title length cut to 8 bits would break
  // the comparison with the file.
  map.m_Title = std::string(300, 'T');
  map.m_TileImages = {"tiles/t.png"};
  for (uint16_t y = 0; y < 5; ++y) {
    // The pattern repeats every 7 cells while a row has 10, so rows start with 0, 3, 6, 2 and 5,
    // and a mix-up of rows and columns shows. Cell (3, 2) gets 23 % 7 = 2.
    for (uint16_t x = 0; x < 10; ++x) map.Cell(x, y)->m_Image = static_cast<uint16_t>((y * 10 + x) % 7);
  }
  map.SetSpawn(7, 4);
  map.Cell(0, 0)->m_SpawnFlag = 3;
  *map.Cell(1, 0) = {5, 0x1234, 0, 0xDEADBEEF, 9};
  // The end at y = 10 lies below the 5 rows of the map: wall ends are not held to the map's size.
  map.AddWall(2, 3, 2, 10);
  map.AddWall(0, 0, 5, 0);
  return map;
}

TEST(MapWriter, EncodesTheHandmadeFixtureByteForByte) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeMapFile(FixtureDescription(), bytes, &error)) << error;
  EXPECT_EQ(bytes, ReadWholeFile(kFixture));
}

TEST(MapWriter, RoundTripThroughBothReaders) {
  CTempDir dir;
  stMapDescription map;
  map.Resize(250, 120);
  map.m_Title = "arena";
  map.m_TileImages = {"tiles/floor.png", "tiles/wall.png"};
  map.FillImage(0, 0, 249, 119, 1);
  // Later fills overwrite earlier ones and both corners are included, so (20, 15) becomes 0 and
  // column 21 keeps image 1.
  map.FillImage(10, 10, 20, 15, 0);
  map.SetSpawn(0, 0);
  map.SetSpawn(249, 119);
  map.SetSpawn(7, 4);
  EXPECT_FALSE(map.SetSpawn(250, 0));
  // The corners are given as top right and bottom left. The walls expected below still start at
  // (40, 40), so AddBlock has to put the corners in order.
  map.AddBlock(44, 40, 40, 44);
  // With false the outline stays open: three points give two walls, which with the block's four
  // makes the six counted below.
  map.AddWallPolygon({{1, 1}, {5, 1}, {5, 5}}, false);
  const std::string path = dir.File("arena.fzm");
  std::string error;
  ASSERT_TRUE(WriteMapFile(path, map, &error)) << error;

  // Starts before either load, so a message from the server's or the client's reader fails the
  // check at the end.
  CLogCapture log;
  CGameMap server;
  ASSERT_TRUE(server.Load(path.c_str()));
  ASSERT_EQ(server.GetSpawnPoints().size(), 3u);
  // Spawn points come in file order: row by row.
  EXPECT_EQ(server.GetSpawnPoints()[0].x, 16.0f);
  // Positions are tile centres in 32-unit tiles: column 7 gives 7 * 32 + 16 = 240.
  EXPECT_EQ(server.GetSpawnPoints()[1].x, 7 * 32 + 16.0f);
  EXPECT_EQ(server.GetSpawnPoints()[1].y, 4 * 32 + 16.0f);
  EXPECT_EQ(server.GetSpawnPoints()[2].x, 249 * 32 + 16.0f);
  EXPECT_EQ(server.GetSpawnPoints()[2].y, 119 * 32 + 16.0f);
  ASSERT_EQ(server.GetWallCount(), 6u);
  // The block runs clockwise on screen from its top-left corner.
  const float expected[6][4] = {{40, 40, 44, 40}, {44, 40, 44, 44}, {44, 44, 40, 44},
                                {40, 44, 40, 40}, {1, 1, 5, 1},     {5, 1, 5, 5}};
  for (size_t i = 0; i < 6; ++i) {
    const stWallSegment w = server.GetWall(i);
    EXPECT_EQ(w.x1, expected[i][0] * 32) << i;
    EXPECT_EQ(w.y1, expected[i][1] * 32) << i;
    EXPECT_EQ(w.x2, expected[i][2] * 32) << i;
    EXPECT_EQ(w.y2, expected[i][3] * 32) << i;
  }

  CGameMap client;
  std::vector<std::string> images;
  ASSERT_TRUE(client.LoadTiles(path.c_str(), &images));
  EXPECT_EQ(images, map.m_TileImages);
  EXPECT_EQ(client.GetWidth(), 250);
  EXPECT_EQ(client.GetHeight(), 120);
  EXPECT_EQ(client.GetSectorsAcross(), 3);
  EXPECT_EQ(client.GetTile(15, 12)->m_Image, 0u);
  EXPECT_EQ(client.GetTile(21, 12)->m_Image, 1u);
  EXPECT_EQ(client.GetTile(249, 119)->m_Attr3, 1u);
  EXPECT_EQ(log.Text(), "");
}

TEST(MapWriter, RefusesWhatTheGameCannotRead) {
  std::vector<uint8_t> bytes;
  std::string error;
  stMapDescription big;
  // The fields are set by hand and the cell count matches 4097 x 1, which leaves the width as the
  // only reason to refuse.
  big.m_Width = 4097;
  big.m_Height = 1;
  big.m_Cells.resize(4097);
  EXPECT_FALSE(EncodeMapFile(big, bytes, &error));
  EXPECT_NE(error.find("4096"), std::string::npos);

  stMapDescription cells;
  cells.Resize(4, 4);
  // 15 cells remain for a 4 x 4 map.
  cells.m_Cells.pop_back();
  EXPECT_FALSE(EncodeMapFile(cells, bytes, &error));

  stMapDescription images;
  images.Resize(1, 1);
  images.m_TileImages.assign(256, "x.png");
  EXPECT_FALSE(EncodeMapFile(images, bytes, &error));

  stMapDescription walls;
  walls.Resize(1, 1);
  // One more wall than a 16-bit count can hold, as the 256 images above are one more than 8 bits
  // can.
  walls.m_Walls.resize(65536);
  EXPECT_FALSE(EncodeMapFile(walls, bytes, &error));

  CTempDir dir;
  // The first test shows that this description encodes, so the failure comes from the path:
  // missing directories are not created.
  EXPECT_FALSE(WriteMapFile(dir.File("no/such/dir/x.fzm"), FixtureDescription(), &error));
}

TEST(MapManifest, DescribesTheFixture) {
  std::ostringstream text;
  text << "# the hand-made fixture\n"
       << "size 10 5\n"
       << "title " << std::string(300, 'T') << "\n"
       << "image tiles/t.png\n"
       << "fill 0\n";
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 10; ++x) text << "tile " << x << " " << y << " " << (y * 10 + x) % 7 << "\n";
  }
  // The cell lines must follow the tile lines because they replace the image too: cell (1, 0) goes
  // from 1 to 5. 4660 is 0x1234 and 3735928559 is 0xDEADBEEF, as in FixtureDescription.
  text << "spawn 7 4   # a comment after a command\n"
       << "cell 0 0 0 0 3 0 0\n"
       << "cell 1 0 5 4660 0 3735928559 9\n"
       << "wall 2 3 2 10\n"
       << "wall 0 0 5 0\n";
  std::istringstream manifest(text.str());
  stMapDescription map;
  std::string error;
  ASSERT_TRUE(ParseMapManifest(manifest, map, &error)) << error;
  EXPECT_EQ(map.m_Title.size(), 300u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeMapFile(map, bytes, &error));
  bytes[0] = 0x7E;  // header bytes the manifest does not set
  bytes[4] = 0x11;
  bytes[5] = 0x22;
  EXPECT_EQ(bytes, ReadWholeFile(kFixture));
}

TEST(MapManifest, ShapesAndRectangles) {
  std::istringstream manifest(
      "size 20 20\n"
      "rect 2 2 4 3 9\n"
      "polygon 0 0 10 0 10 10\n"
      "block 5 5 7 7\n");
  stMapDescription map;
  std::string error;
  ASSERT_TRUE(ParseMapManifest(manifest, map, &error)) << error;
  EXPECT_EQ(map.Cell(4, 3)->m_Image, 9);
  EXPECT_EQ(map.Cell(5, 3)->m_Image, 0);
  // The manifest polygon is closed, so its three points give three walls; the block adds four,
  // starting at index 3.
  ASSERT_EQ(map.m_Walls.size(), 7u);
  EXPECT_EQ(map.m_Walls[2].x1, 10);  // closing segment back to the first point
  EXPECT_EQ(map.m_Walls[2].x2, 0);
  EXPECT_EQ(map.m_Walls[3].x1, 5);
  EXPECT_EQ(map.m_Walls[3].x2, 7);
}

TEST(MapManifest, BadLinesNameTheirLine) {
  const struct {
    const char* text;
    const char* line;
  } rows[] = {
      {"fill 0\n", "line 1"},
      {"size 10 10\nspawn 10 0\n", "line 2"},
      {"size 5000 1\n", "line 1"},
      {"size 10 10\n\n# x\nwall 1 2 3\n", "line 4"},
      {"size 10 10\nwall 1 2 3 4 5\n", "line 2"},
      {"size 10 10\nfrobnicate\n", "line 2"},
      {"size 10 10\ntile 1 1 -3\n", "line 2"},
      {"size 10 10\npolygon 1 2 3\n", "line 2"},
      {"size 10 10\npolygon 1 2\n", "line 2"},
      {"size 10 10\ncell 0 0 256 0 0 0 0\n", "line 2"},
      {"size 10 10\nimage\n", "line 2"},
      {"", "no 'size'"},
  };
  for (const auto& row : rows) {
    std::istringstream in(row.text);
    stMapDescription map;
    std::string error;
    EXPECT_FALSE(ParseMapManifest(in, map, &error)) << row.text;
    EXPECT_NE(error.find(row.line), std::string::npos) << row.text << " -> " << error;
  }
}

}  // namespace
