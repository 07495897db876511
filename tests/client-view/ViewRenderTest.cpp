// What the view draws, read back from the software renderer: tiles from a small map, sprites
// at their world positions, the heads-up display from fixed values, the minimap markers, the
// score board, particles and screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "client/AnimationFile.h"
#include "client/AssetCache.h"
#include "client/Camera.h"
#include "client/GameView.h"
#include "client/ParticleSystem.h"
#include "client/StateMain.h"
#include "core/EventDispatcher.h"
#include "core/GameEntity.h"
#include "core/GameEvent.h"
#include "core/ShipConfiguration.h"
#include "entities/EntityTypes.h"
#include "entities/ShipRules.h"
#include "net/ClientMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "tests/client-view/support/ViewFixture.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

constexpr float kPi = 3.14159265f;

// Colour of the atlas cell at (column, row); every cell has a white one-pixel border.
uint32_t CellColour(int column, int row) {
  return 0xFF000000u | static_cast<uint32_t>(40 + column * 80) << 16 | static_cast<uint32_t>(20 + row * 7) << 8 | 0x80u;
}
uint32_t CellColourOfIndex(uint32_t index) { return CellColour(static_cast<int>(index / 32), static_cast<int>(index % 32)); }

class ViewRender : public ViewTest {
 protected:
  CGameView& View() { return m_Client->m_View; }

  // A 3 x 2 map on a three-column atlas.
  void WriteSmallMap() {
    stImage atlas;
    atlas.width = 48;
    atlas.height = 512;
    atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height, 0xFFFFFFFF);
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 32; ++row)
        for (int y = 1; y < 15; ++y)
          for (int x = 1; x < 15; ++x) atlas.pixels[(row * 16 + y) * 48 + column * 16 + x] = CellColour(column, row);
    WriteImage("atlas.dds", atlas);
    stMapDescription map;
    map.Resize(3, 2);
    map.m_TileImages = {"atlas.dds", "unused.dds"};
    const uint16_t images[2][3] = {{0, 1, 32}, {33, 2, 65}};
    for (uint16_t r = 0; r < 2; ++r)
      for (uint16_t c = 0; c < 3; ++c) map.Cell(c, r)->m_Image = images[r][c];
    std::string error;
    ASSERT_TRUE(WriteMapFile(m_Dir->File("small.fzm"), map, &error)) << error;
  }

  CGameEntity* EnterWithPlayer(float x, float y, const char* set = "") {
    CStateMain* main = EnterMain();
    EXPECT_TRUE(m_Client->m_World.GetMap().Create(100, 100));
    CGameEntity* player = AddEntity(1, x, y, 32, 32, set);
    main->SetLocalPlayerId(player->GetId());
    return player;
  }
};

TEST_F(ViewRender, TileMapDrawsEachCellOfTheAtlasWhereTheCameraShowsIt) {
  WriteSmallMap();
  EnterMain();
  View().LoadMap("small.fzm");
  EXPECT_EQ(m_Client->m_World.GetWidth(), 3);
  EXPECT_EQ(m_Client->m_World.GetHeight(), 2);
  ASSERT_NE(g_pAssetCache, nullptr);
  EXPECT_EQ(g_pAssetCache->GetTextureCount(), 2);
  EXPECT_NE(g_pAssetCache->GetTextureByIndex(0), nullptr);
  EXPECT_EQ(g_pAssetCache->GetTextureByIndex(1), nullptr);  // a missing tile image

  View().UpdateCamera();  // no local player: the centre stays (400, 300)
  View().DrawTiles();
  ReadBack();
  const uint32_t images[2][3] = {{0, 1, 32}, {33, 2, 65}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(ColourNear(Pixel(c * 32 + 16, r * 32 + 16), CellColourOfIndex(images[r][c])))
          << c << "," << r << ": " << std::hex << Pixel(c * 32 + 16, r * 32 + 16);
  EXPECT_EQ(Pixel(3 * 32 + 16, 16) & 0xFFFFFF, 0u);  // beyond the map
  EXPECT_EQ(Pixel(16, 2 * 32 + 16) & 0xFFFFFF, 0u);

  // Tiles are in world space: the camera moves them.
  GetDisplay().GetDevice()->Clear();
  View().SetCameraCentre(400 + 40, 300 + 32);
  View().UpdateCamera();
  View().DrawTiles();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(16, 16), CellColourOfIndex(2)));  // tile (1, 1) at world (48, 48)
  EXPECT_TRUE(ColourNear(Pixel(48, 16), CellColourOfIndex(65)));

  // A missing file leaves world and textures as they are.
  View().LoadMap("missing.fzm");
  EXPECT_EQ(m_Client->m_World.GetWidth(), 3);
  EXPECT_EQ(g_pAssetCache->GetTextureCount(), 2);
}

