/*
 * Works out which part of the world the view shows. Each UpdateCamera centres on the local player,
 * clamps that centre to the arena, adds a shake offset and derives the view rectangle, whose
 * corner goes to the drawing object. IsVisible tests against that same stored rectangle, so its
 * answers are those of the latest update. Sums are made in 64 bits and saturated, which keeps
 * extreme positions from overflowing.
 */
#include "client/Camera.h"

#include <cmath>
#include <limits>

#include "client/ClientGlobals.h"
#include "client/Draw2D.h"
#include "client/RandomRange.h"
#include "client/StateMain.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"

namespace {
// The heads-up display bar may cover the map's last rows, so the view goes that far below it.
constexpr int32_t HUD_BAR_HEIGHT = 80;
constexpr int32_t TILE_SIDE = 32;
constexpr float FULL_TURN = 6.2831855f;

int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(static_cast<int64_t>(a) + b); }
}  // namespace

int32_t TruncateCoordinate(float value) {
  // Must come first: NaN fails both comparisons below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // As a float this constant rounds to 2147483648, so the test catches every value too large for
  // the cast.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void SpriteTopLeft(float x, float y, int32_t width, int32_t height, int32_t* left, int32_t* top) {
  *left = Saturate(static_cast<int64_t>(TruncateCoordinate(x)) - width / 2);
  *top = Saturate(static_cast<int64_t>(TruncateCoordinate(y)) - height / 2);
}

// With a view 800 wide and a map of 100 tiles (3200), x = 3000 becomes 3200 - 400 = 2800. With 20
// tiles (640), x = 100 is first raised to 400, then lowered to 640 - 400 = 240.
void ClampCameraCentre(int32_t& x, int32_t& y, int viewWidth, int viewHeight, int mapWidth, int mapHeight) {
  const int64_t halfW = viewWidth / 2;
  const int64_t halfH = viewHeight / 2;
  const int64_t worldW = static_cast<int64_t>(mapWidth) * TILE_SIDE;
  const int64_t worldH = static_cast<int64_t>(mapHeight) * TILE_SIDE + HUD_BAR_HEIGHT;
  int64_t cx = x;
  int64_t cy = y;
  if (cx - halfW < 0) cx = halfW;
  if (cx + halfW > worldW) cx = worldW - halfW;
  if (cy - halfH < 0) cy = halfH;
  if (cy + halfH > worldH) cy = worldH - halfH;
  x = static_cast<int32_t>(cx);
  y = static_cast<int32_t>(cy);
}

stViewRect MakeViewRect(int32_t centreX, int32_t centreY, int viewWidth, int viewHeight) {
  stViewRect view;
  view.left = Saturate(static_cast<int64_t>(centreX) - viewWidth / 2);
  view.top = Saturate(static_cast<int64_t>(centreY) - viewHeight / 2);
  // Measured from the saturated left edge, so the width holds unless the right edge saturates too.
  view.right = Saturate(static_cast<int64_t>(view.left) + viewWidth);
  view.bottom = Saturate(static_cast<int64_t>(view.top) + viewHeight);
  return view;
}

bool IsRectVisible(const stViewRect& view, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The width is taken from the view's edge, not added to x. With left = 0 and w = 32, x = -32
  // still touches the view and -33 does not.
  return static_cast<int64_t>(x) >= static_cast<int64_t>(view.left) - w && x <= view.right &&
         static_cast<int64_t>(y) >= static_cast<int64_t>(view.top) - h && y <= view.bottom;
}

void CGameView::UpdateCamera() {
  const int w = GetWidth();
  const int h = GetHeight();
  CStateMain* main = g_pClientApp != nullptr ? g_pClientApp->GetMainState() : nullptr;
  CGameEntity* player = main != nullptr ? main->GetLocalPlayer() : nullptr;
  if (player != nullptr) {
    m_CameraX = TruncateCoordinate(player->m_Position.x);
    m_CameraY = TruncateCoordinate(player->m_Position.y);
    ClampCameraCentre(m_CameraX, m_CameraY, w, h, g_pGameWorld->GetWidth(), g_pGameWorld->GetHeight());
  }
  // One offset per frame, added to the stored centre: without a local player successive shakes
  // add up.
  if (m_ShakeFrames > 0) {
    const int a = RandomRange(0, 100);
    // Maps the draw to a direction: 25 gives 0.25 of a turn, straight down as y grows downwards.
    const float angle = static_cast<float>(a) / 100.0f * FULL_TURN;
    const float magnitude = static_cast<float>(m_ShakeMagnitude);
    // Added after the clamp, so a shake may briefly show what lies beyond the arena's edge.
    m_CameraX = SaturatingAdd(m_CameraX, TruncateCoordinate(std::cos(angle) * magnitude));
    m_CameraY = SaturatingAdd(m_CameraY, TruncateCoordinate(std::sin(angle) * magnitude));
    --m_ShakeFrames;
  }
  // Built after the shake, so culling and drawing use the same shifted view.
  m_ViewRect = MakeViewRect(m_CameraX, m_CameraY, w, h);
  if (g_pDraw2D != nullptr) g_pDraw2D->SetCamera(m_ViewRect.left, m_ViewRect.top);
}

bool CGameView::IsVisible(int32_t x, int32_t y, int32_t w, int32_t h) const {
  return IsRectVisible(m_ViewRect, x, y, w, h);
}
