// A practice match started from the menu: the hosted server gets its computer pilots, the
// client reaches the running game and the view draws the arena and the heads-up display.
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

class Practice : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    UseRealTickCount();
    // The game's data with the server told to listen on a free port.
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

    g_pServerApp = new CServerApp();
    CServerApp::stParams params{};
    params.area_test = 1;
    std::snprintf(params.map, sizeof(params.map), "%s", "MyMap_0.fzm");
    ASSERT_TRUE(g_pServerApp->Load(&params));
    ASSERT_NE(g_pServerApp->GetPort(), 0);
  }
  void TearDown() override {
    delete g_pServerApp;
    g_pServerApp = nullptr;
    m_RunCwd.reset();
    Menu::TearDown();
  }
  std::unique_ptr<CWorkingDirectory> m_RunCwd;
};

TEST_F(Practice, StartFromTheMenuSpawnsPilotsAndDrawsTheGame) {
  CLogCapture log;
  m_Client->m_App->RegisterNetMessages();
  // Our server stands in for the one on the practice port: the connection to it exists
  // already, so the connect state's own attempt returns at once and it carries on with ours.
  ASSERT_TRUE(m_Client->m_NetLib.Connect("127.0.0.1", g_pServerApp->GetPort()));
  CGameWorld& serverWorld = *g_pServerApp->m_pWorld;
  const int pilotsBefore = CountOfType(serverWorld, 2);

  m_Menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  Click(MenuId::PRACTICE);
  g_pUIMgr->GetComboBox(MenuId::AI_COUNT)->SetSelectedByIndex(1);  // "3"
  Click(MenuId::PRACTICE);
  EXPECT_EQ(CountOfType(serverWorld, 2), pilotsBefore + 3);
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(Connect()->GetPort(), CStateMenu::PRACTICE_PORT);
  EXPECT_EQ(Connect()->GetName(), "Player");

  CMainLoop loop;
  auto localPlayer = [this]() -> CGameEntity* {
    CStateMain* main = m_Client->m_App->GetMainState();
    return main != nullptr ? main->GetLocalPlayer() : nullptr;
  };
  const uint32_t start = GetTickCount();
  while (localPlayer() == nullptr && GetTickCount() - start < 15000) {
    ASSERT_TRUE(loop.RunPass());
    Sleep(1);
  }
  ASSERT_NE(localPlayer(), nullptr) << log.Text();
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
