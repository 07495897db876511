// Camera, visibility, tile cells, gauges and minimap markers as numbers, then the camera of a
// running view following its local player.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "client/Camera.h"
#include "client/GameView.h"
#include "client/Hud.h"
#include "client/Minimap.h"
#include "client/StateMain.h"
#include "client/TileMap.h"
#include "core/GameEntity.h"
#include "platform/Random.h"
#include "tests/client-view/support/ViewFixture.h"

namespace {

// Checks the arithmetic behind drawing with exact numbers, mostly by calling free functions
// directly with literal inputs. Positions become a clamped centre, the centre becomes a view
// rectangle, and that rectangle decides what counts as visible; tile, gauge, score and minimap
// sums are checked beside it. The two fixture tests at the end run the same clamp through a live
// view, where the order matters: enter the main state, create the map, add an entity, register its
// id as local player, then update the camera.
struct stClampCase {
  int32_t x, y;
  int mapW, mapH;
  int32_t expectX, expectY;
};

// An 800 x 600 view needs its centre 400 from the sides and 300 from the top. The lower limit is
// 80 further down, so the HUD bar never hides the last rows. For 20 x 10 tiles (640 x 320) the
// upper limits are 640 - 400 = 240 and 320 + 80 - 300 = 100, below the lower limits, and they
// prevail.
TEST(CameraClamp, KeepsTheViewInsideTheArenaAndTheHudBar) {
  const stClampCase cases[] = {
      {10, 10, 100, 100, 400, 300},        // top-left corner
      {3190, 3190, 100, 100, 2800, 2980},  // bottom-right: 3200 - 400, 3200 + 80 - 300
      {1600, 1600, 100, 100, 1600, 1600},  // free
      {400, 300, 100, 100, 400, 300},      // exactly at the limits
      {100, 50, 20, 10, 240, 100},         // a map smaller than the view: right and bottom win
      {-5000, -5000, 100, 100, 400, 300},
  };
  for (const stClampCase& c : cases) {
    // The clamp changes its arguments in place, so it gets copies and the case stays intact for
    // the failure message.
    int32_t x = c.x, y = c.y;
    ClampCameraCentre(x, y, 800, 600, c.mapW, c.mapH);
    EXPECT_EQ(x, c.expectX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.expectY) << c.x << "," << c.y;
  }
}

TEST(CameraClamp, ViewRectangleAndInclusiveVisibility) {
  const stViewRect view = MakeViewRect(400, 300, 800, 600);
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.right, 800);
  EXPECT_EQ(view.bottom, 600);
  // A tile at column 25 (x 800) touches the right edge and counts; one pixel further does not.
  EXPECT_TRUE(IsRectVisible(view, 800, 0, 32, 32));
  EXPECT_FALSE(IsRectVisible(view, 801, 0, 32, 32));
  EXPECT_TRUE(IsRectVisible(view, -32, -32, 32, 32));
  EXPECT_FALSE(IsRectVisible(view, -33, 0, 32, 32));
  EXPECT_TRUE(IsRectVisible(view, 0, 600, 32, 32));
  EXPECT_FALSE(IsRectVisible(view, 0, 601, 32, 32));
  // Odd sizes halve toward zero.
  const stViewRect odd = MakeViewRect(0, 0, 801, 601);
  EXPECT_EQ(odd.left, -400);
  // The right edge is left plus the full width, -400 + 801, so the odd pixel is kept on that side.
  EXPECT_EQ(odd.right, 401);
}

TEST(CameraClamp, WildCoordinatesSaturate) {
  EXPECT_EQ(TruncateCoordinate(10.9f), 10);
  EXPECT_EQ(TruncateCoordinate(-10.9f), -10);
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs
  // need a defined result before any cast.
  EXPECT_EQ(TruncateCoordinate(NAN), 0);
  EXPECT_EQ(TruncateCoordinate(1e30f), INT32_MAX);
  EXPECT_EQ(TruncateCoordinate(-1e30f), INT32_MIN);
  // Half the view is subtracted from the smallest integer and added to the largest; both edges
  // must stop at the limit instead of wrapping to the other side.
  const stViewRect far = MakeViewRect(INT32_MIN, INT32_MAX, 800, 600);
  EXPECT_EQ(far.left, INT32_MIN);
  EXPECT_EQ(far.bottom, INT32_MAX);
}