TEST_F(ViewRender, NothingLoadsBeforeTheWindowOpens) {
  WriteSmallMap();
  View().LoadMap("small.fzm");
  EXPECT_EQ(m_Client->m_World.GetWidth(), 0);
  EXPECT_EQ(View().LoadTexture("atlas.dds", 0), nullptr);
  View().Render();  // not initialised: draws nothing and does not fail
}

TEST_F(ViewRender, SpritesLandAtTheirWorldPositionsAroundTheLocalPlayer) {
  WriteAnimationSets({{"Blue", 0xFF0000FF}, {"Red", 0xFFFF0000}, {"Bar", 0xFF00FF00}});
  CGameEntity* player = EnterWithPlayer(1000.0f, 1000.0f, "Blue");
  player->SetName("Ace");
  AddEntity(3, 1100.0f, 900.0f, 16, 16, "Red");
  // A 32 x 8 bar turned a quarter about its centre stands upright.
  CGameEntity* bar = AddEntity(3, 800.0f, 1100.0f, 32, 8, "Bar");
  bar->m_Angle = kPi / 2;
  View().UpdateCamera();
  ASSERT_EQ(View().GetViewRect().left, 600);
  ASSERT_EQ(View().GetViewRect().top, 700);
  View().DrawEntities();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(400, 300), 0xFF0000FF));
  EXPECT_TRUE(ColourNear(Pixel(386, 286), 0xFF0000FF));  // sprite spans 384..416
  EXPECT_EQ(Pixel(380, 300) & 0xFFFFFF, 0u);
  EXPECT_TRUE(ColourNear(Pixel(500, 200), 0xFFFF0000));
  EXPECT_TRUE(ColourNear(Pixel(493, 193), 0xFFFF0000));
  EXPECT_EQ(Pixel(490, 200) & 0xFFFFFF, 0u);
  // The bar at screen (200, 400): upright after the turn.
  EXPECT_TRUE(ColourNear(Pixel(200, 412), 0xFF00FF00));
  EXPECT_EQ(Pixel(212, 400) & 0xFFFFFF, 0u);
  // The player's name: 25 right of the sprite's left edge, 40 above its top.
  bool nameSeen = false;
  for (int y = 244; y < 266 && !nameSeen; ++y)
    for (int x = 409; x < 450 && !nameSeen; ++x) nameSeen = ColourNear(Pixel(x, y), 0xFFFFFFFF, 60);
  EXPECT_TRUE(nameSeen);
  bool strayWhite = false;
  for (int y = 200; y < 240; ++y)
    for (int x = 409; x < 450; ++x) strayWhite |= ColourNear(Pixel(x, y), 0xFFFFFFFF, 60);
  EXPECT_FALSE(strayWhite);
}

TEST_F(ViewRender, AnimationsAdvanceOffScreenAndUnknownSetsDrawNothing) {
  WriteAnimationSets({{"Blue", 0xFF0000FF}});
  EnterWithPlayer(1000.0f, 1000.0f, "Blue");
  CGameEntity* far = AddEntity(3, 3000.0f, 3000.0f, 16, 16, "Blue");
  CGameEntity* unknown = AddEntity(3, 1000.0f, 900.0f, 16, 16, "NoSuchSet");
  View().UpdateCamera();
  EXPECT_NE(View().GetEntityFrame(*far), nullptr);
  EXPECT_EQ(View().GetEntityFrame(*unknown), nullptr);
  View().DrawEntities();
  ReadBack();
  EXPECT_EQ(Pixel(1000 - 600, 900 - 700) & 0xFFFFFF, 0u);
  // A one-frame endless animation is never done.
  EXPECT_FALSE(View().IsAnimationDone(far));
  EXPECT_FALSE(View().IsAnimationDone(unknown));
}

