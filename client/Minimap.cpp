// The minimap's markers: the local player in the centre, turned with its heading, and every
// other ship around it.
#include "client/Minimap.h"

#include <cmath>

#include "client/Camera.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/Hud.h"
#include "client/StateMain.h"
#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "core/Vector.h"

namespace {
constexpr int32_t PLAYER_SHIP_TYPE = 1;
constexpr int32_t AI_SHIP_TYPE = 2;
constexpr int PLAYER_MARKER = 24;
constexpr int ENEMY_MARKER = 16;
// Added to the player's angle when its marker is drawn, so a heading of 0 is drawn turned by 90
// degrees.
constexpr float QUARTER_TURN = 1.5707964f;
}  // namespace

// Distance scales linearly to the radius. With size 210 and a ship at (300, 400) from the player,
// d is 500, f is 0.5 and r is 50, so the direction (0.6, 0.8) gives the offset (30, 40).
bool MinimapMarkerOffset(const stPosition& player, const stPosition& other, int32_t minimapSize, int32_t& dx,
                         int32_t& dy) {
  const float ox = other.x - player.x;
  const float oy = other.y - player.y;
  const float d = std::sqrt(ox * ox + oy * oy);
  // A ship at exactly MINIMAP_RANGE is out. The negated test also rejects a NaN distance, which d
  // >= MINIMAP_RANGE would let through. dx and dy are left unwritten.
  if (!(d < MINIMAP_RANGE)) return false;
  const float f = d / MINIMAP_RANGE;
  const float r = static_cast<float>(minimapSize - 10) / 2.0f * f;
  CVector v(ox, oy);
  v.Normalize();
  dx = TruncateCoordinate(v.GetX() * r);
  dy = TruncateCoordinate(v.GetY() * r);
  return true;
}

void CGameView::DrawMinimap() {
  CStateMain* main = g_pClientApp != nullptr ? g_pClientApp->GetMainState() : nullptr;
  CGameEntity* player = main != nullptr ? main->GetLocalPlayer() : nullptr;
  // Without a local player there is no centre to measure from, so no marker is drawn.
  if (player == nullptr || g_pGameWorld == nullptr) return;
  const int32_t size = m_MinimapSize;
  // The minimap is anchored to the lower right corner: the margin and half its size lead back to
  // its centre.
  const int cx = GetWidth() - Hud::MINIMAP_MARGIN_X - size / 2;
  const int cy = GetHeight() - Hud::MINIMAP_MARGIN_Y - size / 2;
  DrawNamed("minimap_player", cx - PLAYER_MARKER / 2, cy - PLAYER_MARKER / 2, PLAYER_MARKER, PLAYER_MARKER,
            player->m_Angle + QUARTER_TURN);

  CEntityRegistry& registry = g_pGameWorld->GetRegistry();
  for (uint16_t block = 0; block < registry.GetBlockCount(); ++block) {
    for (uint16_t slot = 0; slot < CEntityRegistry::BLOCK_SIZE; ++slot) {
      CGameEntity* entity = registry.GetSlot(block, slot);
      // Empty slots are null, and the player already has its own marker.
      if (entity == nullptr || entity == player) continue;
      if (entity->m_Type != PLAYER_SHIP_TYPE && entity->m_Type != AI_SHIP_TYPE) continue;
      int32_t dx = 0, dy = 0;
      if (!MinimapMarkerOffset(player->m_Position, entity->m_Position, size, dx, dy)) continue;
      // Half the marker size is subtracted to centre the image on the ship's point.
      DrawNamed("minimap_enemy", dx + cx - ENEMY_MARKER / 2, dy + cy - ENEMY_MARKER / 2, ENEMY_MARKER, ENEMY_MARKER,
                0.0f);
    }
  }
}
