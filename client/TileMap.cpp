// The arena's tiles: their graphics from the map file and their drawing. The map file's layout
// is documented with its reader, CGameMap (core/GameMap.cpp); the view takes the tile-set image
// names and each cell's fields from it and leaves walls and spawn points alone.
#include "client/TileMap.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "client/AssetCache.h"
#include "client/ClientGlobals.h"
#include "client/Draw2D.h"
#include "client/GameView.h"
#include "client/TileChunks.h"
#include "core/GameMap.h"
#include "core/GameWorld.h"

namespace {
constexpr int32_t TILE_SIDE = 32;
constexpr int32_t CELL_SIDE = 16;
constexpr uint32_t CELLS_PER_COLUMN = 32;
constexpr uint32_t TILE_COLOUR_KEY = 0xFFFF00FF;

// The view's pre-drawn tile chunks; they check the atlas, the map and the device themselves.
CTileChunks& TileChunks() {
  static CTileChunks chunks;
  return chunks;
}

// First and last index whose tile could be visible along one axis, widened by one on each
// side so that IsVisible has the final word.
void VisibleRange(int32_t low, int32_t high, int32_t count, int32_t& first, int32_t& last) {
  first = std::max<int32_t>(0, low / TILE_SIDE - 2);
  last = std::min<int32_t>(count - 1, high / TILE_SIDE + 1);
}
}  // namespace

stRect TileSourceRect(uint32_t imageIndex) {
  const int column = static_cast<int>(imageIndex / CELLS_PER_COLUMN);
  const int row = static_cast<int>(imageIndex % CELLS_PER_COLUMN);
  stRect source;
  source.left = column * CELL_SIDE + 1;
  source.top = row * CELL_SIDE + 1;
  source.right = column * CELL_SIDE + CELL_SIDE - 1;
  source.bottom = row * CELL_SIDE + CELL_SIDE - 1;
  return source;
}

bool CGameView::LoadMap(const char* fileName) {
  if (!m_Initialised || fileName == nullptr || g_pAssetCache == nullptr) return false;
  // A file that cannot be opened leaves world and textures as they are; the caller reports it.
  if (!std::ifstream(fileName, std::ios::binary).is_open()) return false;
  std::vector<std::string> names;
  const bool loaded = g_pGameWorld->GetMap().LoadTiles(fileName, &names);
  const int count = static_cast<int>(names.size());
  CTexture** textures = count > 0 ? new CTexture*[count] : nullptr;
  for (int i = 0; i < count; ++i) textures[i] = LoadTexture(names[static_cast<size_t>(i)].c_str(), TILE_COLOUR_KEY);
  g_pAssetCache->SetTextureArray(textures, count);
  TileChunks().Clear();
  return loaded;
}

void CGameView::DrawTiles() {
  if (g_pAssetCache == nullptr || g_pDraw2D == nullptr || g_pGameWorld == nullptr) return;
  const CTexture* atlas = g_pAssetCache->GetTextureByIndex(0);
  if (atlas == nullptr) return;
  CGameMap& map = g_pGameWorld->GetMap();
  const stRect view{m_ViewRect.left, m_ViewRect.top, m_ViewRect.right, m_ViewRect.bottom};
  if (TileChunks().Draw(*g_pDraw2D, *atlas, map, view)) return;
  // Only tiles near the view can pass the visibility test; the others are not visited.
  int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
  VisibleRange(m_ViewRect.left, m_ViewRect.right, map.GetWidth(), firstColumn, lastColumn);
  VisibleRange(m_ViewRect.top, m_ViewRect.bottom, map.GetHeight(), firstRow, lastRow);
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      const stMapTile* tile = map.GetTile(static_cast<uint16_t>(c), static_cast<uint16_t>(r));
      if (tile == nullptr || !IsVisible(c * TILE_SIDE, r * TILE_SIDE, TILE_SIDE, TILE_SIDE)) continue;
      const stRect source = TileSourceRect(tile->GetImage());
      g_pDraw2D->DrawSprite(atlas, c * TILE_SIDE, r * TILE_SIDE, TILE_SIDE, TILE_SIDE, 0.0f, false, &source);
    }
  }
}
