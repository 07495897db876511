// The heads-up display: energy and armor bars, the minimap frame, the weapon display and the
// score board, all in screen space over the arena.
#include "client/Hud.h"

#include <algorithm>
#include <cstdint>

#include "client/AssetCache.h"
#include "client/Camera.h"
#include "client/ClientGlobals.h"
#include "client/Draw2D.h"
#include "client/GameView.h"
#include "client/StateMain.h"
#include "core/GameEntity.h"
#include "core/ShipConfiguration.h"

namespace {
struct stHudImage {
  const char* m_File;
  // The name the texture is cached under. DrawHud passes these same strings to DrawNamed, so the
  // two must change together.
  const char* m_Name;
  // Chooses the loader: true loads the file with HUD_COLOUR_KEY, false loads it plain.
  bool m_Keyed;
};
constexpr uint32_t HUD_COLOUR_KEY = 0xFFFF00FF;
constexpr stHudImage kHudImages[] = {
    {"hud.png", "hud", true},
    {"minimap.png", "minimap", false},
    {"mm_player.png", "minimap_player", false},
    {"mm_enemy.png", "minimap_enemy", false},
    {"armorbar.png", "armorbar", true},
    {"energybar.png", "energybar", true},
    {"ScoreBG.png", "scorebg", true},
};
}  // namespace

// The division is done in float, since an integer one would give 0 for any partly filled gauge. 50
// of 200 over 650 pixels is 162.5, cut to 162. Only a maximum of 0 is caught; the result is not
// limited to fullLength.
int HudGaugeLength(int32_t value, int32_t maximum, int fullLength) {
  if (maximum == 0) return 0;
  return TruncateCoordinate(static_cast<float>(value) / static_cast<float>(maximum) * static_cast<float>(fullLength));
}

// A view of 1024 x 768 gives 76.8 + 102.4 = 179.2, cut to 179.
int32_t MinimapSizeFor(int width, int height) {
  return TruncateCoordinate(static_cast<float>(height) * 0.1f + static_cast<float>(width) * 0.1f);
}

// A negative result puts a first: keys 30 and 10 give 10 - 30 = -20.
int32_t CompareScores(const stTextItem& a, const stTextItem& b) {
  // Keys are scores; the difference is clamped so extreme keys still order correctly.
  const int64_t difference = static_cast<int64_t>(b.m_Key) - a.m_Key;
  // For b's key 2147483647 and a's -2147483648 the difference is 4294967295; a bare cast would
  // turn it into -1 and put a first.
  return static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}

void CGameView::LoadHudImages() {
  // One object loads the textures and the other keeps them, so nothing is done unless both exist.
  if (g_pAssetCache == nullptr || g_pDraw2D == nullptr) return;
  for (const stHudImage& image : kHudImages) {
    CTexture* texture = image.m_Keyed ? g_pDraw2D->LoadTextureKeyed(image.m_File, HUD_COLOUR_KEY)
                                      : g_pDraw2D->LoadTexture(image.m_File);
    g_pAssetCache->AddTexture(image.m_Name, texture);
  }
}

void CGameView::SetScores(std::unique_ptr<stTextItem[]> lines, int32_t count) {
  m_Scores = std::move(lines);
  // A missing array or a negative count becomes 0, which makes the range below empty and the sort
  // harmless even on a null pointer.
  m_ScoreCount = m_Scores ? std::max<int32_t>(count, 0) : 0;
  // Ties compare as 0 and so not as less, which leaves equal scores in the order they were given.
  std::stable_sort(m_Scores.get(), m_Scores.get() + m_ScoreCount,
                   [](const stTextItem& a, const stTextItem& b) { return CompareScores(a, b) < 0; });
}

void CGameView::DrawHud() {
  CStateMain* main = g_pClientApp != nullptr ? g_pClientApp->GetMainState() : nullptr;
  if (main == nullptr) return;
  const int w = GetWidth();
  const int h = GetHeight();
  CGameEntity* player = main->GetLocalPlayer();
  // Without a local player both lengths stay 0, while the strip, the bar calls and the minimap are
  // still issued.
  int energyLength = 0;
  int armorLength = 0;
  if (player != nullptr) {
    // At a width of 800 the full bar is 800 - 150 = 650 pixels, so half the energy gives 325.
    energyLength = HudGaugeLength(player->m_Energy, player->m_MaxEnergy, w - Hud::BAR_MARGIN);
    armorLength = HudGaugeLength(player->m_Armor, player->m_MaxArmor, w - Hud::BAR_MARGIN);
  }
  DrawNamed("hud", 0, h - Hud::BAR_HEIGHT, w, Hud::BAR_HEIGHT, 0.0f);
  DrawNamed("energybar", Hud::BAR_LEFT, h - Hud::ENERGY_BAR_RISE, energyLength, Hud::GAUGE_HEIGHT, 0.0f);
  DrawNamed("armorbar", Hud::BAR_LEFT, h - Hud::ARMOR_BAR_RISE, armorLength, Hud::GAUGE_HEIGHT, 0.0f);

  // Worked out again on each call, so it follows a change of resolution. At 800 x 600 the side is
  // 140 and the corner lands at 650, 370, ending 10 pixels above the bottom strip.
  const int32_t size = MinimapSizeFor(w, h);
  m_MinimapSize = size;
  DrawNamed("minimap", w - size - Hud::MINIMAP_MARGIN_X, h - size - Hud::MINIMAP_MARGIN_Y, size, size, 0.0f);

  if (player != nullptr) {
    const int n = player->GetLoadoutSize();
    const int32_t* kinds = player->GetLoadoutKinds();
    // The panel grows by 40 pixels a weapon while icons step by 37 from 5: three weapons give a
    // panel of 120 with icons at 5, 42 and 79.
    DrawImage("weapondisplay.png", 0, h - Hud::WEAPON_DISPLAY_RISE, n * Hud::WEAPON_SLOT_WIDTH,
              Hud::WEAPON_DISPLAY_HEIGHT, 0.0f, true);
    // A null list of kinds leaves the panel without icons.
    for (int i = 0; kinds != nullptr && i < n; ++i) {
      DrawImage(GetWeaponIconName(kinds[i]), i * Hud::ICON_STEP + Hud::ICON_LEFT, h - Hud::ICON_RISE, Hud::ICON_SIDE,
                Hud::ICON_SIDE, 0.0f, true);
    }
  }

  if (m_ScoreBoard && g_pDraw2D != nullptr) {
    // Centred in the view: at 800 x 600 the board's corner is 250, 100.
    const int x0 = w / 2 - Hud::SCORE_BOARD_WIDTH / 2;
    const int y0 = h / 2 - Hud::SCORE_BOARD_HEIGHT / 2;
    DrawNamed("scorebg", x0, y0, Hud::SCORE_BOARD_WIDTH, Hud::SCORE_BOARD_HEIGHT, 0.0f);
    // The text lands on top of the background.
    g_pDraw2D->Flush();
    // SetScores has already sorted the lines, so index 0 is the top score.
    for (int32_t i = 0; m_Scores && i < m_ScoreCount; ++i) {
      // Names are the peers' text: drawn as they stand.
      g_pDraw2D->DrawText(m_Scores[i].m_Text.c_str(), x0 + Hud::SCORE_TEXT_LEFT,
                          y0 + Hud::SCORE_TEXT_TOP + i * Hud::SCORE_LINE_STEP, m_Scores[i].m_Colour);
    }
  }
}
