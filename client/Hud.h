#pragma once
#include <cstdint>

#include "client/TextItem.h"

// Layout of the heads-up display in screen pixels, for a view of W x H.
namespace Hud {
constexpr int BAR_HEIGHT = 80;        // the "hud" strip along the bottom
constexpr int BAR_LEFT = 140;         // energy and armor bars start here
constexpr int BAR_MARGIN = 150;       // full bar length = W - BAR_MARGIN
constexpr int GAUGE_HEIGHT = 20;
constexpr int ENERGY_BAR_RISE = 68;   // y = H - 68
constexpr int ARMOR_BAR_RISE = 30;    // y = H - 30
constexpr int WEAPON_DISPLAY_RISE = 130;
constexpr int WEAPON_SLOT_WIDTH = 40;
constexpr int WEAPON_DISPLAY_HEIGHT = 50;
constexpr int ICON_STEP = 37;
constexpr int ICON_LEFT = 5;
constexpr int ICON_RISE = 121;
constexpr int ICON_SIDE = 32;
constexpr int MINIMAP_MARGIN_X = 10;  // from the right edge
constexpr int MINIMAP_MARGIN_Y = 90;  // from the bottom edge
constexpr int SCORE_BOARD_WIDTH = 300;
constexpr int SCORE_BOARD_HEIGHT = 400;
constexpr int SCORE_TEXT_LEFT = 30;
constexpr int SCORE_TEXT_TOP = 20;
constexpr int SCORE_LINE_STEP = 20;
}  // namespace Hud

// Length of a gauge: value / maximum of the full length, truncated; 0 for a maximum of 0.
int HudGaugeLength(int32_t value, int32_t maximum, int fullLength);

// Side of the minimap: a tenth of height plus width.
int32_t MinimapSizeFor(int width, int height);

// Score lines, highest key first: b's key minus a's key.
int32_t CompareScores(const stTextItem& a, const stTextItem& b);