// Ships of one class share one animation set, whose current animation is that of whichever
// ship of the class was drawn last: each ship's shield must end by its own animation.
TEST_F(ViewRender, AShieldEndsAlsoWhenAnotherShipOfItsClassIsDrawnAfterIt) {
  CStateMain* main = EnterMain();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(m_Client->m_World.GetMap().Create(100, 100));
  auto spawn = [](uint32_t netId, float x) {
    ClientNet::CNetEntityInfo info;
    info.m_EntityId = netId;
    info.m_Kind = ET_PLAYER;
    info.m_Position = stPosition{x, 300.0f};
    info.Process();
  };
  spawn(0x100, 300.0f);
  spawn(0x200, 500.0f);  // later in the registry: drawn after the first
  CGameEntity* first = m_Client->m_World.FindNetEntity(0x100);
  CGameEntity* second = m_Client->m_World.FindNetEntity(0x200);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_STREQ(first->GetSetName(), second->GetSetName());
  // "Normal" endless; "Shield" two frames of two draws each, played once.
  WriteImage("ship.dds", 8, 8, 0xFF0000FF);
  WriteImage("shield.dds", 8, 8, 0xFF00FFFF);
  stAnimationRecord normal;
  normal.m_Name = "Normal";
  normal.m_Frames = {"ship.dds"};
  stAnimationRecord shield;
  shield.m_Name = "Shield";
  shield.m_TicksPerFrame = 1;
  shield.m_LoopCount = 1;
  shield.m_Frames = {"shield.dds", "ship.dds"};
  stAnimationEntry entry;
  entry.m_Name = first->GetSetName();
  entry.m_Animations = {normal, shield};
  stAnimationFileHeader header;
  header.m_EntryCount = 1;
  ASSERT_TRUE(WriteAnimationFile(m_Dir->File("animations.eas").c_str(), &header, &entry));

  m_Client->m_EventDispatcher.Dispatch(stGameEvent(EV_WALL_HIT, 0x100, 1));
  main->Update();
  ASSERT_STREQ(first->GetAnimationName(), "Shield");
  int frames = 0;
  while (std::strcmp(first->GetAnimationName(), "Shield") == 0 && frames < 200) {
    View().DrawEntities();
    main->Update();
    ++frames;
  }
  EXPECT_STREQ(first->GetAnimationName(), "Normal");
  EXPECT_LE(frames, 20);
  EXPECT_TRUE(main->GetShieldedEntities().empty());
  EXPECT_STREQ(second->GetAnimationName(), "Normal");
}