// The atlas is read in columns of 32 cells, 16 pixels apart. Index 65 is column 2, row 1: left 2 x
// 16 + 1 = 33, top 16 + 1 = 17.
TEST(TileCells, SourceRectanglesCountDownTheColumns) {
  struct stCase {
    uint32_t index;
    stRect expect;
  };
  const stCase cases[] = {
      {0, {1, 1, 15, 15}},
      {1, {1, 17, 15, 31}},
      {31, {1, 497, 15, 511}},
      {32, {17, 1, 31, 15}},
      {33, {17, 17, 31, 31}},
      {65, {33, 17, 47, 31}},
  };
  for (const stCase& c : cases) {
    const stRect r = TileSourceRect(c.index);
    EXPECT_EQ(r.left, c.expect.left) << c.index;
    EXPECT_EQ(r.top, c.expect.top) << c.index;
    EXPECT_EQ(r.right, c.expect.right) << c.index;
    EXPECT_EQ(r.bottom, c.expect.bottom) << c.index;
    // One pixel is left out on each side of the 16-pixel cell, so its border is not part of the
    // source.
    EXPECT_EQ(r.Width(), 14);
    EXPECT_EQ(r.Height(), 14);
  }
}

TEST(HudNumbers, GaugesMinimapSizeAndScoreOrder) {
  EXPECT_EQ(HudGaugeLength(150, 300, 650), 325);
  EXPECT_EQ(HudGaugeLength(300, 300, 650), 650);
  EXPECT_EQ(HudGaugeLength(1, 3, 650), 216);  // truncated
  EXPECT_EQ(HudGaugeLength(100, 0, 650), 0);  // no maximum: empty
  EXPECT_EQ(HudGaugeLength(0, 100, 650), 0);
  EXPECT_EQ(MinimapSizeFor(800, 600), 140);
  EXPECT_EQ(MinimapSizeFor(1280, 1024), 230);
  stTextItem a, b;
  a.m_Key = 5;
  b.m_Key = 12;
  // A positive result puts the second item first, which sorts higher scores to the top.
  EXPECT_EQ(CompareScores(a, b), 7);
  EXPECT_EQ(CompareScores(b, a), -7);
  a.m_Key = INT32_MIN;
  b.m_Key = INT32_MAX;
  // The plain 32-bit difference of these keys does not fit and could wrap to -1, reversing the
  // order.
  EXPECT_GT(CompareScores(a, b), 0);  // no overflow turns the order round
}

TEST(MinimapMarkers, DirectionAndScaledDistanceWithinRange) {
  const stPosition player{1000.0f, 1000.0f};
  int32_t dx = 0, dy = 0;
  // 500 to the right: (140 - 10) / 2 x 0.5 = 32.5, truncated.
  ASSERT_TRUE(MinimapMarkerOffset(player, stPosition{1500.0f, 1000.0f}, 140, dx, dy));
  EXPECT_EQ(dx, 32);
  EXPECT_EQ(dy, 0);
  ASSERT_TRUE(MinimapMarkerOffset(player, stPosition{1000.0f, 500.0f}, 140, dx, dy));
  EXPECT_EQ(dx, 0);
  // -32.5 is cut toward zero, so markers left and right or above and below stay symmetric;
  // rounding down would give -33.
  EXPECT_EQ(dy, -32);
  ASSERT_TRUE(MinimapMarkerOffset(player, stPosition{1300.0f, 1400.0f}, 140, dx, dy));  // d 500
  EXPECT_EQ(dx, 19);  // 0.6 x 32.5
  EXPECT_EQ(dy, 26);  // 0.8 x 32.5
  // Exactly 1000 away: out of range; the same place: a marker in the centre.
  EXPECT_FALSE(MinimapMarkerOffset(player, stPosition{2000.0f, 1000.0f}, 140, dx, dy));
  // Comparisons with NaN are false, so a lone "too far" test would let this position through.
  EXPECT_FALSE(MinimapMarkerOffset(player, stPosition{NAN, 1000.0f}, 140, dx, dy));
  // At distance zero there is no direction to scale, yet the marker is still reported as visible.
  ASSERT_TRUE(MinimapMarkerOffset(player, player, 140, dx, dy));
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

class ViewCamera : public ViewTest {};

TEST_F(ViewCamera, FollowsTheLocalPlayerClampedToTheMap) {
  CStateMain* main = EnterMain();
  ASSERT_NE(main, nullptr);
  CGameView& view = m_Client->m_View;
  ASSERT_TRUE(view.IsInitialised());
  EXPECT_EQ(view.GetCameraX(), 400);
  EXPECT_EQ(view.GetCameraY(), 300);
  ASSERT_TRUE(m_Client->m_World.GetMap().Create(100, 100));
  CGameEntity* player = AddEntity(1, 10.0f, 10.0f, 32, 32);
  // The camera finds its target through this id, so it must be set before the update.
  main->SetLocalPlayerId(player->GetId());
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 400);
  EXPECT_EQ(view.GetCameraY(), 300);
  player->m_Position = stPosition{3190.0f, 3190.0f};
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 2800);
  EXPECT_EQ(view.GetCameraY(), 2980);
  EXPECT_EQ(view.GetViewRect().left, 2400);
  // 2980 + 300 = 3280, the map's 3200 pixels plus the 80 of the bar.
  EXPECT_EQ(view.GetViewRect().bottom, 3280);
  player->m_Position = stPosition{1234.9f, 2000.7f};
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 1234);
  EXPECT_EQ(view.GetCameraY(), 2000);

  // The player now lies outside the new map; the update clamps against the current map size, not
  // the one it started with.
  ASSERT_TRUE(m_Client->m_World.GetMap().Create(20, 10));
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 240);
  EXPECT_EQ(view.GetCameraY(), 100);
  // 240 - 400 = -160: with a map this small the view reaches past its left and top edges.
  EXPECT_EQ(view.GetViewRect().left, -160);
  EXPECT_EQ(view.GetViewRect().top, -200);

  // Without a local player the centre keeps its last value.
  main->SetLocalPlayerId(0);
  player->m_Position = stPosition{10.0f, 10.0f};
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 240);
}

