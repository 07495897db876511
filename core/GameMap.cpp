#include "core/GameMap.h"

#include <cmath>
#include <fstream>
#include <istream>

#include "core/NetEntity.h"
#include "platform/Log.h"

// Arena map file (".fzm"), little-endian, no padding:
//
//   offset 0  u8   not interpreted
//   offset 1  u8   S, number of tile-set image names after the leading string
//   offset 2  u16  W, number of walls
//   offset 4  u8   not interpreted
//   offset 5  u8   not interpreted
//   offset 6  u16  width in tiles
//   offset 8  u16  height in tiles
//   offset 10      leading string (no reader uses its text), then S image names (file names
//                  relative to the data directory). A string is its length as a varint, then
//                  that many bytes, no terminator.
//   then           width x height cells of 9 bytes, row by row, each row from column 0:
//                    byte 0 u8 attribute 0, bytes 1-2 u16 tile image index,
//                    byte 3 u8 spawn flag (not 0: the cell's centre is a spawn point),
//                    bytes 4-7 u32 attribute 4, byte 8 u8 attribute 8
//   then           W walls of 8 bytes: u16 x1, y1, x2, y2 in tile coordinates; the segment
//                  runs between the tile corners (x1*32, y1*32) and (x2*32, y2*32).
//
// Varint: 7 value bits per byte, least significant group first, bit 7 set when another byte
// follows (300 is 0xAC 0x02). This reader takes at most 5 bytes.
//
// Everything in the file is outside input: sizes are capped (MAX_TILES_ACROSS), string lengths
// and the header's cell and wall counts are checked against the bytes the file really holds,
// and the end of the file is a failure, reported with one line.

namespace {

constexpr size_t kCellBytes = 9;
constexpr size_t kWallBytes = 8;
constexpr size_t kHeaderBytes = 10;
constexpr int kMaxVarIntBytes = 5;

// Offset of each neighbour in the order of CMapSector (column, row).
constexpr int kNeighbourOffsets[CMapSector::NEIGHBOURS][2] = {
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
};

struct stMapHeader {
  uint8_t m_StringCount = 0;
  uint16_t m_WallCount = 0;
  uint16_t m_Width = 0;
  uint16_t m_Height = 0;
};

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Bounded reading of one map file; the first failure is kept for the diagnostic line.
class CMapFileReader {
 public:
  explicit CMapFileReader(const char* fileName) : m_Name(fileName), m_In(fileName, std::ios::binary) {
    if (!m_In) return;
    m_In.seekg(0, std::ios::end);
    const std::streamoff size = m_In.tellg();
    m_In.seekg(0, std::ios::beg);
    m_Remaining = size > 0 ? static_cast<uint64_t>(size) : 0;
  }

  bool IsOpen() const { return static_cast<bool>(m_In.is_open()); }
  uint64_t Remaining() const { return m_Remaining; }

  bool Fail(const char* reason) {
    if (m_Error == nullptr) m_Error = reason;
    return false;
  }

  bool Read(uint8_t* out, size_t n) {
    if (n > m_Remaining) return Fail("unexpected end of file");
    m_In.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    if (static_cast<size_t>(m_In.gcount()) != n) return Fail("unexpected end of file");
    m_Remaining -= n;
    return true;
  }

  // Reads up to n bytes; how many were read (fewer only at the end of the file).
  size_t ReadUpTo(uint8_t* out, size_t n) {
    const size_t want = n < m_Remaining ? n : static_cast<size_t>(m_Remaining);
    m_In.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(want));
    const size_t got = static_cast<size_t>(m_In.gcount());
    m_Remaining -= got;
    if (got < n) Fail("unexpected end of file");
    return got;
  }

  bool Skip(uint64_t n) {
    if (n > m_Remaining) return Fail("string longer than the file");
    m_In.seekg(static_cast<std::streamoff>(n), std::ios::cur);
    if (!m_In) return Fail("unexpected end of file");
    m_Remaining -= n;
    return true;
  }

  bool ReadHeader(stMapHeader& header) {
    uint8_t raw[kHeaderBytes];
    if (!Read(raw, sizeof(raw))) return false;
    header.m_StringCount = raw[1];
    header.m_WallCount = U16At(raw + 2);
    header.m_Width = U16At(raw + 6);
    header.m_Height = U16At(raw + 8);
    if (header.m_Width > CGameMap::MAX_TILES_ACROSS || header.m_Height > CGameMap::MAX_TILES_ACROSS) {
      return Fail("map too large");
    }
    return true;
  }

