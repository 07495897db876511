#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/MapSector.h"
#include "core/Position.h"

// One tile of the arena, 32 x 32 world units, with the fields of its map-file cell.
struct stMapTile {
  float m_Width = 32.0f;
  float m_Height = 32.0f;
  uint32_t m_Attr0 = 0;
  uint32_t m_Image = 0;
  uint32_t m_Attr3 = 0;  // the cell's spawn flag
  uint32_t m_Attr4 = 0;
  uint32_t m_Attr8 = 0;

  void SetAttr0(uint32_t v) { m_Attr0 = v; }
  void SetImage(uint32_t v) { m_Image = v; }
  void SetAttr3(uint32_t v) { m_Attr3 = v; }
  void SetAttr4(uint32_t v) { m_Attr4 = v; }
  void SetAttr8(uint32_t v) { m_Attr8 = v; }
  uint32_t GetImage() const { return m_Image; }
};

// A wall segment in world units. Its direction decides the open side: a centre with
// CVector::Cross(p2 - p1, centre - p1) < 0 is on the open side.
struct stWallSegment {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
};

// The arena: tiles, spawn points, walls and the sector grid (sectors of 100 x 100 tiles; a
// position finds its sector through the factor 96).
class CGameMap {
 public:
  static constexpr unsigned TILES_PER_SECTOR = 100;
  static constexpr float SECTOR_LOOKUP_FACTOR = 96.0f;
  static constexpr float TILE_SIZE = 32.0f;
  // Largest width or height in tiles Create and the map reader accept.
  static constexpr unsigned MAX_TILES_ACROSS = 4096;

  CGameMap() = default;
  CGameMap(const CGameMap&) = delete;
  CGameMap& operator=(const CGameMap&) = delete;
  ~CGameMap();

  // Replaces tiles and sectors. Entities listed in the old sectors are detached first (they
  // are then in no sector). False, leaving an empty grid, when a size exceeds MAX_TILES_ACROSS.
  bool Create(uint16_t width, uint16_t height);

  stMapTile* GetTile(uint16_t x, uint16_t y);
  CMapSector* GetSectorByIndex(int column, int row);
  CMapSector* GetSectorAtTile(uint16_t x, uint16_t y);
  // Null for a non-finite position or one outside the grid.
  CMapSector* GetSectorAt(const stPosition& position);

  // Server: appends the file's spawn points and walls. A file that cannot be opened changes
  // nothing; a damaged one is read up to the damage, with one diagnostic line. True when the
  // whole file was read.
  bool Load(const char* fileName);
  // Client: Create(width, height) from the file, then the tiles' fields; the file's tile-set
  // image names go to imageNames. Walls and spawn points are not touched. A file that cannot
  // be opened changes nothing silently; a damaged one gets one diagnostic line.
  bool LoadTiles(const char* fileName, std::vector<std::string>* imageNames);

  // One 7-bit variable-length integer of at most 5 bytes; false at end of file or when longer.
  static bool ReadVarInt(std::istream& in, uint32_t& value);

  void AddWall(const stWallSegment& wall) { m_Walls.push_back(wall); }
  void ClearWalls() { m_Walls.clear(); }
  size_t GetWallCount() const { return m_Walls.size(); }
  stWallSegment GetWall(size_t i) const { return i < m_Walls.size() ? m_Walls[i] : stWallSegment{}; }

  const std::vector<stPosition>& GetSpawnPoints() const { return m_SpawnPoints; }
  void AddSpawnPoint(const stPosition& p) { m_SpawnPoints.push_back(p); }
  void ClearSpawnPoints() { m_SpawnPoints.clear(); }

  uint16_t GetWidth() const { return m_Width; }
  uint16_t GetHeight() const { return m_Height; }
  int16_t GetSectorsAcross() const { return m_SectorsAcross; }
  int16_t GetSectorsDown() const { return m_SectorsDown; }

 private:
  void FreeGrid();

  std::vector<stPosition> m_SpawnPoints;
  uint16_t m_Width = 0;
  uint16_t m_Height = 0;
  int16_t m_SectorsAcross = 0;
  int16_t m_SectorsDown = 0;
  std::unique_ptr<stMapTile[]> m_Tiles;
  std::unique_ptr<CMapSector[]> m_Sectors;
  std::vector<stWallSegment> m_Walls;
};
