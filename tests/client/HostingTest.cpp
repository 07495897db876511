// The client hosting a game in its own process and joining it over loopback, as Host does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "client/ClientGlobals.h"
#include "client/ClientServices.h"
#include "client/KeyBindings.h"
#include "client/MainLoop.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "core/ShipConfiguration.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"
#include "platform/sdl/Keyboard.h"
#include "platform/sdl/MessageBox.h"
#include "server/ServerApp.h"
#include "tests/client/support/ClientFixture.h"

namespace {

namespace fs = std::filesystem;

// A run folder: bin/ to start from and data/ holding the game's data, with the server told to
// listen on a free port.
class CRunFolder {
 public:
  CRunFolder() {
    const char* data = std::getenv("BRAWL_DATA_DIR");
    if (data == nullptr) return;
    fs::create_directories(m_Dir.File("bin"));
    fs::create_directories(m_Dir.File("data"));
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name == "server_config.lua") continue;
      fs::create_symlink(entry.path(), m_Dir.File("data/" + name));
    }
    std::ifstream in(fs::path(data) / "server_config.lua");
    std::stringstream text;
    text << in.rdbuf();
    WriteText(m_Dir, "data/server_config.lua", text.str() + "\nserver_port = 0\n");
    m_Ok = true;
  }
  bool Ok() const { return m_Ok; }
  std::string Bin() const { return m_Dir.File("bin"); }

 private:
  CTempDir m_Dir;
  bool m_Ok = false;
};

// Runs main-loop passes until done, for at most limitMs of real time.
bool RunUntil(CMainLoop& loop, const std::function<bool()>& done, uint32_t limitMs) {
  const uint32_t start = GetTickCount();
  while (GetTickCount() - start < limitMs) {
    if (!loop.RunPass()) return false;
    if (done()) return true;
    Sleep(1);
  }
  return false;
}

TEST(Hosting, HostsAServerInProcessAndReachesTheMainGameOverLoopback) {
  UseRealTickCount();
  CRunFolder run;
  ASSERT_TRUE(run.Ok());
  CWorkingDirectory cwd(run.Bin());
  const auto weaponsBefore = CShipConfiguration::m_WeaponStats;
  const auto configsBefore = CShipConfiguration::m_ShipConfig;

  CLogCapture log;
  {
    const char* argv[] = {"client"};
    stClientServices services(1, argv);
    services.Publish();
    ASSERT_TRUE(services.Start());
    ASSERT_NE(g_pClientApp->GetMenuState(), nullptr);

    ASSERT_TRUE(g_pClientApp->StartLocalServer("MyMap_0.fzm", 0));
    ASSERT_NE(g_pServerApp, nullptr) << log.Text();
    const uint16_t port = g_pServerApp->GetPort();
    ASSERT_NE(port, 0);
    // A second start changes nothing.
    CServerApp* hosted = g_pServerApp;
    EXPECT_TRUE(g_pClientApp->StartLocalServer("Mayhem.fzm", 1));
    EXPECT_EQ(g_pServerApp, hosted);

    g_pClientApp->SetState(new CStateConnect("Tester", "", "127.0.0.1", port, 0));
    CMainLoop loop;
    auto localPlayer = [] {
      CStateMain* main = g_pClientApp->GetMainState();
      return main != nullptr ? main->GetLocalPlayer() : nullptr;
    };
    ASSERT_TRUE(RunUntil(loop, [&] { return localPlayer() != nullptr; }, 15000)) << log.Text();
    EXPECT_TRUE(CStateConnect::WasLoginSent());
    EXPECT_TRUE(log.Contains("Connected to server!\n"));
    EXPECT_EQ(services.m_AudioPlayer.GetMusicState(), CAudioPlayer::MUSIC_GAME);

    // The server moves the ship by the keys the client sends.
    CGameEntity* ship = localPlayer();
    const stPosition start = ship->m_Position;
    SetFakeKeyboard(true, {ScancodeFromDirectInputKey(72)});
    const bool moved = RunUntil(
        loop,
        [&] {
          CGameEntity* now = localPlayer();
          return now != nullptr &&
                 (now->m_Position.x != start.x || now->m_Position.y != start.y);
        },
        10000);
    UseRealKeyboard();
    EXPECT_TRUE(moved) << log.Text();

    g_pClientApp->StopLocalServer();
    EXPECT_EQ(g_pServerApp, nullptr);
  }
  // The library keeps its own copy of the tables: loading server_config.lua there leaves the
  // client's built-in values alone.
  EXPECT_EQ(std::memcmp(&weaponsBefore, &CShipConfiguration::m_WeaponStats, sizeof(weaponsBefore)), 0);
  EXPECT_EQ(std::memcmp(&configsBefore, &CShipConfiguration::m_ShipConfig, sizeof(configsBefore)), 0);
}