// A finite but far position from the server: every step of the screen arithmetic saturates.
TEST_F(ViewRender, FarPositionsDrawNothingAndDoNotOverflow) {
  WriteAnimationSets({{"Blue", 0xFF0000FF}});
  CGameEntity* player = EnterWithPlayer(1000.0f, 1000.0f, "Blue");
  player->SetName("Ace");
  const float far = 1e30f;
  const float max = std::numeric_limits<float>::max();
  const stPosition places[] = {{1000.0f, -far}, {1000.0f, far}, {-far, 1000.0f}, {far, 1000.0f},
                               {-max, -max},    {max, max},     {-2147483600.0f, -2147483600.0f}};
  View().UpdateCamera();
  for (const stPosition& place : places) {
    CGameEntity* ship = AddEntity(1, place.x, place.y, 65535, 65535, "Blue");
    ship->SetName("Far");
  }
  GetDisplay().GetDevice()->Clear();
  player->m_Position = stPosition{-1e6f, -1e6f};  // the own ship off the screen as well
  View().DrawEntities();
  ReadBack();
  for (int y = 0; y < 600; y += 50)
    for (int x = 0; x < 800; x += 50) EXPECT_EQ(Pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  int32_t left = 0, top = 0;
  SpriteTopLeft(1000.0f, -far, 64, 64, &left, &top);
  EXPECT_EQ(top, INT32_MIN);
  SpriteTopLeft(far, max, 64, 64, &left, &top);
  EXPECT_EQ(left, INT32_MAX - 32);
  EXPECT_EQ(top, INT32_MAX - 32);
  SpriteTopLeft(-2147483600.0f, 10.0f, 65535, 20, &left, &top);
  EXPECT_EQ(left, INT32_MIN);
  EXPECT_EQ(top, 0);
}

class Hud : public ViewRender {
 protected:
  void SetUp() override {
    ViewRender::SetUp();
    WriteImage("weapondisplay.png", 16, 16, kDisplay);
    for (int i = 0; i < 4; ++i)
      WriteImage(GetWeaponIconName(g_LoadoutKinds[0][i]), 16, 16, kIcon);
  }
  void DrawHud() {
    GetDisplay().GetDevice()->Clear();
    View().UpdateCamera();
    View().DrawHud();
    View().DrawMinimap();
    ReadBack();
  }
  static constexpr uint32_t kDisplay = 0xFF804000;
  static constexpr uint32_t kIcon = 0xFFF0F0F0;
};

TEST_F(Hud, GaugesMinimapFrameAndWeaponDisplayFromFixedValues) {
  CGameEntity* player = EnterWithPlayer(1600.0f, 1600.0f);
  player->m_Energy = 150;
  player->m_MaxEnergy = 300;
  player->m_Armor = 100;
  player->m_MaxArmor = 100;
  player->SetConfigId(0);
  DrawHud();
  EXPECT_TRUE(ColourNear(Pixel(10, 525), kHud));
  EXPECT_TRUE(ColourNear(Pixel(10, 595), kHud));
  EXPECT_EQ(Pixel(300, 515) & 0xFFFFFF, 0u);  // the bar is 80 high
  // Energy 150 of 300 on an 800-wide view: 325 of 650 pixels from x 140.
  EXPECT_TRUE(ColourNear(Pixel(141, 540), kEnergyBar));
  EXPECT_TRUE(ColourNear(Pixel(463, 540), kEnergyBar));
  EXPECT_TRUE(ColourNear(Pixel(468, 540), kHud));
  EXPECT_TRUE(ColourNear(Pixel(141, 533), kEnergyBar));
  EXPECT_TRUE(ColourNear(Pixel(141, 530), kHud));
  // Armor full: 650 pixels at y 570.
  EXPECT_TRUE(ColourNear(Pixel(788, 580), kArmorBar));
  EXPECT_TRUE(ColourNear(Pixel(795, 580), kHud));
  // Minimap frame 140 x 140 at (650, 370).
  EXPECT_EQ(View().GetMinimapSize(), 140);
  EXPECT_TRUE(ColourNear(Pixel(652, 372), kMinimap));
  EXPECT_TRUE(ColourNear(Pixel(788, 508), kMinimap));
  EXPECT_EQ(Pixel(646, 372) & 0xFFFFFF, 0u);
  // Configuration 0 has four weapons: a display 160 x 50 at (0, 470), icons from x 5 every 37.
  EXPECT_TRUE(ColourNear(Pixel(157, 472), kDisplay));
  EXPECT_EQ(Pixel(163, 472) & 0xFFFFFF, 0u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ColourNear(Pixel(i * 37 + 5 + 16, 479 + 16), kIcon)) << i;
  EXPECT_TRUE(ColourNear(Pixel(153, 495), kDisplay));  // past the fourth icon

  player->m_Energy = 0;
  player->m_MaxArmor = 0;  // no maximum: an empty bar
  DrawHud();
  EXPECT_TRUE(ColourNear(Pixel(141, 540), kHud));
  EXPECT_TRUE(ColourNear(Pixel(141, 580), kHud));
}

TEST_F(Hud, WithoutLocalPlayerOnlyTheFramesAndOutsideTheGameNothing) {
  CStateMain* main = EnterMain();
  ASSERT_NE(main, nullptr);
  DrawHud();
  EXPECT_TRUE(ColourNear(Pixel(141, 540), kHud));
  EXPECT_TRUE(ColourNear(Pixel(652, 372), kMinimap));
  EXPECT_EQ(Pixel(10, 472) & 0xFFFFFF, 0u);     // no weapon display
  EXPECT_TRUE(ColourNear(Pixel(720, 440), kMinimap));  // no player marker

  EnterMenu();
  DrawHud();
  EXPECT_EQ(Pixel(10, 525) & 0xFFFFFF, 0u);
  EXPECT_EQ(Pixel(700, 400) & 0xFFFFFF, 0u);
}

TEST_F(Hud, MinimapMarksShipsWithinRange) {
  CGameEntity* player = EnterWithPlayer(1600.0f, 1600.0f);
  AddEntity(2, 2100.0f, 1600.0f, 32, 32);  // AI ship 500 to the right
  AddEntity(1, 1600.0f, 2600.0f, 32, 32);  // player exactly 1000 below: out of range
  AddEntity(4, 1300.0f, 1600.0f, 8, 8);    // a projectile: never shown
  DrawHud();
  // The local player in the centre (720, 440).
  EXPECT_TRUE(ColourNear(Pixel(720, 440), kMinimapPlayer));
  EXPECT_TRUE(ColourNear(Pixel(709, 429), kMinimapPlayer));
  // The AI ship: marker 16 x 16 centred 32 right of the centre.
  EXPECT_TRUE(ColourNear(Pixel(752, 440), kMinimapEnemy));
  EXPECT_TRUE(ColourNear(Pixel(745, 433), kMinimapEnemy));
  EXPECT_TRUE(ColourNear(Pixel(742, 440), kMinimap));
  for (int y = 470; y < 510; ++y) EXPECT_FALSE(ColourNear(Pixel(720, y), kMinimapEnemy)) << y;
  for (int x = 660; x < 708; ++x) EXPECT_FALSE(ColourNear(Pixel(x, 440), kMinimapEnemy)) << x;

  // Direction follows the ships: 500 up-left at 45 degrees.
  player->m_Position = stPosition{2100.0f + 353.5534f, 1600.0f + 353.5534f};
  DrawHud();
  EXPECT_TRUE(ColourNear(Pixel(720 - 22, 440 - 22), kMinimapEnemy));
}

TEST_F(Hud, MinimapPlayerMarkerPointsAlongTheHeading) {
  // The marker picture points up: its top half yellow, the bottom half blue.
  stImage arrow;
  arrow.width = arrow.height = 24;
  arrow.pixels.assign(24 * 24, 0xFF0000C0);
  for (int i = 0; i < 24 * 12; ++i) arrow.pixels[i] = kMinimapPlayer;
  WriteImage("mm_player.png", arrow);
  CGameEntity* player = EnterWithPlayer(1600.0f, 1600.0f);
  for (float heading : {0.0f, kPi / 2, 3 * kPi / 4, kPi, -kPi / 4, 2.5f}) {
    player->m_Angle = heading;
    DrawHud();
    const int fx = 720 + static_cast<int>(std::lround(7 * std::cos(heading)));
    const int fy = 440 + static_cast<int>(std::lround(7 * std::sin(heading)));
    const int bx = 720 - static_cast<int>(std::lround(7 * std::cos(heading)));
    const int by = 440 - static_cast<int>(std::lround(7 * std::sin(heading)));
    EXPECT_TRUE(ColourNear(Pixel(fx, fy), kMinimapPlayer, 40)) << heading << " " << std::hex << Pixel(fx, fy);
    EXPECT_TRUE(ColourNear(Pixel(bx, by), 0xFF0000C0, 40)) << heading << " " << std::hex << Pixel(bx, by);
  }
}

TEST_F(Hud, ScoreBoardShowsTheLinesHighestFirstOverItsBackground) {
  EnterWithPlayer(1600.0f, 1600.0f);
  auto lines = std::make_unique<stTextItem[]>(3);
  const int32_t keys[] = {5, 12, -1};
  const char* texts[] = {"Five : 5", "Twelve : 12", "Minus : -1"};
  for (int i = 0; i < 3; ++i) {
    lines[i].m_Key = keys[i];
    lines[i].m_Text = texts[i];
    lines[i].m_Colour = 0xFFFFFF00;
  }
  View().SetScores(std::move(lines), 3);
  ASSERT_EQ(View().GetScoreCount(), 3);
  EXPECT_EQ(View().GetScores()[0].m_Key, 12);
  EXPECT_EQ(View().GetScores()[1].m_Key, 5);
  EXPECT_EQ(View().GetScores()[2].m_Key, -1);

  DrawHud();
  EXPECT_FALSE(ColourNear(Pixel(255, 105), kScoreBackground));  // hidden until asked for
  View().SetScoreBoard(true);
  DrawHud();
  EXPECT_TRUE(ColourNear(Pixel(255, 105), kScoreBackground));
  EXPECT_TRUE(ColourNear(Pixel(545, 495), kScoreBackground));
  auto yellowIn = [this](int y0) {
    for (int y = y0; y < y0 + 18; ++y)
      for (int x = 280; x < 400; ++x) {
        const uint32_t p = Pixel(x, y);
        if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) > 180 && (p & 0xFF) < 90) return true;
      }
    return false;
  };
  EXPECT_TRUE(yellowIn(120));
  EXPECT_TRUE(yellowIn(140));
  EXPECT_TRUE(yellowIn(160));
  EXPECT_FALSE(yellowIn(181));
  EXPECT_FALSE(yellowIn(95));
}

