// Entities on the screen: each shows the current frame of its animation, player ships with
// their name above them.
#include <cstdint>

#include "client/AssetCache.h"
#include "client/Camera.h"
#include "client/ClientGlobals.h"
#include "client/Draw2D.h"
#include "client/GameView.h"
#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"

namespace {
constexpr int32_t PLAYER_SHIP_TYPE = 1;
constexpr int NAME_OFFSET_X = 25;
constexpr int NAME_OFFSET_Y = -40;
constexpr uint32_t NAME_COLOUR = 0xFFFFFFFF;
}  // namespace

void CGameView::DrawEntities() {
  if (g_pGameWorld == nullptr) return;
  CEntityRegistry& registry = g_pGameWorld->GetRegistry();
  // Registry order is drawing order: later slots are drawn over earlier ones.
  for (uint16_t block = 0; block < registry.GetBlockCount(); ++block) {
    for (uint16_t slot = 0; slot < CEntityRegistry::BLOCK_SIZE; ++slot) {
      if (CGameEntity* entity = registry.GetSlot(block, slot)) DrawEntity(*entity);
    }
  }
}

void CGameView::DrawEntity(CGameEntity& entity) {
  // Before the visibility test, so animations also advance off the screen.
  CTexture* frame = GetEntityFrame(entity);
  const int32_t width = entity.m_Width;
  const int32_t height = entity.m_Height;
  int32_t left = 0;
  int32_t top = 0;
  SpriteTopLeft(entity.m_Position.x, entity.m_Position.y, width, height, &left, &top);
  if (g_pDraw2D == nullptr) return;
  if (frame != nullptr && IsVisible(left, top, width, height))
    g_pDraw2D->DrawSprite(frame, left, top, width, height, entity.m_Angle, false, nullptr);
  const bool inGame = g_pClientApp != nullptr && g_pClientApp->GetMainState() != nullptr;
  if (entity.m_Type == PLAYER_SHIP_TYPE && inGame && entity.GetName() != nullptr) {
    // The name is the peer's text: drawn as it stands, never used as a format.
    const int64_t x = static_cast<int64_t>(left) + NAME_OFFSET_X - m_ViewRect.left;
    const int64_t y = static_cast<int64_t>(top) + NAME_OFFSET_Y - m_ViewRect.top;
    if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
      g_pDraw2D->DrawText(entity.GetName(), static_cast<int>(x), static_cast<int>(y), NAME_COLOUR);
  }
}

CTexture* CGameView::GetEntityFrame(CEntityAnimation& animation) {
  if (!m_Initialised || g_pAssetCache == nullptr) return nullptr;
  CAnimationSet* set = g_pAssetCache->GetAnimationSet(animation.GetSetName());
  if (set == nullptr || !set->IsLoaded()) return nullptr;
  set->Select(animation.GetAnimationName());
  int32_t ticks = static_cast<int32_t>(animation.m_Ticks);
  CTexture* frame = set->GetFrame(&animation.m_Frame, &ticks, &animation.m_Loops);
  animation.m_Ticks = static_cast<uint32_t>(ticks);
  return frame;
}

bool CGameView::IsAnimationDone(CEntityAnimation* animation) {
  if (animation == nullptr || g_pAssetCache == nullptr) return false;
  CAnimationSet* set = g_pAssetCache->GetAnimationSet(animation->GetSetName());
  if (set == nullptr) return false;
  // The set is shared: its current animation is whichever entity of the set was drawn last.
  // The entity's own animation is judged; a name the set lacks was drawn as the current one.
  const CAnimation* played = set->Find(animation->GetAnimationName());
  if (played == nullptr) played = set->GetCurrent();
  if (played == nullptr || played->GetLoopCount() <= 0) return false;
  return animation->m_Loops >= played->GetLoopCount();
}
