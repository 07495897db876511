// Games started from the menu: a practice match whose hosted server gets its computer pilots,
// the client reaching the running game and the view drawing the arena and the heads-up display;
// a hosted game, and one that cannot be hosted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "client/GameView.h"
#include "client/MainLoop.h"
#include "client/MenuControls.h"
#include "client/StateMain.h"
#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "platform/Log.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiListBox.h"
#include "server/ServerApp.h"
#include "tests/client-view/support/MenuFixture.h"

namespace {

namespace fs = std::filesystem;

int CountOfType(CGameWorld& world, int32_t type) {
  int n = 0;
  CEntityRegistry& registry = world.GetRegistry();
  for (uint16_t b = 0; b < registry.GetBlockCount(); ++b)
    for (uint16_t s = 0; s < CEntityRegistry::BLOCK_SIZE; ++s) {
      CGameEntity* entity = registry.GetSlot(b, s);
      n += entity != nullptr && entity->m_Type == type ? 1 : 0;
    }
  return n;
}

// The menu in a run folder holding the game's data, with the server told to listen on a free
// port.
class GameData : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    UseRealTickCount();
    const char* data = std::getenv("BRAWL_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const fs::path run = fs::path(m_Dir->Path()) / "data";
    fs::create_directories(run);
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name != "server_config.lua" && name != "user_config.lua") fs::create_symlink(entry.path(), run / name);
    }
    std::ifstream in(fs::path(data) / "server_config.lua");
    std::stringstream text;
    text << in.rdbuf();
    WriteText(*m_Dir, "data/server_config.lua", text.str() + "\nserver_port = 0\n");
    m_RunCwd = std::make_unique<CWorkingDirectory>(run.string());
    m_Client->m_App->RegisterNetMessages();
  }
  void TearDown() override {
    delete g_pServerApp;
    g_pServerApp = nullptr;
    m_RunCwd.reset();
    Menu::TearDown();
  }
  CGameEntity* LocalPlayer() {
    CStateMain* main = m_Client->m_App->GetMainState();
    return main != nullptr ? main->GetLocalPlayer() : nullptr;
  }
  // Main-loop passes until the local player is known (at most 15 s).
  bool RunToTheGame(CMainLoop& loop) {
    const uint32_t start = GetTickCount();
    while (LocalPlayer() == nullptr && GetTickCount() - start < 15000) {
      if (!loop.RunPass()) return false;
      Sleep(1);
    }
    return LocalPlayer() != nullptr;
  }
  std::unique_ptr<CWorkingDirectory> m_RunCwd;
};

class Practice : public GameData {
 protected:
  void SetUp() override {
    GameData::SetUp();
    g_pServerApp = new CServerApp();
    CServerApp::stParams params{};
    params.area_test = 1;
    std::snprintf(params.map, sizeof(params.map), "%s", "MyMap_0.fzm");
    ASSERT_TRUE(g_pServerApp->Load(&params));
    ASSERT_NE(g_pServerApp->GetPort(), 0);
  }
};

TEST_F(GameData, HostServesTheChosenMapAndJoinsItOnThePortItListensOn) {
  CLogCapture log;
  m_Menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  Click(MenuId::HOST_GAME);
  ASSERT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_HOST);
  g_pUIMgr->GetListBox(MenuId::MAP_LIST)->SelectItem(1);  // "Mayhem.fzm"
  Edit(MenuId::NAME)->SetText("Hosty");
  Edit(MenuId::PORT)->SetText("0");  // the configuration's port, a free one here
  Click(MenuId::HOST_GAME);
  ASSERT_NE(g_pServerApp, nullptr) << log.Text();
  EXPECT_STREQ(g_pServerApp->GetParams()->map, "Mayhem.fzm");
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(Connect()->GetHost(), "127.0.0.1");
  EXPECT_EQ(Connect()->GetPort(), g_pServerApp->GetPort());
  EXPECT_EQ(Connect()->GetName(), "Hosty");
  CMainLoop loop;
  ASSERT_TRUE(RunToTheGame(loop)) << log.Text();
  EXPECT_STREQ(LocalPlayer()->GetName(), "Hosty");
  EXPECT_TRUE(m_Client->m_Boxes.empty());
}

// Whatever holds the port is someone else's game: the player is told and stays where they are.
TEST_F(GameData, HostOnABusyPortSaysSoAndStaysOnTheHostScreen) {
  ASSERT_TRUE(NetStartup());
  m_Listener = NetOpenStream();
  ASSERT_TRUE(NetBind(m_Listener, stNetAddress{0, 0}));
  ASSERT_TRUE(NetListen(m_Listener, 1));
  stNetAddress taken;
  ASSERT_TRUE(NetGetLocalAddress(m_Listener, &taken));

  m_Menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  Click(MenuId::HOST_GAME);
  Edit(MenuId::PORT)->SetText(std::to_string(taken.m_Port));
  Click(MenuId::HOST_GAME);
  EXPECT_EQ(g_pServerApp, nullptr);
  ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
  EXPECT_EQ(m_Client->m_Boxes[0].first, "Error!");
  EXPECT_EQ(m_Client->m_Boxes[0].second, "Unable to load local server!");
  ASSERT_EQ(m_Client->m_App->GetMenuState(), m_Menu);
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_HOST);
  EXPECT_EQ(m_Client->m_NetLib.GetPeer(), nullptr);
  EXPECT_NE(Control(MenuId::HOST_GAME), nullptr);
}

TEST_F(Practice, StartFromTheMenuSpawnsPilotsAndDrawsTheGame) {
  CLogCapture log;
  // Our server is hosted already, so the start keeps it; the connection to it exists already,
  // so the connect state's own attempt returns at once and it carries on with ours.
  ASSERT_TRUE(m_Client->m_NetLib.Connect("127.0.0.1", g_pServerApp->GetPort()));
  CGameWorld& serverWorld = *g_pServerApp->m_pWorld;
  const int pilotsBefore = CountOfType(serverWorld, 2);

  m_Menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  Click(MenuId::PRACTICE);
  g_pUIMgr->GetComboBox(MenuId::AI_COUNT)->SetSelectedByIndex(1);  // "3"
  Click(MenuId::PRACTICE);
  EXPECT_EQ(CountOfType(serverWorld, 2), pilotsBefore + 3);
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(Connect()->GetPort(), g_pServerApp->GetPort());  // the hosted server's port
  EXPECT_EQ(Connect()->GetName(), "Player");

  CMainLoop loop;
  ASSERT_TRUE(RunToTheGame(loop)) << log.Text();
  EXPECT_GT(m_Client->m_World.GetWidth(), 0);  // the view read the arena's tiles

  CGameView& view = m_Client->m_View;
  GetDisplay().GetDevice()->Clear();
  view.UpdateCamera();
  view.DrawTiles();
  view.DrawEntities();
  view.DrawHud();
  view.DrawMinimap();
  ReadBack();
  EXPECT_NE(Pixel(300, 200) & 0xFFFFFF, 0u);  // arena floor
  EXPECT_NE(Pixel(400, 590) & 0xFFFFFF, 0u);  // the display's bar
  EXPECT_NE(Pixel(720, 440) & 0xFFFFFF, 0u);  // minimap
  EXPECT_EQ(view.GetMinimapSize(), 140);
}

}  // namespace
