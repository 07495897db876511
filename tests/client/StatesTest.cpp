/*
 * Runs the client's states against real sockets on loopback, a headless window and a fake clock.
 * The connect tests play the server with a CNetLibServer whose probe messages note what arrives in
 * g_Seen, and Pump keeps both sides going in real time while timeouts move only when a test
 * advances the clock. A failed attempt first asks for the return to the menu, and the next
 * PumpMessages carries it out. The main-state tests feed in messages and events directly, then
 * check after an Update. The last tests check how the application object owns and replaces its
 * states.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "client/ClientGlobals.h"
#include "client/KeyBindings.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"
#include "net/ClientMessages.h"
#include "net/ServerMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "platform/net/Socket.h"
#include "platform/sdl/Keyboard.h"
#include "server/net/NetLibServer.h"
#include "tests/client/support/ClientFixture.h"
#include "tests/net/support/NetSides.h"

namespace {

using namespace ClientNet;

// What the server side of these tests received.
struct stServerSeen {
  int m_Logins = 0;
  int m_Acks = 0;
  std::string m_Name;
  uint16_t m_Ship = 0;
};
// Global, because a probe made through Clone has no pointer back to the test that waits for it.
stServerSeen g_Seen;

class CLoginProbe : public TNetLogin<CLoginProbe> {
 public:
  void Process() override {
    ++g_Seen.m_Logins;
    g_Seen.m_Name = GetName();
    g_Seen.m_Ship = m_ShipConfig;
  }
};

class CVersionProbe : public TNetMsgVersion<CVersionProbe> {};

class CAckProbe : public ServerNet::CNetMsgPortAckServer {
 public:
  // Has to return the probe's own type: a clone of the base type would handle the message without
  // counting it.
  INetMessage* Clone() const override { return new CAckProbe(); }
  void Process() override {
    ++g_Seen.m_Acks;
    // The count is added to the real handling, not put in its place, so the port handshake can go
    // on.
    ServerNet::CNetMsgPortAckServer::Process();
  }
};

class ConnectState : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // g_Seen outlives a fixture; without this, a login from an earlier test would satisfy the
    // first Pump of the next.
    g_Seen = stServerSeen();
    const CAckProbe ack;
    const CLoginProbe login;
    const CVersionProbe version;
    m_Server.RegisterMessage(&version);
    m_Server.RegisterMessage(&ack);
    m_Server.RegisterMessage(&login);
    ASSERT_TRUE(m_Server.Init());
    ASSERT_TRUE(m_Server.Listen(0));
    const CNetMsgPort port;
    const CNetMsgPortAckClient clientAck;
    m_Client->m_NetLib.RegisterMessage(&port);
    m_Client->m_NetLib.RegisterMessage(&clientAck);
  }
  // Polls both sides and updates the state until done (real time, bounded; the fake clock
  // stands still).
  bool Pump(const std::function<bool()>& done, int rounds = 2000) {
    // Each round sleeps 1 ms, so the default 2000 rounds wait at least two seconds before giving
    // up. Calls with a done that stays false use this to give an unwanted message time to turn up.
    for (int i = 0; i < rounds; ++i) {
      m_Server.Poll();
      m_Client->m_NetLib.Poll();
      if (IAppState* state = m_Client->m_App->GetState()) state->Update();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  CNetLibServer m_Server;
};

TEST_F(ConnectState, LogsInOnceTheLinkIsConfirmedAndOnlyOnce) {
  m_Client->m_App->SetState(new CStateConnect("Tester", "", "127.0.0.1", m_Server.GetPort(), 5));
  ASSERT_NE(m_Client->m_NetLib.GetPeer(), nullptr);
  ASSERT_TRUE(Pump([] { return g_Seen.m_Logins > 0; }));
  EXPECT_EQ(g_Seen.m_Name, "Tester");
  EXPECT_EQ(g_Seen.m_Ship, 5);
  Pump([] { return false; }, 200);
  EXPECT_EQ(g_Seen.m_Logins, 1);
  EXPECT_EQ(m_Client->m_NetLib.Count(NETMSG_LOGIN), 1u);
  EXPECT_TRUE(CStateConnect::WasLoginSent());

  // A later connect state of the same run sends no login either.
  m_Client->m_App->SetState(new CStateConnect("Other", "", "127.0.0.1", m_Server.GetPort(), 1));
  Pump([] { return false; }, 200);
  // WasLoginSent is static, so what it reports is not tied to one state object, and the count
  // stays 1.
  EXPECT_EQ(m_Client->m_NetLib.Count(NETMSG_LOGIN), 1u);
}

TEST_F(ConnectState, RepeatsThePortAcknowledgementEveryTwoSeconds) {
  m_Client->m_App->SetState(new CStateConnect("Tester", "", "127.0.0.1", m_Server.GetPort(), 0));
  ASSERT_TRUE(Pump([] { return g_Seen.m_Logins > 0; }));
  // Taken after the login, so the acknowledgements of the handshake itself are left out.
  const int acks = g_Seen.m_Acks;
  AdvanceFakeTickCount(2000);  // not more than 2000: nothing yet
  Pump([] { return false; }, 200);
  EXPECT_EQ(g_Seen.m_Acks, acks);
  // Now 2001 ms have passed and one repeat is due. The wait then starts again, and as the clock
  // stands still, the further 200 rounds bring no second one.
  AdvanceFakeTickCount(1);
  ASSERT_TRUE(Pump([&] { return g_Seen.m_Acks > acks; }));
  Pump([] { return false; }, 200);
  EXPECT_EQ(g_Seen.m_Acks, acks + 1);
}

// Every way a connection attempt can end without a game: a message box with the reason, and
// the main menu (not the splash), from which the player can try again.
class ConnectFailure : public ConnectState {
 protected:
  void SetUp() override {
    ConnectState::SetUp();
    ASSERT_EQ(m_Client->m_Input->Init(), CDxInput::RESULT_OK);
    m_Client->m_App->RegisterNetMessages();
    m_Client->m_App->SetState(new CStateMenu());  // opens the window and the keyboard
    SetFakeKeyboard(true, {});
  }
  void TearDown() override {
    if (m_Raw != NET_NO_SOCKET) NetClose(m_Raw);
    ConnectState::TearDown();
  }
  void StartConnect(const char* host, uint16_t port) {
    m_Client->m_App->SetState(new CStateConnect("Tester", "", host, port, 0));
  }
  // After the pump that acts on the request.
  void ExpectBackAtTheMainMenu(const char* text) {
    // The flag has to be checked before PumpMessages, which acts on the request and clears it.
    EXPECT_TRUE(m_Client->m_App->IsMenuReturnPending());
    EXPECT_TRUE(m_Client->m_App->PumpMessages());
    ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
    EXPECT_EQ(m_Client->m_Boxes[0].first, "Error!");
    EXPECT_EQ(m_Client->m_Boxes[0].second, text);
    CStateMenu* menu = m_Client->m_App->GetMenuState();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetScreen(), CStateMenu::SCREEN_MAIN);
    EXPECT_EQ(m_Client->m_NetLib.GetPeer(), nullptr);
    EXPECT_FALSE(m_Client->m_App->IsMenuReturnPending());
    // Lets the helper be used more than once in a test; the next call would otherwise count two
    // boxes.
    m_Client->m_Boxes.clear();
  }
  NetSocket m_Raw = NET_NO_SOCKET;
};

TEST_F(ConnectFailure, NothingListeningOrNoSuchHostShowsTheBoxThenTheMainMenu) {
  for (const char* host : {"127.0.0.1", ""}) {
    SCOPED_TRACE(host);
    StartConnect(host, ClosedLoopbackPort());
    ExpectBackAtTheMainMenu("Unable to connect to host!");
  }
  // The player tries again, and this time a server is there: the new connection logs in.
  StartConnect("127.0.0.1", m_Server.GetPort());
  // Neither failed attempt got as far as a login, so the rule of one login per run does not hold
  // this one back.
  ASSERT_TRUE(Pump([] { return g_Seen.m_Logins > 0; }));
  EXPECT_TRUE(m_Client->m_Boxes.empty());
}

TEST_F(ConnectFailure, AConnectionDroppedWhileConnectingShowsDisconnected) {
  StartConnect("127.0.0.1", m_Server.GetPort());
  // The server has to have accepted the client, here under id 1, before there is a peer to drop.
  ASSERT_TRUE(Pump([this] { return m_Server.GetClients().Find(1) != nullptr; }));
  m_Server.DropPeer(1);
  ASSERT_TRUE(Pump([this] { return m_Client->m_App->IsMenuReturnPending(); }));
  ExpectBackAtTheMainMenu("Disconnected from the server!");
}

TEST_F(ConnectFailure, NoConfirmationWithinFifteenSecondsEndsTheAttempt) {
  // A listener that never speaks: the connection is made, the port message never comes.
  ASSERT_TRUE(NetStartup());
  m_Raw = NetOpenStream();
  ASSERT_TRUE(NetBind(m_Raw, stNetAddress{NetIpv4(127, 0, 0, 1), 0}));
  ASSERT_TRUE(NetListen(m_Raw, 1));
  stNetAddress bound;
  ASSERT_TRUE(NetGetLocalAddress(m_Raw, &bound));
  StartConnect("127.0.0.1", bound.m_Port);
  // The system completes a TCP connection for a listening socket by itself, so the client has a
  // peer though nobody accepts it.
  ASSERT_NE(m_Client->m_NetLib.GetPeer(), nullptr);
  // The limit must be passed, not just reached: at CONNECT_TIMEOUT_MS the attempt is still alive,
  // one millisecond later it ends.
  AdvanceFakeTickCount(CStateConnect::CONNECT_TIMEOUT_MS);
  EXPECT_TRUE(m_Client->m_App->PumpMessages());
  EXPECT_NE(m_Client->m_App->GetConnectState(), nullptr);
  EXPECT_FALSE(m_Client->m_App->IsMenuReturnPending());
  AdvanceFakeTickCount(1);
  // Update is called directly and not through PumpMessages, so that the helper still finds the
  // request pending.
  m_Client->m_App->GetState()->Update();
  ExpectBackAtTheMainMenu("Unable to connect to host!");
}

// A server that swallows the connection attempt: the passes go on (the window is drawn, Esc
// is read) while the connection is on its way, and the attempt ends after fifteen seconds.
TEST_F(ConnectFailure, AServerThatNeverAnswersKeepsThePassesGoingUntilTheAttemptEnds) {
  stFullListener silent;
  ASSERT_TRUE(silent.m_Full);
  StartConnect("127.0.0.1", silent.m_Port);
  ASSERT_TRUE(m_Client->m_NetLib.IsConnecting());
  // waited runs from 0 to 14000 in steps of 1000 and the clock moves after the checks, so the loop
  // leaves it at exactly fifteen seconds.
  for (uint32_t waited = 0; waited < CStateConnect::CONNECT_TIMEOUT_MS; waited += 1000) {
    EXPECT_TRUE(m_Client->m_App->PumpMessages());
    m_Client->m_NetLib.Poll();
    ASSERT_NE(m_Client->m_App->GetConnectState(), nullptr) << waited;
    EXPECT_TRUE(m_Client->m_NetLib.IsConnecting());
    EXPECT_FALSE(m_Client->m_App->IsMenuReturnPending());
    AdvanceFakeTickCount(1000);
  }
  EXPECT_TRUE(m_Client->m_App->PumpMessages());  // exactly fifteen seconds: still waiting
  EXPECT_NE(m_Client->m_App->GetConnectState(), nullptr);
  AdvanceFakeTickCount(1);
  m_Client->m_App->GetState()->Update();
  EXPECT_FALSE(m_Client->m_NetLib.IsConnecting());
  ExpectBackAtTheMainMenu("Unable to connect to host!");
  // The attempt is gone for good: nothing connects behind the menu.
  silent.MakeRoom();
  // The listener can now take a connection, so an attempt left open would have a chance to show up
  // as a peer.
  for (int i = 0; i < 50; ++i) m_Client->m_NetLib.Poll();
  EXPECT_EQ(m_Client->m_NetLib.GetPeer(), nullptr);
}

TEST_F(ConnectFailure, EscEndsTheProgramWhileTheConnectionIsOnItsWay) {
  stFullListener silent;
  ASSERT_TRUE(silent.m_Full);
  StartConnect("127.0.0.1", silent.m_Port);
  ASSERT_TRUE(m_Client->m_NetLib.IsConnecting());
  SetFakeKeyboard(true, {ScancodeFromDirectInputKey(KEY_ESCAPE)});
  m_Client->m_App->GetState()->Update();
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  EXPECT_FALSE(m_Client->m_App->PumpMessages());
}

// The refusal comes in a later pass (the system's retry of the swallowed attempt).
TEST_F(ConnectFailure, ARefusalWhileTheConnectionIsOnItsWayShowsTheBoxThenTheMainMenu) {
  stFullListener closing;
  ASSERT_TRUE(closing.m_Full);
  StartConnect("127.0.0.1", closing.m_Port);
  ASSERT_TRUE(m_Client->m_NetLib.IsConnecting());
  closing.Close();
  // The system's retry runs on real time, which the fake clock cannot hurry, so this waits up to
  // 4000 rounds instead of 2000.
  ASSERT_TRUE(Pump([this] { return m_Client->m_App->IsMenuReturnPending(); }, 4000));
  ExpectBackAtTheMainMenu("Unable to connect to host!");
}

TEST_F(ConnectFailure, EscEndsTheProgramWhileConnecting) {
  StartConnect("127.0.0.1", m_Server.GetPort());
  m_Client->m_App->GetState()->Update();
  EXPECT_FALSE(GetDisplay().IsQuitPending());
  SetFakeKeyboard(true, {ScancodeFromDirectInputKey(KEY_ESCAPE)});
  m_Client->m_App->GetState()->Update();
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  EXPECT_FALSE(m_Client->m_App->PumpMessages());
}

// The main-game state with its window and keyboard (headless).
class MainState : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(m_Client->m_Input->Init(), CDxInput::RESULT_OK);
    // The login answer is processed by hand, with no server: it is what puts the application into
    // the main state with its window and keyboard. Input Init has to come before it.
    CNetAuth auth;
    auth.Set(1, 1, "MyMap_0.fzm");
    auth.Process();
    m_Main = m_Client->m_App->GetMainState();
    ASSERT_NE(m_Main, nullptr);
    ASSERT_TRUE(m_Client->m_Input->HasKeyboard());
    SetFakeKeyboard(true, {});
  }
  // Fills in an entity message and processes it on the spot, as if it had come over the wire;
  // without a name the player stays nameless.
  CGameEntity* Spawn(uint32_t netId, uint32_t kind, bool own, const char* name = nullptr) {
    CNetEntityInfo info;
    info.m_EntityId = netId;
    info.m_Kind = kind;
    info.m_Own = own ? 1 : 0;
    if (name) info.SetName(name);
    info.Process();
    return m_Client->m_World.FindNetEntity(netId);
  }
  // The tests use type 1 to raise a shield, 2 for damage with an int32_t amount (negative heals),
  // 3 for death and 4 for placement. A null amount sends the event without data.
  void Event(uint16_t type, uint32_t netId, const int32_t* amount = nullptr) {
    stGameEvent e(type, netId, 1);
    if (amount) e.SetData(amount, sizeof(*amount));
    m_Client->m_EventDispatcher.Dispatch(e);
  }
  static void Hold(std::vector<uint8_t> keys) {
    std::vector<int> scancodes;
    for (uint8_t k : keys) scancodes.push_back(ScancodeFromDirectInputKey(k));
    SetFakeKeyboard(true, scancodes);
  }
  CStateMain* m_Main = nullptr;
};

TEST_F(MainState, HoldingTabAsksForTheScoresAtOnceThenEverySecond) {
  Hold({KEY_TAB});
  // The 36 updates see times 0 to 3500. The first asks at once and three more requests follow; the
  // count is 4 whether a repeat is due at 1000 ms or only after it (0, 1100, 2200, 3300).
  for (int t = 0; t <= 3500; t += 100) {
    m_Main->Update();
    AdvanceFakeTickCount(100);
  }
  EXPECT_EQ(m_Client->m_NetLib.Count(NETMSG_SCORE_INFO), 4u);
  EXPECT_TRUE(m_Client->m_View.IsScoreBoardShown());
  Hold({});
  m_Main->Update();
  EXPECT_FALSE(m_Client->m_View.IsScoreBoardShown());
}

TEST_F(MainState, TheScoreBoardStaysDuringThePause) {
  m_Main->SetRoundState(1);
  Hold({KEY_TAB});
  m_Main->Update();
  Hold({});
  m_Main->Update();
  EXPECT_TRUE(m_Client->m_View.IsScoreBoardShown());
}

TEST_F(MainState, EscEndsTheProgram) {
  m_Main->Update();
  EXPECT_FALSE(GetDisplay().IsQuitPending());
  Hold({KEY_ESCAPE});
  m_Main->Update();
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  EXPECT_FALSE(m_Client->m_App->PumpMessages());
}

TEST_F(MainState, DamageToTheLocalPlayerShakesTheView) {
  CGameEntity* local = Spawn(0x100, ET_PLAYER, true);
  CGameEntity* other = Spawn(0x200, ET_PLAYER, false);
  ASSERT_EQ(m_Main->GetLocalPlayer(), local);
  const int32_t hit = 25;
  Event(2, 0x200, &hit);
  m_Main->Update();
  EXPECT_EQ(m_Client->m_View.GetShakeFrames(), 0);
  EXPECT_STREQ(other->GetAnimationName(), "Shield");
  Event(2, 0x100, &hit);
  m_Main->Update();
  EXPECT_EQ(m_Client->m_View.GetShakeMagnitude(), 2);
  EXPECT_EQ(m_Client->m_View.GetShakeFrames(), 10);
  const int32_t heal = -5;
  Event(2, 0x100, &heal);
  m_Main->Update();
  EXPECT_EQ(m_Client->m_View.GetShakeMagnitude(), 0);
  // One entry is added per event and duplicates are kept: 0x100 is listed twice, once for the hit
  // and once for the heal.
  EXPECT_EQ(m_Main->GetShieldedEntities(), (std::list<uint32_t>{0x200, 0x100, 0x100}));
}

TEST_F(MainState, EventsWithoutTheirEntityOrDataAreSkipped) {
  CGameEntity* ship = Spawn(0x100, ET_PLAYER, true);
  Event(2, 0x100);  // damage without data
  Event(1, 0x999);  // unknown entity
  // Two bytes are too few for the int32_t amount, so the event has to be dropped before the amount
  // is read.
  stGameEvent shortBlock(2, 0x100, 1);
  const uint8_t two[2] = {1, 2};
  shortBlock.SetData(two, 2);
  m_Client->m_EventDispatcher.Dispatch(shortBlock);
  m_Main->Update();
  EXPECT_STREQ(ship->GetAnimationName(), "Normal");
  EXPECT_TRUE(m_Main->GetShieldedEntities().empty());
  EXPECT_EQ(m_Client->m_View.GetShakeFrames(), 0);
}

TEST_F(MainState, DeathExplodesAndEmptiesTheShieldListPlacementRestores) {
  CGameEntity* a = Spawn(0x100, ET_PLAYER, true);
  CGameEntity* b = Spawn(0x200, ET_AISHIP, false);
  Event(1, 0x100);
  Event(1, 0x200);
  m_Main->Update();
  EXPECT_EQ(m_Main->GetShieldedEntities().size(), 2u);

  Event(3, 0x100);
  // Dispatched before the same update as the death, so the order counts: the death empties the
  // list of both ships, then this event adds nothing.
  Event(1, 0x100);  // an exploding ship shows no shield
  m_Main->Update();
  EXPECT_STREQ(a->GetSetName(), "Explosion");
  EXPECT_STREQ(a->GetAnimationName(), "Realistic");
  EXPECT_TRUE(m_Main->GetShieldedEntities().empty());
  EXPECT_STREQ(b->GetAnimationName(), "Shield");  // keeps it until its next event

  Event(4, 0x100);
  m_Main->Update();
  EXPECT_STREQ(a->GetSetName(), a->GetShipTypeName());
  EXPECT_STREQ(a->GetAnimationName(), "Normal");
}

TEST_F(MainState, ScoreLinesAreSignedSortedAndTheLocalPlayerIsYellow) {
  Spawn(0x100, ET_PLAYER, true, "Me");
  Spawn(0x200, ET_PLAYER, false, "You");
  Spawn(0x300, ET_PLAYER, false);  // no name: a blank line
  // The scores are 16-bit and read as signed, so 0xFFFF becomes -1. 0x999 has no entity and is
  // left out.
  stNetScoreEntry entries[4] = {{0x100, 0xFFFF}, {0x200, 3}, {0x300, 9}, {0x999, 50}};
  CLogCapture log;
  m_Main->SetScores(entries, 4);
  // The ids keep the order of arrival, while the lines below are sorted by key from high to low:
  // 3, 0, -1.
  EXPECT_EQ(m_Main->GetScoreIds(), (std::vector<uint32_t>{0x100, 0x200, 0x300}));
  ASSERT_EQ(m_Client->m_View.GetScoreCount(), 3);
  const stTextItem* lines = m_Client->m_View.GetScores();
  EXPECT_EQ(lines[0].m_Text, "You : 3");
  EXPECT_EQ(lines[0].m_Colour, CStateMain::PLAYER_COLOUR);
  EXPECT_EQ(lines[1].m_Text, "");  // the player without a name: a blank line, key 0
  EXPECT_EQ(lines[1].m_Key, 0);
  EXPECT_EQ(lines[2].m_Text, "Me : -1");
  EXPECT_EQ(lines[2].m_Key, -1);
  EXPECT_EQ(lines[2].m_Colour, CStateMain::LOCAL_PLAYER_COLOUR);
  EXPECT_TRUE(log.Contains("Set score text:\n"));
}

TEST_F(MainState, TheWorldsNetworkUpdateSendsTheKeysAndEndsSilentEntities) {
  Spawn(0x100, ET_PLAYER, true);
  Spawn(0x200, ET_BULLET, false);
  Hold({57});
  m_Main->Update();
  EXPECT_EQ(m_Client->m_NetLib.Count(NETMSG_CLIENT_INPUT), 1u);
  m_Main->Update();
  EXPECT_EQ(m_Client->m_NetLib.Count(NETMSG_CLIENT_INPUT), 2u);
  // The bullet has had no news for 1001 ms, and the next update removes it.
  AdvanceFakeTickCount(1001);
  m_Main->Update();
  EXPECT_EQ(m_Client->m_World.FindNetEntity(0x200), nullptr);
}

// A state that records what the application object does with it.
struct stProbeLog {
  std::vector<std::string> m_Calls;
};
class CProbeState : public IAppState {
 public:
  CProbeState(uint32_t type, const char* name, stProbeLog& log) : IAppState(type), m_Name(name), m_Log(log) {}
  ~CProbeState() override { m_Log.m_Calls.push_back(m_Name + " deleted"); }
  void Enter() override { m_Log.m_Calls.push_back(m_Name + " enter"); }
  void Exit(uint32_t next) override { m_Log.m_Calls.push_back(m_Name + " exit " + std::to_string(next)); }
  void Update() override { m_Log.m_Calls.push_back(m_Name + " update"); }

 private:
  std::string m_Name;
  // A reference, used as late as the destructor, so the log has to outlive the state.
  stProbeLog& m_Log;
};

TEST_F(ClientTest, SetStateExitsAndDeletesTheOldStateBeforeEnteringTheNew) {
  stProbeLog log;
  CClientApp& app = *m_Client->m_App;
  app.SetState(new CProbeState(IAppState::TYPE_MENU, "a", log));
  app.SetState(new CProbeState(IAppState::TYPE_MENU, "b", log));
  // The 4 is the type of the state that comes next, here TYPE_MENU, which Exit is given. The
  // application owns its states and deletes the old one itself.
  EXPECT_EQ(log.m_Calls, (std::vector<std::string>{"a enter", "a exit 4", "a deleted", "b enter"}));
  EXPECT_EQ(app.GetMenuState(), nullptr);  // of the menu's type, but no menu
  EXPECT_EQ(app.GetMainState(), nullptr);
  EXPECT_EQ(app.GetConnectState(), nullptr);
  EXPECT_TRUE(app.PumpMessages());
  EXPECT_EQ(log.m_Calls.back(), "b update");
  app.SetState(new CProbeState(IAppState::TYPE_RENDER_TEST, "t", log));
  EXPECT_EQ(app.GetMenuState(), nullptr);
  EXPECT_EQ(app.GetMainState(), nullptr);
  EXPECT_EQ(app.GetConnectState(), nullptr);
  app.SetState(nullptr);  // before the log goes
  EXPECT_EQ(log.m_Calls.back(), "t deleted");
}

TEST_F(ClientTest, QuitEndsThePumpBeforeTheStateIsUpdated) {
  stProbeLog log;
  m_Client->m_App->SetState(new CProbeState(IAppState::TYPE_MENU, "a", log));
  GetDisplay().PostQuit(-1);
  EXPECT_FALSE(m_Client->m_App->PumpMessages());
  EXPECT_EQ(log.m_Calls.back(), "a enter");
  // Deletes the probe while the log is still there to be written to.
  m_Client->m_App->SetState(nullptr);
}

}  // namespace
