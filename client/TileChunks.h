#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Geometry.h"
#include "platform/sdl/Texture.h"

class CDraw2D;
class CGameMap;
class CRenderDevice;

// Pre-drawn pictures of the arena's tiles, CHUNK_TILES x CHUNK_TILES tiles each, for a device
// that transforms sprites itself (the software renderer): one blit per chunk in place of one
// per tile. A chunk holds exactly the stretched tile copies that drawing each tile would blit
// (tiles do not overlap), so the picture is the same. A chunk is made again when one of its
// tiles shows another image, and all of them when the atlas, the map's size or the device
// changes; chunks not drawn for a while make room for others.
class CTileChunks {
 public:
  static constexpr int CHUNK_TILES = 8;
  static constexpr int TILE_SIDE = 32;
  // Chunks kept beyond those drawn in the current frame (48 of 256 x 256: 12 MB).
  static constexpr size_t KEPT_CHUNKS = 48;

  CTileChunks() = default;
  CTileChunks(const CTileChunks&) = delete;
  CTileChunks& operator=(const CTileChunks&) = delete;

  // Draws the chunks under the world rectangle view (right and bottom exclusive) through draw's
  // camera. False, with nothing drawn, when the device draws sprites itself or does not keep
  // the atlas's pixels: the caller then draws tile by tile.
  bool Draw(CDraw2D& draw, const CTexture& atlas, CGameMap& map, const stRect& view);
  void Clear();

  size_t GetCount() const { return m_Chunks.size(); }
  size_t GetBytes() const;
  uint64_t GetMade() const { return m_Made; }  // chunks made so far

 private:
  struct stChunk {
    std::unique_ptr<CTexture> texture;  // null when no tile of it could be drawn
    std::vector<uint32_t> images;       // the tiles' images it was made from, row by row
    int width = 0, height = 0;          // pixels
    uint64_t lastFrame = 0;
  };
  // The tiles' image indices of the chunk at (column, row) of chunks.
  void ReadImages(CGameMap& map, int column, int row, std::vector<uint32_t>& out) const;
  void Make(CRenderDevice& device, const stImage& atlas, CGameMap& map, int column, int row, stChunk& chunk);
  void Evict();

  std::unordered_map<uint32_t, stChunk> m_Chunks;  // by row << 16 | column
  uint64_t m_AtlasId = 0;
  CRenderDevice* m_Device = nullptr;
  int m_MapWidth = 0, m_MapHeight = 0;
  uint64_t m_Frame = 0;
  uint64_t m_Made = 0;
  std::vector<uint32_t> m_Scratch;
};
