#pragma once
// Writes arena map files (".fzm"); the byte layout is documented once, next to the reader in
// core/GameMap.cpp. Build a stMapDescription in code (or parse a text manifest), then call
// WriteMapFile.
//
//   stMapDescription map;
//   map.Resize(100, 100);              // every cell image 0, no spawn points
//   map.m_TileImages = {"tiles/arena.png"};
//   map.FillImage(0, 0, 99, 99, 0);
//   map.SetSpawn(10, 10);              // spawn point at the cell's centre (336, 336)
//   map.AddBlock(40, 40, 44, 44);      // a square obstacle, solid inside
//   std::string error;
//   if (!WriteMapFile("arena.fzm", map, &error)) ...
//
// Coordinates: cells are (column, row) from 0; walls run between tile corners, in tile units
// (x 32 gives world units). A wall's open side is to its left when walking from its first
// point to its second on screen (y grows downward): walls listed clockwise on screen (top-left,
// top-right, bottom-right, bottom-left) keep entities outside the polygon, counter-clockwise
// ones keep them inside (like the arena edge, which the game adds by itself).
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One 9-byte cell of the map file.
struct stMapCellDesc {
  uint8_t m_Attr0 = 0;
  uint16_t m_Image = 0;      // index into the tile set's pictures
  uint8_t m_SpawnFlag = 0;   // not 0: the cell's centre is a spawn point
  uint32_t m_Attr4 = 0;
  uint8_t m_Attr8 = 0;
};

// One wall, in tile-corner coordinates.
struct stMapWallDesc {
  uint16_t x1 = 0;
  uint16_t y1 = 0;
  uint16_t x2 = 0;
  uint16_t y2 = 0;
};

struct stMapPoint {
  uint16_t x = 0;
  uint16_t y = 0;
};

struct stMapDescription {
  // Largest width or height the game reads.
  static constexpr unsigned MAX_TILES_ACROSS = 4096;

  uint16_t m_Width = 0;
  uint16_t m_Height = 0;
  std::string m_Title;                    // the leading string; the game does not read it
  std::vector<std::string> m_TileImages;  // at most 255, relative to the data directory
  std::vector<stMapCellDesc> m_Cells;     // m_Width x m_Height, row by row
  std::vector<stMapWallDesc> m_Walls;     // at most 65535, in the order the game tests them
  uint8_t m_Unused[3] = {};               // header bytes 0, 4 and 5, not interpreted

  // Sets the size and resets every cell.
  void Resize(uint16_t width, uint16_t height);
  // Null outside the map.
  stMapCellDesc* Cell(uint16_t x, uint16_t y);
  // The image of every cell in the inclusive rectangle (clipped to the map).
  void FillImage(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t image);
  // False outside the map.
  bool SetSpawn(uint16_t x, uint16_t y);
  void AddWall(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
  // Walls from each point to the next, and from the last back to the first when closed.
  void AddWallPolygon(const std::vector<stMapPoint>& points, bool closed);
  // A rectangular obstacle between the tile corners (x0, y0) and (x1, y1): four walls listed
  // clockwise on screen, so entities are kept outside.
  void AddBlock(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
};

// The file's bytes; false (with the reason) when the description cannot be written: size above
// MAX_TILES_ACROSS, a cell count other than width x height, more than 255 images or 65535 walls.
bool EncodeMapFile(const stMapDescription& map, std::vector<uint8_t>& out, std::string* error);
bool WriteMapFile(const std::string& path, const stMapDescription& map, std::string* error);

// Reads a text manifest into map; false with "line N: reason" on the first bad line.
// One command per line, '#' starts a comment, numbers are decimal:
//   size W H                     map size in tiles (first; resets all cells)
//   title TEXT                   the leading string (rest of the line)
//   image NAME                   appends a tile-set image name
//   fill IMAGE                   every cell's image
//   rect X0 Y0 X1 Y1 IMAGE       image of the cells in the inclusive rectangle
//   tile X Y IMAGE               one cell's image
//   cell X Y A0 IMAGE SPAWN A4 A8  every field of one cell
//   spawn X Y                    spawn point at the cell's centre
//   wall X1 Y1 X2 Y2             one wall between tile corners
//   polygon X1 Y1 X2 Y2 ...      closed chain of walls (at least two points)
//   block X0 Y0 X1 Y1            rectangular obstacle, solid inside
bool ParseMapManifest(std::istream& in, stMapDescription& map, std::string* error);
