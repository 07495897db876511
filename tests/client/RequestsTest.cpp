// What the client's entity requests cost on the wire: the game's own passes (CMainLoop)
// against a server played by hand on loopback, every datagram the client sends read and
// taken apart.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/MainLoop.h"
#include "client/StateMain.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"
#include "platform/Clock.h"
#include "platform/sdl/Keyboard.h"
#include "tests/client/support/ClientFixture.h"
#include "tests/net/support/HandServer.h"

namespace {

constexpr uint32_t kOwnShip = 0x10001;
using Datagram = CHandServer::Datagram;
using Datagrams = std::vector<Datagram>;
const CHandServer::stMessage kInput = CHandServer::Input();
CHandServer::stMessage Request(uint32_t id) { return CHandServer::Request(id); }

class RequestBatching : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(m_Client->m_Input->Init(), CDxInput::RESULT_OK);
    m_Client->m_App->RegisterNetMessages();
    SetFakeKeyboard(true, {});
    m_Loop = std::make_unique<CMainLoop>();
    ASSERT_TRUE(m_Client->m_NetLib.Connect("127.0.0.1", m_Server.GetPort()));
    ASSERT_TRUE(m_Server.Join([this] { m_Client->m_NetLib.Poll(); }));
    // The login answer and the own ship.
    m_Server.SendStream(CHandServer::Auth(kOwnShip));
    m_Server.SendDatagram(CHandServer::Info(kOwnShip, ET_PLAYER, true));
    Delivered(true, true);
    Pass();
    ASSERT_NE(m_Client->m_App->GetMainState(), nullptr);
    ASSERT_NE(m_Client->m_App->GetMainState()->GetLocalPlayer(), nullptr);
    Pass();
    ASSERT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
  }
  // Until the client's sockets hold what was sent, so the next pass's poll reads it.
  void Delivered(bool stream, bool datagram) {
    const stNetClient* peer = m_Client->m_NetLib.GetPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitDelivered(stream ? peer->m_Stream : NET_NO_SOCKET, datagram ? peer->m_Datagram : NET_NO_SOCKET));
  }
  // One pass of the main loop, with its network step.
  void Pass() {
    AdvanceFakeTickCount(CMainLoop::NETWORK_STEP_MS + 1);
    ASSERT_TRUE(m_Loop->RunPass());
  }

  CHandServer m_Server;
  std::unique_ptr<CMainLoop> m_Loop;
};

TEST_F(RequestBatching, TheRequestsOfAPollLeaveWithTheNextPasssInputInOneDatagram) {
  const uint32_t dying = 0x20001, first = 0x20002, second = 0x20003;
  m_Server.SendDatagram(CHandServer::Info(dying, ET_BULLET));
  Delivered(false, true);
  Pass();
  ASSERT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
  ASSERT_NE(m_Client->m_World.FindNetEntity(dying), nullptr);

  // A tick of the server: the bullet dies (stream), the frame still lists it and two new ids.
  m_Server.SendStream(CHandServer::Death(dying));
  m_Server.SendDatagram(m_Server.Frame({kOwnShip, dying, first, second}));
  Delivered(true, true);
  Pass();  // the input goes out before the poll reads the tick
  EXPECT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
  EXPECT_EQ(m_Client->m_World.FindNetEntity(dying), nullptr);
  EXPECT_NE(m_Client->m_World.FindNetEntity(first), nullptr);
  Pass();
  EXPECT_EQ(m_Server.ReadUntilInput(), (Datagrams{{Request(first), Request(second), kInput}}));

  // More requests than one datagram holds: 1024 bytes of them, then the rest with the input.
  std::vector<uint32_t> many;
  for (uint32_t i = 0; i < 200; ++i) many.push_back(0x30000 + i);
  m_Server.SendDatagram(m_Server.Frame(many));
  Delivered(false, true);
  Pass();
  EXPECT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
  Pass();
  const Datagrams pass = m_Server.ReadUntilInput();
  ASSERT_EQ(pass.size(), 2u);
  EXPECT_EQ(pass[0].size(), 1024u / 6u);
  Datagram all = pass[0];
  all.insert(all.end(), pass[1].begin(), pass[1].end());
  Datagram expected;
  for (uint32_t id : many) expected.push_back(Request(id));
  expected.push_back(kInput);
  EXPECT_EQ(all, expected);

  // Nothing is asked again before ten frame-timer steps have passed.
  m_Server.SendDatagram(m_Server.Frame({first, second}));
  Delivered(false, true);
  Pass();
  Pass();
  EXPECT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
  EXPECT_EQ(m_Server.ReadUntilInput(), (Datagrams{{kInput}}));
}

// Without the main-game state's input, a held request leaves with the next network step.
TEST_F(RequestBatching, WithoutAnInputTheNextPollSendsWhatIsHeld) {
  m_Client->m_App->SetState(nullptr);
  const uint32_t id = 0x40001;
  m_Server.SendDatagram(m_Server.Frame({id}));
  Delivered(false, true);
  Pass();
  Pass();
  Datagram one;
  ASSERT_TRUE(m_Server.ReadDatagram(&one));
  EXPECT_EQ(one, (Datagram{Request(id)}));
}

}  // namespace
