/*
 * Draws the tile map from ready-made textures, each holding a square block of tiles, instead of
 * tile by tile. Draw finds the chunks in view, makes those that are new or out of date, draws them
 * and then evicts old ones. Every chunk keeps the list of tile images it was made from, and
 * comparing that list with the map is how a changed tile is noticed. The frame number stamped on
 * each drawn chunk decides what Evict may drop.
 */
#include "client/TileChunks.h"

#include <algorithm>
#include <cstring>

#include "client/Draw2D.h"
#include "client/TileMap.h"
#include "core/GameMap.h"
#include "platform/sdl/RenderDevice.h"
#include "platform/sdl/SpriteCache.h"

namespace {
constexpr int CHUNK_SIDE = CTileChunks::CHUNK_TILES * CTileChunks::TILE_SIDE;

// C++ division rounds toward zero, so a negative quotient with a remainder is lowered by one: -1
// by 32 gives -1, not 0. The divisor must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// First and last chunk along one axis holding a tile that touches [low, high]: a tile at t
// touches it when t >= low - TILE_SIDE and t <= high, as the view's visibility test has it.
bool ChunkRange(int low, int high, int tiles, int& first, int& last) {
  // Negating before and after the floor rounds up instead. With a side of 32, low = 64 gives 2 - 1
  // = 1, the tile from 32 to 64 that just touches the edge.
  const int64_t firstTile = std::max<int64_t>(0, -FloorDiv(-static_cast<int64_t>(low), CTileChunks::TILE_SIDE) - 1);
  const int64_t lastTile = std::min<int64_t>(tiles - 1, FloorDiv(high, CTileChunks::TILE_SIDE));
  // Reached when the view lies wholly beside the map, or when the map has no tiles and lastTile is
  // -1.
  if (firstTile > lastTile) return false;
  first = static_cast<int>(firstTile / CTileChunks::CHUNK_TILES);
  last = static_cast<int>(lastTile / CTileChunks::CHUNK_TILES);
  return true;
}
}  // namespace

size_t CTileChunks::GetBytes() const {
  size_t bytes = 0;
  for (const auto& entry : m_Chunks)
    if (entry.second.texture != nullptr) bytes += static_cast<size_t>(entry.second.width) * entry.second.height * 4;
  return bytes;
}

void CTileChunks::Clear() {
  m_Chunks.clear();
  m_AtlasId = 0;
  m_Device = nullptr;
  m_MapWidth = m_MapHeight = 0;
}

// Lists the images row by row, the order in which Make indexes them. Chunks at the right and
// bottom edges give fewer entries, and a missing tile counts as image 0.
void CTileChunks::ReadImages(CGameMap& map, int column, int row, std::vector<uint32_t>& out) const {
  out.clear();
  const int c0 = column * CHUNK_TILES, r0 = row * CHUNK_TILES;
  const int c1 = std::min<int>(c0 + CHUNK_TILES, map.GetWidth()), r1 = std::min<int>(r0 + CHUNK_TILES, map.GetHeight());
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      const stMapTile* tile = map.GetTile(static_cast<uint16_t>(c), static_cast<uint16_t>(r));
      out.push_back(tile != nullptr ? tile->GetImage() : 0);
    }
}