// The server goes away in the middle of a game: the player is told, finds the main menu, and
// nothing of the old game is left when the next one starts.
TEST(Hosting, AServerLostMidGameBringsBackACleanMenuAndTheNextGameStarts) {
  UseRealTickCount();
  CRunFolder run;
  ASSERT_TRUE(run.Ok());
  CWorkingDirectory cwd(run.Bin());
  CLogCapture log;
  std::vector<std::string> boxes;
  SetMessageBoxSink([&](const std::string&, const std::string& text, MessageBoxIcon) { boxes.push_back(text); });
  {
    const char* argv[] = {"client"};
    stClientServices services(1, argv);
    services.Publish();
    ASSERT_TRUE(services.Start());
    CMainLoop loop;
    auto localPlayer = [] {
      CStateMain* main = g_pClientApp->GetMainState();
      return main != nullptr ? main->GetLocalPlayer() : nullptr;
    };
    auto entityCount = [] {
      int n = 0;
      CEntityRegistry& registry = g_pGameWorld->GetRegistry();
      for (uint16_t b = 0; b < registry.GetBlockCount(); ++b)
        for (uint16_t slot = 0; slot < CEntityRegistry::BLOCK_SIZE; ++slot) n += registry.GetSlot(b, slot) != nullptr;
      return n;
    };
    for (int game = 0; game < 2; ++game) {
      SCOPED_TRACE(game);
      ASSERT_TRUE(g_pClientApp->StartLocalServer("MyMap_0.fzm", 0)) << log.Text();
      g_pServerApp->SpawnAI(2);
      g_pClientApp->SetState(new CStateConnect("Tester", "", "127.0.0.1", g_pServerApp->GetPort(), 0));
      ASSERT_TRUE(RunUntil(loop, [&] { return localPlayer() != nullptr && entityCount() > 1; }, 15000)) << log.Text();
      EXPECT_GT(g_pGameWorld->GetWidth(), 0);
      EXPECT_TRUE(boxes.empty());

      if (game == 0) {
        // Bytes the server cannot decode: it drops the player, who is left hosting a server.
        const uint8_t junk[] = {0xFF, 0x7F, 0x00, 0x00};
        ASSERT_NE(g_pNetLib->GetPeer(), nullptr);
        NetSend(g_pNetLib->GetPeer()->m_Stream, junk, sizeof(junk));
      } else {
        g_pClientApp->StopLocalServer();  // the server dies: its sockets close
      }
      ASSERT_TRUE(RunUntil(loop, [] { return g_pClientApp->GetMenuState() != nullptr; }, 5000)) << log.Text();
      EXPECT_EQ(boxes, std::vector<std::string>{"Disconnected from the server!"});
      EXPECT_EQ(g_pClientApp->GetMenuState()->GetScreen(), CStateMenu::SCREEN_MAIN);
      EXPECT_EQ(g_pServerApp, nullptr);
      EXPECT_EQ(g_pNetLib->GetPeer(), nullptr);
      EXPECT_EQ(entityCount(), 0);
      EXPECT_EQ(g_pGameWorld->GetWidth(), 0);
      EXPECT_EQ(services.m_View.GetScoreCount(), 0);
      boxes.clear();
    }
  }
  SetMessageBoxSink(nullptr);
}

TEST(Hosting, AServerThatFailsToLoadIsDeletedAndNothingIsHosted) {
  UseRealTickCount();
  CRunFolder run;
  ASSERT_TRUE(run.Ok());
  CWorkingDirectory cwd(run.Bin());
  CLogCapture log;
  const char* argv[] = {"client"};
  stClientServices services(1, argv);
  services.Publish();
  // Something else listens on the port: the server cannot start.
  ASSERT_TRUE(NetStartup());
  NetSocket taken = NetOpenStream();
  ASSERT_NE(taken, NET_NO_SOCKET);
  ASSERT_TRUE(NetBind(taken, stNetAddress{0, 0}));
  ASSERT_TRUE(NetListen(taken, 1));
  stNetAddress address;
  ASSERT_TRUE(NetGetLocalAddress(taken, &address));
  EXPECT_FALSE(g_pClientApp->StartLocalServer("MyMap_0.fzm", address.m_Port));
  NetClose(taken);
  EXPECT_EQ(g_pServerApp, nullptr);
  EXPECT_TRUE(log.Contains("Unable to load local server!\n"));

  std::string longName(121, 'm');
  EXPECT_FALSE(g_pClientApp->StartLocalServer(longName.c_str(), 0));
  EXPECT_EQ(g_pServerApp, nullptr);
}

}  // namespace
