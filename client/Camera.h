#pragma once
#include <cstdint>

#include "client/GameView.h"

// The view's camera geometry in world units (one pixel each, y down).

// A world coordinate as an integer: truncated toward zero, saturated to the 32-bit range
// (NaN gives 0), so a wild position cannot overflow the screen arithmetic.
int32_t TruncateCoordinate(float value);

// The top-left corner of a sprite of width x height centred on the world position (x, y),
// saturated like the coordinates themselves.
void SpriteTopLeft(float x, float y, int32_t width, int32_t height, int32_t* left, int32_t* top);

// Keeps a view of W x H inside the arena of mapWidth x mapHeight tiles, which may be
// overshot by the heads-up display bar at the bottom. Left, right, top, bottom in that order:
// a map smaller than the view ends up on the right and bottom limits.
void ClampCameraCentre(int32_t& x, int32_t& y, int viewWidth, int viewHeight, int mapWidth, int mapHeight);

stViewRect MakeViewRect(int32_t centreX, int32_t centreY, int viewWidth, int viewHeight);

// True when the rectangle (x, y, w, h) lies in the view or touches its edge.
bool IsRectVisible(const stViewRect& view, int32_t x, int32_t y, int32_t w, int32_t h);