void CTileChunks::Make(CRenderDevice& device, const stImage& atlas, CGameMap& map, int column, int row,
                       stChunk& chunk) {
  ReadImages(map, column, row, chunk.images);
  // An edge chunk covers only the tiles that are left: with chunks of 16, a map 40 tiles wide
  // leaves 8 for column 2.
  const int across = std::min<int>(CHUNK_TILES, map.GetWidth() - column * CHUNK_TILES);
  const int down = std::min<int>(CHUNK_TILES, map.GetHeight() - row * CHUNK_TILES);
  chunk.width = across * TILE_SIDE;
  chunk.height = down * TILE_SIDE;
  stImage picture;
  picture.width = chunk.width;
  picture.height = chunk.height;
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  bool any = false;
  // The same copy the sprite cache would blit for the tile: its cell stretched, unturned.
  std::unordered_map<uint32_t, stImage> copies;
  for (int r = 0; r < down; ++r)
    for (int c = 0; c < across; ++c) {
      const uint32_t image = chunk.images[static_cast<size_t>(r) * across + c];
      // Each distinct image is transformed once per chunk, and further tiles with it reuse that
      // copy.
      auto found = copies.find(image);
      if (found == copies.end())
        found = copies.emplace(image, TransformSprite(atlas, TileSourceRect(image), TILE_SIDE, TILE_SIDE, 0.0f, 0, 0))
                    .first;
      const stImage& copy = found->second;
      if (copy.width != TILE_SIDE || copy.height != TILE_SIDE) continue;  // its cell is off the atlas
      any = true;
      for (int y = 0; y < TILE_SIDE; ++y)
        std::memcpy(&picture.pixels[static_cast<size_t>(r * TILE_SIDE + y) * picture.width + c * TILE_SIDE],
                    &copy.pixels[static_cast<size_t>(y) * TILE_SIDE], TILE_SIDE * sizeof(uint32_t));
    }
  // A chunk with nothing to show keeps a null texture. Its entry and image list remain, so Draw
  // skips it without making it again each frame.
  chunk.texture.reset(any ? device.CreateTexture(picture, false) : nullptr);
  ++m_Made;
}

// Drops the chunks drawn longest ago until KEPT_CHUNKS remain. Those stamped with the current
// frame are passed over, so a view that needs more may exceed the limit.
void CTileChunks::Evict() {
  while (m_Chunks.size() > KEPT_CHUNKS) {
    auto oldest = m_Chunks.end();
    for (auto it = m_Chunks.begin(); it != m_Chunks.end(); ++it)
      if (it->second.lastFrame != m_Frame &&
          (oldest == m_Chunks.end() || it->second.lastFrame < oldest->second.lastFrame)) {
        oldest = it;
      }
    if (oldest == m_Chunks.end()) return;  // every chunk is on the screen
    m_Chunks.erase(oldest);
  }
}

bool CTileChunks::Draw(CDraw2D& draw, const CTexture& atlas, CGameMap& map, const stRect& view) {
  CRenderDevice* device = draw.GetDevice();
  if (device == nullptr || !device->IsSpriteCacheEnabled() || atlas.GetPixels() == nullptr) return false;
  // The textures belong to one device and hold pixels of one atlas, so a change of either empties
  // the cache. A new map of the same size is caught below by its images.
  if (atlas.GetId() != m_AtlasId || device != m_Device || map.GetWidth() != m_MapWidth ||
      map.GetHeight() != m_MapHeight) {
    Clear();
    m_AtlasId = atlas.GetId();
    m_Device = device;
    m_MapWidth = map.GetWidth();
    m_MapHeight = map.GetHeight();
  }
  ++m_Frame;
  int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
  if (!ChunkRange(view.left, view.right, m_MapWidth, firstColumn, lastColumn) ||
      !ChunkRange(view.top, view.bottom, m_MapHeight, firstRow, lastRow)) {
    // With no tile in view there is nothing to draw, which still counts as done.
    return true;
  }
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      // The key holds the row in the upper 16 bits and the column in the lower: row 2, column 3
      // gives 0x00020003.
      auto [it, added] = m_Chunks.try_emplace(static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(column));
      stChunk& chunk = it->second;
      // A new chunk is not read here, as Make reads its images itself.
      if (!added) ReadImages(map, column, row, m_Scratch);
      // A device that went away leaves its textures empty.
      if (added || m_Scratch != chunk.images || (chunk.texture != nullptr && chunk.texture->GetNative() == nullptr))
        Make(*device, *atlas.GetPixels(), map, column, row, chunk);
      chunk.lastFrame = m_Frame;
      if (chunk.texture != nullptr)
        draw.DrawSprite(chunk.texture.get(), column * CHUNK_SIDE, row * CHUNK_SIDE, chunk.width, chunk.height, 0.0f,
                        false, nullptr);
    }
  Evict();
  return true;
}