// Shake takes a distance and a number of frames, and each camera update uses up one frame. The
// offset is added to the centre, which is set afresh from the local player beforehand, so shakes
// leave no drift while a player is followed.
TEST_F(ViewCamera, ShakeOffsetsTenFramesThenStops) {
  CStateMain* main = EnterMain();
  ASSERT_TRUE(m_Client->m_World.GetMap().Create(100, 100));
  CGameEntity* player = AddEntity(1, 1600.0f, 1600.0f, 32, 32);
  main->SetLocalPlayerId(player->GetId());
  CGameView& view = m_Client->m_View;
  SeedRand(7);
  view.SetShake(10, 10);
  std::set<std::pair<int, int>> offsets;
  for (int frame = 0; frame < 10; ++frame) {
    view.UpdateCamera();
    // The player stands far from the map's limits, so clamping adds nothing and the difference is
    // the shake alone.
    const int dx = view.GetCameraX() - 1600;
    const int dy = view.GetCameraY() - 1600;
    EXPECT_LE(std::hypot(dx, dy), 10.0 + 1e-9) << frame;
    offsets.insert({dx, dy});
  }
  // More than one distinct offset shows that the direction is drawn anew during the shake.
  EXPECT_GT(offsets.size(), 1u);
  EXPECT_EQ(view.GetShakeFrames(), 0);
  view.UpdateCamera();
  EXPECT_EQ(view.GetCameraX(), 1600);
  EXPECT_EQ(view.GetCameraY(), 1600);

  // A scripted angle: a = 25 is a quarter turn, straight down.
  SetRandScript([] { return 8192; });  // 8192 / 32767 x 100 = 25.0007...
  view.SetShake(7, 1);
  view.UpdateCamera();
  ClearRandScript();
  EXPECT_EQ(view.GetCameraX(), 1600);
  // Screen y grows downward, so a quarter turn adds the whole distance of 7 to y.
  EXPECT_EQ(view.GetCameraY(), 1607);

  // Without a local player successive shakes add up on the stored centre.
  main->SetLocalPlayerId(0);
  SetRandScript([] { return 0; });  // angle 0: to the right
  view.SetShake(5, 3);
  view.UpdateCamera();
  view.UpdateCamera();
  view.UpdateCamera();
  // The script replaces the random source globally, so it is removed once the updates are done.
  ClearRandScript();
  // Nothing resets the centre between updates here: 1600 + 3 x 5 = 1615.
  EXPECT_EQ(view.GetCameraX(), 1615);
}

}  // namespace
