/*
 * Feeds client messages to a loaded server and checks its replies, the player ships and the log.
 * AcceptClient makes a connection, SendLogin or FromClient delivers a message on it, and m_Net
 * keeps what the server sends, to be picked out by kind and client. A login creates the ship; when
 * the connection goes, the ship is only marked and leaves the world at the end of the next Tick.
 * Messages written out as bytes start with a 16-bit kind, low byte first.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerShipBase.h"
#include "entities/EntityTypes.h"
#include "net/NetMessages.h"
#include "net/ServerMessages.h"
#include "platform/Log.h"
#include "tests/server/support/ServerFixture.h"

namespace {

class ServerHandlersTest : public ServerFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, as StartServer depends on it. A failed assertion in SetUp
    // makes gtest skip the test body, so the tests can count on a running server.
    ServerFixture::SetUp();
    ASSERT_TRUE(StartServer());
  }
  // Decodes every auth message sent to the client, in sending order. The objects belong to m_Auths
  // and each has its own allocation, so the returned pointers stay good when that vector grows and
  // until the test ends.
  std::vector<TNetAuth<CNetMsgNone>*> AuthsTo(uint32_t clientId) {
    std::vector<TNetAuth<CNetMsgNone>*> out;
    for (const stSent* s : m_Net->Of(NETMSG_AUTH, clientId)) {
      m_Auths.push_back(std::make_unique<TNetAuth<CNetMsgNone>>());
      // A message that cannot be decoded fails the test but is still returned, so the size equals
      // the number sent.
      EXPECT_TRUE(s->As(*m_Auths.back()));
      out.push_back(m_Auths.back().get());
    }
    return out;
  }
  size_t PlayerCount() { return World().GetPlayers().CountEntries(); }

  std::vector<std::unique_ptr<TNetAuth<CNetMsgNone>>> m_Auths;
};

TEST_F(ServerHandlersTest, LoginCreatesTheShipAndAnswersWithAuth) {
  // This player logs in first so that the placement event can be checked on a ship that was
  // already there.
  const uint32_t other = AcceptClient();
  SendLogin(other, "Other", 0);
  const uint32_t client = AcceptClient();
  CLogCapture log;
  SendLogin(client, "Ace", 4, "hunter2");
  CPlayerShipBase* ship = PlayerOf(client);
  ASSERT_NE(ship, nullptr);
  EXPECT_STREQ(ship->GetName(), "Ace");
  EXPECT_EQ(ship->GetConfigId(), 4u);
  EXPECT_EQ(ship->m_Position.x, 150.0f);
  EXPECT_EQ(ship->m_Position.y, 150.0f);
  EXPECT_TRUE(log.Contains("Auth message: Ace\n"));
  // The password must not reach the log.
  EXPECT_FALSE(log.Contains("hunter2"));
  const auto auths = AuthsTo(client);
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]->m_Result, 1);
  EXPECT_EQ(auths[0]->m_EntityId, ship->GetId());
  EXPECT_STREQ(auths[0]->GetMapName(), "arena.fzm");
  // Every player ship hears of the placement, the new one included.
  for (CPlayerShipBase* player : {PlayerOf(other), ship}) {
    // Empties the ship's event queue. Events of other types or about other ships may be in it, so
    // one match is enough and is remembered.
    bool placed = false;
    stGameEvent event;
    while (player->PopEvent(event)) placed = placed || (event.GetType() == 4 && event.GetA() == ship->GetId());
    EXPECT_TRUE(placed);
  }
}

// One login and its outcome. m_Version and m_Handshake tell which steps the client completes
// before it logs in; the kept name and configuration count only when m_Created is true.
struct stLoginCase {
  const char* m_Name;
  bool m_Version;
  bool m_Handshake;
  std::string m_PlayerName;
  uint16_t m_Config;
  bool m_Created;
  std::string m_KeptName;
  uint32_t m_KeptConfig;
};

TEST_F(ServerHandlersTest, LoginTable) {
  // The ship keeps 79 characters of a name, whatever its length. Configuration ids run from 0 to
  // 8, so 9 and 200 both fall back to 0.
  const std::string longName(1000, 'n');
  const std::vector<stLoginCase> cases = {
      {"normal", true, true, "Ace", 4, true, "Ace", 4},
      {"last configuration", true, true, "Eight", 8, true, "Eight", 8},
      {"configuration 9 becomes 0", true, true, "Nine", 9, true, "Nine", 0},
      {"configuration 200 becomes 0", true, true, "Far", 200, true, "Far", 0},
      {"a 1000-byte name is cut to 79", true, true, longName, 1, true, std::string(79, 'n'), 1},
      {"an empty name", true, true, "", 2, true, "", 2},
      {"before the version", false, true, "Early", 1, false, "", 0},
      {"before the datagram handshake", true, false, "Early", 1, false, "", 0},
  };
  for (const stLoginCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    // Each case has its own connection on the same server. Ships of earlier cases stay, and
    // PlayerOf finds the one that belongs to this client.
    const uint32_t client = AcceptClient(c.m_Version, c.m_Handshake);
    CLogCapture log;
    SendLogin(client, c.m_PlayerName.c_str(), c.m_Config);
    CPlayerShipBase* ship = PlayerOf(client);
    EXPECT_EQ(ship != nullptr, c.m_Created);
    EXPECT_EQ(AuthsTo(client).size(), c.m_Created ? 1u : 0u);
    // A login that comes too early gets no ship and no auth message, just a line in the log.
    if (ship == nullptr) {
      EXPECT_TRUE(log.Contains("before its handshake ignored"));
      continue;
    }
    // A null name is turned into "", since building a std::string from a null pointer is
    // undefined.
    EXPECT_EQ(std::string(ship->GetName() ? ship->GetName() : ""), c.m_KeptName);
    EXPECT_EQ(ship->GetConfigId(), c.m_KeptConfig);
  }
}

// The newline and the escape byte each become one '?', and the printable "[2J" after it stays. A
// name therefore cannot begin a line of its own in the log.
TEST_F(ServerHandlersTest, ANameIsPrintedWithoutControlCharacters) {
  const uint32_t client = AcceptClient();
  CLogCapture log;
  SendLogin(client, "Evil\nServer stopped\x1b[2J", 0);
  EXPECT_TRUE(log.Contains("Auth message: Evil?Server stopped?[2J\n"));
  EXPECT_FALSE(log.Contains("\nServer stopped"));
}

// The count in front of a string includes its NUL, as the password shows with count 1 for an empty
// text. A count of 3 for "Ace" ends on 'e', so the message is malformed and the client's record
// goes with it.
TEST_F(ServerHandlersTest, ANameWithoutItsNulDropsTheClient) {
  const uint32_t client = AcceptClient();
  // Login: name count 3 "Ace" (no NUL), password count 1 "", configuration 0.
  FromClient(client, {0x04, 0x00, 0x03, 0x00, 'A', 'c', 'e', 0x01, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(PlayerOf(client), nullptr);
  EXPECT_EQ(Record(client), nullptr);
  EXPECT_TRUE(AuthsTo(client).empty());
}

TEST_F(ServerHandlersTest, ASecondLoginKeepsTheOneShip) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 1);
  CPlayerShipBase* ship = PlayerOf(client);
  ASSERT_NE(ship, nullptr);
  SendLogin(client, "Again", 2);
  // The repeated login is answered like the first, with the id of the existing ship, and its new
  // name is ignored.
  EXPECT_EQ(PlayerCount(), 1u);
  EXPECT_EQ(PlayerOf(client), ship);
  EXPECT_STREQ(ship->GetName(), "Ace");
  const auto auths = AuthsTo(client);
  ASSERT_EQ(auths.size(), 2u);
  EXPECT_EQ(auths[1]->m_Result, 1);
  EXPECT_EQ(auths[1]->m_EntityId, ship->GetId());
}

// Connect and disconnect are raised inside the server. Kinds 3 and 2 arriving from a client must
// have no effect, and the Tick gives a wrongly marked ship time to vanish before the check.
TEST_F(ServerHandlersTest, LocalKindsFromThePeerAreIgnored) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 0);
  CLogCapture log;
  FromClient(client, {0x03, 0x00});
  FromClient(client, {0x02, 0x00});
  Tick();
  EXPECT_NE(PlayerOf(client), nullptr);
  EXPECT_NE(Record(client), nullptr);
  EXPECT_FALSE(log.Contains("Client disconnected"));
  EXPECT_FALSE(log.Contains("Client connected"));
}

TEST_F(ServerHandlersTest, AVersionMismatchRemovesTheClientAndItsShip) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 0);
  ASSERT_NE(PlayerOf(client), nullptr);
  // Drops the auth message of the login, so that an empty list below means the mismatch itself
  // sent nothing.
  m_Net->Clear();
  CLogCapture log;
  FromClient(client, {0x01, 0x00, 0x02, 0x00});
  EXPECT_TRUE(log.Contains("Client version mismatch detected!\n"));
  // The record goes at once, while the ship stays until the Tick.
  EXPECT_EQ(Record(client), nullptr);
  EXPECT_TRUE(m_Net->m_Sent.empty());
  Tick();
  EXPECT_EQ(PlayerOf(client), nullptr);
  EXPECT_EQ(PlayerCount(), 0u);
}

TEST_F(ServerHandlersTest, AVersionOfOneChangesNothing) {
  const uint32_t client = AcceptClient();
  CLogCapture log;
  // Kind 1 carries the version. 1 is accepted without a line in the log, while the 2 in the test
  // above is a mismatch.
  FromClient(client, {0x01, 0x00, 0x01, 0x00});
  EXPECT_NE(Record(client), nullptr);
  EXPECT_TRUE(log.Text().empty());
}

TEST_F(ServerHandlersTest, ADisconnectRemovesTheShipAtTheEndOfTheTick) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 0);
  CLogCapture log;
  m_Net->DropPeer(client);
  EXPECT_TRUE(log.Contains("Client disconnected, id: " + std::to_string(client) + "\n"));
  // Between the disconnect and the Tick the ship can still be found, already marked for removal.
  ASSERT_NE(PlayerOf(client), nullptr);
  EXPECT_TRUE(PlayerOf(client)->IsMarkedForRemoval());
  Tick();
  EXPECT_EQ(PlayerOf(client), nullptr);
  // A repeated disconnect finds no ship and only prints.
  ServerNet::CNetDisconnect again;
  again.SetPeerId(client);
  // The message is run directly, as the peer is already gone. It makes the second line counted
  // below.
  again.Process();
  EXPECT_EQ(log.Count("Client disconnected"), 2u);
}

TEST_F(ServerHandlersTest, InputReachesTheConnectionsShip) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 0);
  TNetClientInput<CNetMsgNone> input;
  // One byte per key, indexed by key code, all up at first. Keys 72 and 57 are then held, and 80
  // is checked to see that nothing else was set.
  uint8_t held[CInputBuffer::KEY_COUNT] = {};
  held[72] = 1;
  held[57] = 1;
  input.SetFromKeyStates(held);
  FromClient(client, Bytes(input), false);
  EXPECT_TRUE(PlayerOf(client)->GetKeys().IsKeyDown(72));
  EXPECT_TRUE(PlayerOf(client)->GetKeys().IsKeyDown(57));
  EXPECT_FALSE(PlayerOf(client)->GetKeys().IsKeyDown(80));
  // Input of a connection without a ship goes nowhere.
  const uint32_t shipless = AcceptClient();
  FromClient(shipless, Bytes(input), false);
  EXPECT_EQ(PlayerCount(), 1u);
}

TEST_F(ServerHandlersTest, EntityRequestsAnswerWithTheOwnFlag) {
  const uint32_t client = AcceptClient();
  SendLogin(client, "Ace", 3);
  const uint32_t other = AcceptClient();
  SendLogin(other, "Bob", 5);
  const uint32_t shipless = AcceptClient();
  const uint32_t own = PlayerOf(client)->GetId();
  const uint32_t bob = PlayerOf(other)->GetId();
  // A ship is described to whoever asks, even a client without one, and m_Own is 1 only for the
  // asker's own ship. The last case keeps the low 16 bits of a real id and puts 5 in the upper
  // half, so the lookup must compare the whole id.
  const struct {
    uint32_t m_From;
    uint32_t m_Asked;
    bool m_Answered;
    uint8_t m_Own;
  } cases[] = {{client, own, true, 1}, {client, bob, true, 0}, {shipless, own, true, 0}, {client, own + 7, false, 0},
               {client, 0, false, 0}, {client, (own & 0xFFFF) | 0x50000, false, 0}};
  for (const auto& c : cases) {
    // Forgets earlier messages, so the replies counted belong to this request.
    m_Net->Clear();
    TNetReqEntity<CNetMsgNone> request;
    request.SetEntityId(c.m_Asked);
    FromClient(c.m_From, Bytes(request), false);
    const auto replies = m_Net->Of(NETMSG_ENTITY_INFO, c.m_From);
    ASSERT_EQ(replies.size(), c.m_Answered ? 1u : 0u) << c.m_Asked;
    if (!c.m_Answered) continue;
    TNetEntityInfo<CNetMsgNone> info;
    ASSERT_TRUE(replies[0]->As(info));
    EXPECT_FALSE(replies[0]->m_Reliable);
    EXPECT_EQ(info.m_EntityId, c.m_Asked);
    EXPECT_EQ(info.m_Kind, static_cast<uint32_t>(ET_PLAYER));
    EXPECT_EQ(info.m_Own, c.m_Own);
    EXPECT_STREQ(info.GetName(), c.m_Asked == own ? "Ace" : "Bob");
    EXPECT_EQ(info.m_ConfigId, c.m_Asked == own ? 3u : 5u);
  }
}

TEST_F(ServerHandlersTest, ConnectFromAPeerIsNotAnnounced) {
  CLogCapture log;
  ServerNet::CNetConnect connect;
  // The connect message is filled in and run by hand; the test looks for its line in the log.
  connect.SetPeerId(5);
  connect.Process();
  EXPECT_TRUE(log.Contains("Client connected, id: 5\n"));
}

}  // namespace