  // A string is read into out, or skipped when out is null.
  bool ReadString(std::string* out) {
    uint32_t length = 0;
    const std::streampos before = m_In.tellg();
    if (!CGameMap::ReadVarInt(m_In, length)) return Fail(m_In.eof() ? "unexpected end of file" : "bad string length");
    const std::streampos after = m_In.tellg();
    const uint64_t used = after > before ? static_cast<uint64_t>(after - before) : 0;
    if (used > m_Remaining) return Fail("unexpected end of file");
    m_Remaining -= used;
    if (out == nullptr) return Skip(length);
    if (length > m_Remaining) return Fail("string longer than the file");
    out->resize(length);
    return length == 0 || Read(reinterpret_cast<uint8_t*>(out->data()), length);
  }

  // Both the header and its strings are read; the cells and walls it announces must fit.
  bool BodyFits(const stMapHeader& header) const {
    const size_t cells = kCellBytes * static_cast<size_t>(header.m_Width) * static_cast<size_t>(header.m_Height);
    const size_t walls = kWallBytes * static_cast<size_t>(header.m_WallCount);
    return cells + walls <= m_Remaining;
  }

  // One line per failed read.
  void Report() const {
    if (m_Error != nullptr) LogPrint("Unable to read map file %s: %s!\n", m_Name, m_Error);
  }

 private:
  const char* m_Name;
  std::ifstream m_In;
  uint64_t m_Remaining = 0;
  const char* m_Error = nullptr;
};

}  // namespace

CGameMap::~CGameMap() { FreeGrid(); }

void CGameMap::FreeGrid() {
  // Entities that still name an old sector must not keep a dangling pointer.
  const size_t sectors = static_cast<size_t>(m_SectorsAcross) * static_cast<size_t>(m_SectorsDown);
  for (size_t i = 0; m_Sectors && i < sectors; ++i) {
    TEntityPool<INetEntity>& list = m_Sectors[i].GetEntities();
    for (size_t k = 0; k < list.GetCapacity(); ++k) {
      if (INetEntity* entity = list.GetAt(k)) entity->SetSector(nullptr);
    }
  }
  m_Sectors.reset();
  m_Tiles.reset();
  m_Width = m_Height = 0;
  m_SectorsAcross = m_SectorsDown = 0;
}

bool CGameMap::Create(uint16_t width, uint16_t height) {
  FreeGrid();
  if (width > MAX_TILES_ACROSS || height > MAX_TILES_ACROSS) return false;
  m_Width = width;
  m_Height = height;
  m_Tiles = std::make_unique<stMapTile[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
  m_SectorsAcross = static_cast<int16_t>((width + TILES_PER_SECTOR - 1) / TILES_PER_SECTOR);
  m_SectorsDown = static_cast<int16_t>((height + TILES_PER_SECTOR - 1) / TILES_PER_SECTOR);
  m_Sectors = std::make_unique<CMapSector[]>(static_cast<size_t>(m_SectorsAcross) * static_cast<size_t>(m_SectorsDown));
  for (int r = 0; r < m_SectorsDown; ++r) {
    for (int c = 0; c < m_SectorsAcross; ++c) {
      CMapSector* sector = GetSectorByIndex(c, r);
      for (unsigned i = 0; i < CMapSector::NEIGHBOURS; ++i) {
        sector->SetNeighbour(i, GetSectorByIndex(c + kNeighbourOffsets[i][0], r + kNeighbourOffsets[i][1]));
      }
    }
  }
  return true;
}

stMapTile* CGameMap::GetTile(uint16_t x, uint16_t y) {
  if (x >= m_Width || y >= m_Height || !m_Tiles) return nullptr;
  return &m_Tiles[static_cast<size_t>(y) * m_Width + x];
}

CMapSector* CGameMap::GetSectorByIndex(int column, int row) {
  if (column < 0 || row < 0 || column >= m_SectorsAcross || row >= m_SectorsDown || !m_Sectors) return nullptr;
  return &m_Sectors[static_cast<size_t>(row) * static_cast<size_t>(m_SectorsAcross) + static_cast<size_t>(column)];
}

CMapSector* CGameMap::GetSectorAtTile(uint16_t x, uint16_t y) {
  return GetSectorByIndex(x / TILES_PER_SECTOR, y / TILES_PER_SECTOR);
}

CMapSector* CGameMap::GetSectorAt(const stPosition& position) {
  // Truncation towards zero puts (-96, 0) exclusive into the first sector; anything below that
  // or beyond 16 bits would wrap into the grid, so it lies in no sector.
  const double qx = std::trunc(static_cast<double>(position.x) / SECTOR_LOOKUP_FACTOR);
  const double qy = std::trunc(static_cast<double>(position.y) / SECTOR_LOOKUP_FACTOR);
  if (!std::isfinite(qx) || !std::isfinite(qy)) return nullptr;
  if (qx < 0.0 || qy < 0.0 || qx > 65535.0 || qy > 65535.0) return nullptr;
  return GetSectorAtTile(static_cast<uint16_t>(qx), static_cast<uint16_t>(qy));
}

bool CGameMap::ReadVarInt(std::istream& in, uint32_t& value) {
  value = 0;
  for (int i = 0; i < kMaxVarIntBytes; ++i) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) return false;
    value |= static_cast<uint32_t>(c & 0x7F) << (7 * i);
    if ((c & 0x80) == 0) return true;
  }
  return false;
}

