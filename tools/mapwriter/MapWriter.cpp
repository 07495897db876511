/*
 * Turns a map description into the bytes of a map file, and a line-based text manifest into such a
 * description. A description is filled either by direct calls or by the manifest parser, and its
 * cells exist only once it has been sized. Encoding checks the limits first and then builds the
 * whole file in memory, which the file writer puts on disk in one go. Failures return false and
 * leave a reason in the optional error string.
 */
#include "tools/mapwriter/MapWriter.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

void PutU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

// Low byte first whatever the host's byte order: 0x1234 becomes 34 12. Higher bits are dropped
// silently, so callers check ranges beforehand.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Seven bits per byte, lowest group first, with the top bit set on every byte but the last. 300
// becomes AC 02; 0 still takes one byte.
void PutVarInt(std::vector<uint8_t>& out, uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts bytes and no terminator follows, so an empty string is a single 0 byte.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
  PutVarInt(out, static_cast<uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Returns false so that callers can report and leave in one statement; a null `error` just drops
// the reason.
bool Failed(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace

// Every cell goes back to its defaults, even when the size stays the same; title, images and walls
// are kept.
void stMapDescription::Resize(uint16_t width, uint16_t height) {
  m_Width = width;
  m_Height = height;
  m_Cells.assign(static_cast<size_t>(width) * height, stMapCellDesc{});
}

// Cells are stored row by row. The second check covers an m_Cells whose length does not match the
// width and height. The pointer holds only until m_Cells is resized.
stMapCellDesc* stMapDescription::Cell(uint16_t x, uint16_t y) {
  if (x >= m_Width || y >= m_Height) return nullptr;
  const size_t i = static_cast<size_t>(y) * m_Width + x;
  return i < m_Cells.size() ? &m_Cells[i] : nullptr;
}

// Corners are inclusive and may come in either order; parts beyond the map are clipped. On a 4 x 4
// map, corners (5, 5) and (2, 2) fill cells 2 to 3 both ways. The unchecked Cell() result relies
// on m_Cells matching the map size.
void stMapDescription::FillImage(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t image) {
  for (uint32_t y = std::min(y0, y1); y <= std::max(y0, y1) && y < m_Height; ++y) {
    for (uint32_t x = std::min(x0, x1); x <= std::max(x0, x1) && x < m_Width; ++x) {
      Cell(static_cast<uint16_t>(x), static_cast<uint16_t>(y))->m_Image = image;
    }
  }
}

bool stMapDescription::SetSpawn(uint16_t x, uint16_t y) {
  stMapCellDesc* cell = Cell(x, y);
  if (cell == nullptr) return false;
  cell->m_SpawnFlag = 1;
  return true;
}

void stMapDescription::AddWall(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  m_Walls.push_back({x1, y1, x2, y2});
}

// n points give n - 1 walls, plus a closing one from three points on. Closing a two-point line
// would only lay a second wall back over the first.
void stMapDescription::AddWallPolygon(const std::vector<stMapPoint>& points, bool closed) {
  for (size_t i = 0; i + 1 < points.size(); ++i) AddWall(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  if (closed && points.size() > 2) AddWall(points.back().x, points.back().y, points.front().x, points.front().y);
}

// Sorting the corners fixes the winding whatever order they come in: along the top to the right,
// down, back left, up. TraceWalls winds a solid block the same way, with the open side on the left
// of travel.
void stMapDescription::AddBlock(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
  const uint16_t left = std::min(x0, x1), right = std::max(x0, x1);
  const uint16_t top = std::min(y0, y1), bottom = std::max(y0, y1);
  AddWallPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true);
}

// All checks run before `out` is touched, so a rejected map leaves it as it was. The image and
// wall limits match their one-byte and two-byte count fields, which would otherwise wrap.
bool EncodeMapFile(const stMapDescription& map, std::vector<uint8_t>& out, std::string* error) {
  if (map.m_Width > stMapDescription::MAX_TILES_ACROSS || map.m_Height > stMapDescription::MAX_TILES_ACROSS) {
    return Failed(error, "map larger than 4096 tiles across");
  }
  // The file holds only width and height, no cell count, so a mismatch would shift everything
  // after the cells.
  if (map.m_Cells.size() != static_cast<size_t>(map.m_Width) * map.m_Height) {
    return Failed(error, "cell count is not width x height");
  }
  if (map.m_TileImages.size() > 255) return Failed(error, "more than 255 tile images");
  if (map.m_Walls.size() > 65535) return Failed(error, "more than 65535 walls");

  out.clear();
  // A cell takes 1 + 2 + 1 + 4 + 1 = 9 bytes and a wall 4 x 2 = 8. This is only a capacity hint;
  // the strings may make the buffer grow.
  out.reserve(16 + map.m_Cells.size() * 9 + map.m_Walls.size() * 8);
  PutU8(out, map.m_Unused[0]);
  PutU8(out, static_cast<uint32_t>(map.m_TileImages.size()));
  PutU16(out, static_cast<uint32_t>(map.m_Walls.size()));
  PutU8(out, map.m_Unused[1]);
  PutU8(out, map.m_Unused[2]);
  PutU16(out, map.m_Width);
  PutU16(out, map.m_Height);
  PutString(out, map.m_Title);
  for (const std::string& image : map.m_TileImages) PutString(out, image);
  // Fields are written one by one, so struct padding and host byte order never reach the file.
  for (const stMapCellDesc& cell : map.m_Cells) {
    PutU8(out, cell.m_Attr0);
    PutU16(out, cell.m_Image);
    PutU8(out, cell.m_SpawnFlag);
    PutU32(out, cell.m_Attr4);
    PutU8(out, cell.m_Attr8);
  }
  for (const stMapWallDesc& wall : map.m_Walls) {
    PutU16(out, wall.x1);
    PutU16(out, wall.y1);
    PutU16(out, wall.x2);
    PutU16(out, wall.y2);
  }
  return true;
}

bool WriteMapFile(const std::string& path, const stMapDescription& map, std::string* error) {
  std::vector<uint8_t> bytes;
  // Encoding comes before opening, because opening truncates: a map that fails the checks leaves
  // an existing file intact.
  if (!EncodeMapFile(map, bytes, error)) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return Failed(error, "cannot open " + path + " for writing");
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so only the test after it catches a write that fails
  // late, such as on a full disk.
  file.close();
  if (!file) return Failed(error, "cannot write " + path);
  return true;
}

namespace {

// Reads n numbers in [0, limit]; false when fewer are there, one is out of range, or more follow
// (unless rest is allowed).
bool ReadNumbers(std::istringstream& in, std::vector<uint32_t>& out, size_t n, uint32_t limit) {
  out.clear();
  for (size_t i = 0; i < n; ++i) {
    // Read as signed 64-bit so that "-1" is seen as negative and refused; reading into an unsigned
    // type would wrap it to a large value.
    long long v = 0;
    if (!(in >> v) || v < 0 || v > static_cast<long long>(limit)) return false;
    out.push_back(static_cast<uint32_t>(v));
  }
  std::string extra;
  // Any leftover word fails the line, which also refuses fractions: "1.5" reads as 1 and leaves
  // ".5".
  return !(in >> extra);
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  // Carriage returns are trimmed at the end so that files with Windows line endings give the same
  // names; blanks inside the text stay.
  const size_t end = rest.find_last_not_of(" \t\r");
  return rest.substr(start, end - start + 1);
}

}  // namespace

// Commands change `map` as they are read, so after a failure it holds the lines before the bad
// one. Later lines win over earlier ones on the same cell.
bool ParseMapManifest(std::istream& in, stMapDescription& map, std::string* error) {
  std::string line;
  int number = 0;
  bool sized = false;
  std::vector<uint32_t> v;
  while (std::getline(in, line)) {
    ++number;
    // A '#' starts a comment anywhere on the line, so titles and image names cannot contain one.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    auto fail = [&](const std::string& reason) {
      return Failed(error, "line " + std::to_string(number) + ": " + reason);
    };
    // Commands that touch cells need them allocated; title and image do not, so they may stand
    // before the size.
    if (command != "size" && command != "title" && command != "image" && !sized) {
      return fail("'size' must come first");
    }
    if (command == "size") {
      if (!ReadNumbers(words, v, 2, stMapDescription::MAX_TILES_ACROSS)) return fail("size W H, at most 4096");
      // A repeated size line clears the cells painted so far but keeps the walls.
      map.Resize(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]));
      sized = true;
    } else if (command == "title") {
      map.m_Title = RestOfLine(words);
    } else if (command == "image") {
      const std::string name = RestOfLine(words);
      if (name.empty()) return fail("image NAME");
      map.m_TileImages.push_back(name);
    } else if (command == "fill") {
      if (!ReadNumbers(words, v, 1, 65535)) return fail("fill IMAGE");
      for (stMapCellDesc& cell : map.m_Cells) cell.m_Image = static_cast<uint16_t>(v[0]);
    } else if (command == "rect") {
      if (!ReadNumbers(words, v, 5, 65535)) return fail("rect X0 Y0 X1 Y1 IMAGE");
      // Unlike a single tile, a rectangle reaching past the map is clipped and not reported.
      map.FillImage(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]),
                    static_cast<uint16_t>(v[3]), static_cast<uint16_t>(v[4]));
    } else if (command == "tile") {
      if (!ReadNumbers(words, v, 3, 65535)) return fail("tile X Y IMAGE");
      stMapCellDesc* cell = map.Cell(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]));
      if (cell == nullptr) return fail("cell outside the map");
      cell->m_Image = static_cast<uint16_t>(v[2]);
    } else if (command == "cell") {
      long long raw[7];
      for (long long& r : raw) {
        if (!(words >> r)) return fail("cell X Y A0 IMAGE SPAWN A4 A8");
      }
      // Each field has its own limit, up to the full 32 bits for A4, where ReadNumbers takes one
      // limit for all.
      const long long limits[7] = {65535, 65535, 255, 65535, 255, 4294967295LL, 255};
      for (int i = 0; i < 7; ++i) {
        if (raw[i] < 0 || raw[i] > limits[i]) return fail("cell value out of range");
      }
      stMapCellDesc* cell = map.Cell(static_cast<uint16_t>(raw[0]), static_cast<uint16_t>(raw[1]));
      if (cell == nullptr) return fail("cell outside the map");
      cell->m_Attr0 = static_cast<uint8_t>(raw[2]);
      cell->m_Image = static_cast<uint16_t>(raw[3]);
      cell->m_SpawnFlag = static_cast<uint8_t>(raw[4]);
      cell->m_Attr4 = static_cast<uint32_t>(raw[5]);
      cell->m_Attr8 = static_cast<uint8_t>(raw[6]);
    } else if (command == "spawn") {
      if (!ReadNumbers(words, v, 2, 65535)) return fail("spawn X Y");
      if (!map.SetSpawn(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]))) return fail("cell outside the map");
    } else if (command == "wall") {
      if (!ReadNumbers(words, v, 4, 65535)) return fail("wall X1 Y1 X2 Y2");
      map.AddWall(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]),
                  static_cast<uint16_t>(v[3]));
    } else if (command == "polygon") {
      std::vector<stMapPoint> points;
      long long x = 0, y = 0;
      while (words >> x) {
        if (!(words >> y)) return fail("polygon needs pairs of numbers");
        if (x < 0 || y < 0 || x > 65535 || y > 65535) return fail("polygon point out of range");
        points.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
      }
      // The loop ends both at the end of the line and at a word that is no number; only the former
      // sets eof, so "abc" is reported here.
      if (!words.eof()) return fail("polygon needs numbers");
      if (points.size() < 2) return fail("polygon needs at least two points");
      // Manifest polygons are always closed: three points give three walls, two points a single
      // one.
      map.AddWallPolygon(points, true);
    } else if (command == "block") {
      if (!ReadNumbers(words, v, 4, 65535)) return fail("block X0 Y0 X1 Y1");
      map.AddBlock(static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]),
                   static_cast<uint16_t>(v[3]));
    } else {
      return fail("unknown command '" + command + "'");
    }
  }
  // Reached by an empty manifest, or one with only titles and images.
  if (!sized) return Failed(error, "no 'size' line");
  return true;
}