TEST_F(ViewRender, EmittersDrawInTheOrderAddedAtTheirWorldPlace) {
  EnterWithPlayer(1000.0f, 1000.0f);
  View().UpdateCamera();
  auto dot = [](uint32_t colour) {
    return [colour](int) {
      auto* p = new stParticle();
      p->m_X = 1000.0f;
      p->m_Y = 1000.0f;
      p->m_Lifetime = 1000000;
      p->m_StartColour = p->m_EndColour = colour;
      return p;
    };
  };
  View().AddParticleEmitter(1, 8.0f, dot(0xFFFF0000));
  View().AddParticleEmitter(1, 8.0f, dot(0xFF00FF00));
  ASSERT_EQ(g_ParticleEmitters.size(), 2u);
  AdvanceFakeTickCount(10);
  View().UpdateParticleEmitters();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(400, 300), 0xFF00FF00)) << std::hex << Pixel(400, 300);
  View().ClearParticleEmitters();
  EXPECT_TRUE(g_ParticleEmitters.empty());
}

TEST_F(ViewRender, ScreenshotsOnlyInFullScreenNamedAfterTheTickCount) {
  EnterMain();
  auto jpegs = [this] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir->Path()))
      n += entry.path().extension() == ".jpg" ? 1 : 0;
    return n;
  };
  View().SaveScreenshot();
  View().Render();
  EXPECT_EQ(jpegs(), 0);

  ASSERT_TRUE(View().ChangeDevice(800, 600, true));
  EXPECT_FALSE(View().IsWindowed());
  SetFakeTickCount(1234567);
  View().SaveScreenshot();
  View().Render();
  EXPECT_EQ(jpegs(), 1);
  stImage shot;
  ASSERT_TRUE(LoadImageFile(m_Dir->File("1234567.jpg").c_str(), shot));
  // The view's picture, not the desktop the display scaled it to.
  EXPECT_EQ(shot.width, 800);
  EXPECT_EQ(shot.height, 600);

  ASSERT_TRUE(View().ChangeDevice(1280, 1024, true));
  SetFakeTickCount(1234999);
  View().SaveScreenshot();
  View().Render();
  ASSERT_TRUE(LoadImageFile(m_Dir->File("1234999.jpg").c_str(), shot));
  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 1024);
}