bool CGameMap::Load(const char* fileName) {
  if (fileName == nullptr) return false;
  CMapFileReader reader(fileName);
  if (!reader.IsOpen()) return false;

  stMapHeader header;
  bool ok = reader.ReadHeader(header);
  for (unsigned i = 0; ok && i < 1u + header.m_StringCount; ++i) ok = reader.ReadString(nullptr);
  if (ok && reader.BodyFits(header)) m_Walls.reserve(m_Walls.size() + header.m_WallCount);

  // A damaged file is still read as far as it goes: the spawn points and walls before the
  // damage stay.
  std::vector<uint8_t> row(kCellBytes * header.m_Width);
  for (uint16_t y = 0; ok && y < header.m_Height; ++y) {
    const size_t got = reader.ReadUpTo(row.data(), row.size());
    ok = got == row.size();
    const size_t cells = got / kCellBytes;  // the complete cells of a broken row still count
    for (uint16_t x = 0; x < cells; ++x) {
      if (row[kCellBytes * x + 3] != 0) {
        m_SpawnPoints.push_back({x * TILE_SIZE + TILE_SIZE / 2, y * TILE_SIZE + TILE_SIZE / 2});
      }
    }
  }
  for (uint16_t i = 0; ok && i < header.m_WallCount; ++i) {
    uint8_t raw[kWallBytes];
    if (!(ok = reader.Read(raw, sizeof(raw)))) break;
    m_Walls.push_back({U16At(raw) * TILE_SIZE, U16At(raw + 2) * TILE_SIZE, U16At(raw + 4) * TILE_SIZE,
                       U16At(raw + 6) * TILE_SIZE});
  }
  if (!ok) reader.Report();
  return ok;
}

bool CGameMap::LoadTiles(const char* fileName, std::vector<std::string>* imageNames) {
  if (fileName == nullptr) return false;
  CMapFileReader reader(fileName);
  if (!reader.IsOpen()) return false;
  stMapHeader header;
  bool ok = reader.ReadHeader(header) && reader.ReadString(nullptr);
  for (unsigned i = 0; ok && i < header.m_StringCount; ++i) {
    std::string name;
    ok = reader.ReadString(&name);
    if (ok && imageNames != nullptr) imageNames->push_back(name);
  }
  const size_t cellBytes = kCellBytes * static_cast<size_t>(header.m_Width) * static_cast<size_t>(header.m_Height);
  if (ok && cellBytes > reader.Remaining()) ok = reader.Fail("file shorter than its tiles");
  if (ok) Create(header.m_Width, header.m_Height);

  std::vector<uint8_t> row(kCellBytes * header.m_Width);
  for (uint16_t y = 0; ok && y < header.m_Height; ++y) {
    if (!(ok = reader.Read(row.data(), row.size()))) break;
    for (uint16_t x = 0; x < header.m_Width; ++x) {
      const uint8_t* cell = row.data() + kCellBytes * x;
      stMapTile* tile = GetTile(x, y);
      tile->SetAttr0(cell[0]);
      tile->SetImage(U16At(cell + 1));
      tile->SetAttr3(cell[3]);
      tile->SetAttr4(U32At(cell + 4));
      tile->SetAttr8(cell[8]);
    }
  }
  if (!ok) reader.Report();
  return ok;
}