TEST_F(ViewRender, AMissingNamedImageIsReportedOnceAndTriedAgainAfterADeviceChange) {
  EnterMain();
  CLogCapture log;
  for (int frame = 0; frame < 30; ++frame) View().DrawImage("late.png", 0, 0, 16, 16, 0.0f, true);
  EXPECT_EQ(log.Count("Unable to read image late.png"), 1u);
  ASSERT_NE(g_pAssetCache, nullptr);
  EXPECT_EQ(g_pAssetCache->FindTexture("late.png"), nullptr);
  WriteImage("late.png", 4, 4, 0xFFFF8000);
  GetDisplay().GetDevice()->Clear();
  View().DrawImage("late.png", 10, 20, 16, 16, 0.0f, true);
  ReadBack();
  EXPECT_EQ(Pixel(18, 28) & 0xFFFFFF, 0u);  // not read again on the next frame
  // A new device reloads the display images and forgets the others, the missing one too.
  ASSERT_TRUE(View().ChangeDevice(1024, 768, false));
  EXPECT_NE(g_pAssetCache->FindTexture("hud"), nullptr);
  GetDisplay().GetDevice()->Clear();
  View().DrawImage("late.png", 10, 20, 16, 16, 0.0f, true);
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(18, 28), 0xFFFF8000));
  EXPECT_NE(g_pAssetCache->FindTexture("late.png"), nullptr);
}

TEST_F(ViewRender, TextItemsCountTheirIdsUp) {
  EnterMain();
  EXPECT_EQ(View().AddText("a", 1, 2, 0xFFFFFFFF)->m_Key, 0);
  EXPECT_EQ(View().AddText("b", 1, 2, 0xFFFFFFFF)->m_Key, 1);
  EXPECT_EQ(View().AddText("c", 1, 2, 0xFFFFFFFF)->m_Key, 2);
  View().RemoveText(1);
  ASSERT_EQ(View().GetTexts().size(), 2u);
  EXPECT_EQ(View().AddText("d", 1, 2, 0xFFFFFFFF)->m_Key, 3);
}

}  // namespace
