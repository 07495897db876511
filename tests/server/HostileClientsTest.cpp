// Strangers against a running server, on the fake clock and real loopback sockets: whatever one
// of them sends, a player keeps joining and receiving a frame every tick, what the stranger
// sends waits or is ignored in bounded time, and the log grows by a line or two, not by one
// per message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PlayerShipBase.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/server/support/RawClient.h"
#include "tests/server/support/ServerFixture.h"
#include "tools/bot/BotClient.h"

namespace {

constexpr int TICKS_PER_SECOND = 30;

// How far a raw client has come.
enum class eStage { Connected, Versioned, DatagramOpen, Handshaken, LoggedIn };

class HostileFixture : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    ASSERT_TRUE(StartServer());
    // What the server sends goes out for real: the raw clients and the bot read it.
    m_Net->m_Forward = true;
  }
  void TearDown() override {
    m_Bot.reset();
    m_Raw.clear();
    ServerFixture::TearDown();
  }

  // One tick, then every client reads what it got.
  void Step() {
    for (auto& raw : m_Raw) raw->Pump();
    Tick();
    if (m_Bot) m_Bot->Update(GetTickCount());
    for (auto& raw : m_Raw) raw->DrainDatagrams();
    m_Net->Clear();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }

  // A well-behaved player: joins and is logged in within a second.
  void JoinBot() {
    m_Bot = std::make_unique<CBotClient>("player", 1, CBotClient::stScript{});
    ASSERT_TRUE(m_Bot->Connect("127.0.0.1", m_App->GetPort()));
    for (int i = 0; i < TICKS_PER_SECOND && !m_Bot->IsLoggedIn(); ++i) Step();
    ASSERT_TRUE(m_Bot->IsLoggedIn());
  }
  uint64_t BotFrames() const { return m_Bot->GetStats().m_Count[NETMSG_SERVER_FRAME]; }

  // A raw client from 127.0.0.<host>, taken as far as the stage.
  CRawClient& AddRaw(uint8_t host, eStage stage) {
    m_Raw.push_back(std::make_unique<CRawClient>(m_App->GetPort(), host));
    CRawClient& raw = *m_Raw.back();
    Step();
    EXPECT_TRUE(raw.ReadPort());
    if (stage >= eStage::Versioned) raw.SendVersion();
    if (stage >= eStage::DatagramOpen) raw.OpenDatagram();
    if (stage >= eStage::Handshaken) raw.SendAck();
    Step();
    if (stage >= eStage::Handshaken) {
      EXPECT_EQ(raw.ReadStream(), (std::vector<uint8_t>{0x0C, 0x00}));
    }
    if (stage >= eStage::LoggedIn) {
      raw.SendLogin("raw");
      Step();
      raw.ReadStream();
    }
    return raw;
  }
  // The client id the server gave the last accepted connection.
  uint32_t LastId() const { return m_Net->GetClients().GetNextId() - 1; }

  std::unique_ptr<CBotClient> m_Bot;
  std::vector<std::unique_ptr<CRawClient>> m_Raw;
};

struct stFlood {
  const char* m_Name;
  eStage m_Stage;
  bool m_Stream;
  std::vector<uint8_t> m_Message;
  // The one line the flood may print (empty: none at all).
  const char* m_Line;
};

void PrintTo(const stFlood& flood, std::ostream* out) { *out << flood.m_Name; }

std::vector<uint8_t> LoginBytes(const char* name) {
  TNetLogin<CNetMsgNone> login;
  login.Set(name, "", 0);
  return WireOf(login);
}

std::vector<uint8_t> RequestBytes(uint32_t id) {
  TNetReqEntity<CNetMsgNone> request;
  request.SetEntityId(id);
  return WireOf(request);
}

const stFlood FLOODS[] = {
    {"ConnectOnTheStream", eStage::Versioned, true, {0x02, 0x00}, "Ignored local message id 2 from peer"},
    {"DisconnectOnTheStream", eStage::LoggedIn, true, {0x03, 0x00}, "Ignored local message id 3 from peer"},
    {"ConnectByDatagram", eStage::Handshaken, false, {0x02, 0x00}, "Ignored local message id 2 from peer"},
    {"RepeatedLogin", eStage::LoggedIn, true, LoginBytes("again"), "Repeated login of client"},
    {"LoginBeforeTheHandshake", eStage::Versioned, true, LoginBytes("early"), "before its handshake ignored"},
    {"LoginBeforeTheVersion", eStage::Connected, true, LoginBytes("early"), "before its handshake ignored"},
    {"AcknowledgementOnTheStream", eStage::Versioned, true, {0x0C, 0x00}, "not a datagram"},
    {"RepeatedDatagramAcknowledgement", eStage::Handshaken, false, {0x0C, 0x00}, ""},
    {"EntityRequestBeforeTheHandshake", eStage::Versioned, true, RequestBytes(0x10000), ""},
    {"InputBeforeTheHandshake", eStage::DatagramOpen, false, WireOf(TNetClientInput<CNetMsgNone>()),
     "before its handshake!"},
    {"UnknownIdByDatagram", eStage::Handshaken, false, {0x63, 0x00}, "Unkown message id: 99"},
    {"CorruptDatagram", eStage::Handshaken, false, {0x04, 0x00, 0x02, 0x00, 'h', 'i', 0x01, 0x00, 0x00, 0x00, 0x00},
     "Corrupted packet found!"},
    {"OversizedDatagram", eStage::Handshaken, false, std::vector<uint8_t>(1100, 0x09), "Oversized datagram"},
};

class HostileFlood : public HostileFixture, public ::testing::WithParamInterface<stFlood> {};

TEST_P(HostileFlood, CostsAPlayerNothingAndTheLogALine) {
  const stFlood& flood = GetParam();
  JoinBot();
  CRawClient& attacker = AddRaw(2, flood.m_Stage);
  const uint32_t attackerId = LastId();
  // Four times the budget per tick: most of it waits, and none of it is worth a line.
  const size_t perTick = 4 * CNetLibServer::DEFAULT_MESSAGE_BUDGET;
  const int seconds = 3;
  std::vector<uint64_t> framesPerSecond;
  std::vector<uint8_t> echoes;
  CLogCapture log;
  for (int s = 0; s < seconds; ++s) {
    const uint64_t before = BotFrames();
    for (int t = 0; t < TICKS_PER_SECOND; ++t) {
      if (flood.m_Stream) {
        // Only as much as the socket takes: the rest would wait in the attacker's own queue.
        if (attacker.Queued() < 64 * 1024)
          for (size_t i = 0; i < perTick; ++i) attacker.SendStream(flood.m_Message);
      } else {
        attacker.SendDatagrams(flood.m_Message, perTick);
      }
      Step();
      const std::vector<uint8_t> got = attacker.ReadStream();
      echoes.insert(echoes.end(), got.begin(), got.end());
    }
    framesPerSecond.push_back(BotFrames() - before);
  }
  for (int s = 0; s < seconds; ++s) EXPECT_EQ(framesPerSecond[s], static_cast<uint64_t>(TICKS_PER_SECOND)) << s;
  EXPECT_TRUE(m_Bot->IsConnected());
  EXPECT_LE(log.Count("\n"), 1u) << log.Text();
  if (flood.m_Line[0] != '\0') {
    EXPECT_EQ(log.Count(flood.m_Line), 1u) << log.Text();
  }
  EXPECT_FALSE(log.Contains("Undefined")) << "nothing answered on an unconnected datagram socket";
  // Nothing comes back, except the auth a repeated login is told again.
  if (flood.m_Stage != eStage::LoggedIn) {
    EXPECT_TRUE(echoes.empty()) << echoes.size() << " bytes";
  }
  // Under the limits a stranger stays connected; its violations were counted.
  ASSERT_NE(Record(attackerId), nullptr);
  const uint64_t counted = [&] {
    uint64_t n = 0;
    for (size_t k = 0; k < static_cast<size_t>(eNetViolation::COUNT); ++k)
      n += Record(attackerId)->m_Violations.Count(static_cast<eNetViolation>(k));
    return n;
  }();
  // A datagram ends at its first violation, so datagram floods count one per datagram.
  if (flood.m_Line[0] != '\0') {
    EXPECT_GE(counted, static_cast<uint64_t>(seconds * TICKS_PER_SECOND));
  }
  // When it goes, one line gives the count.
  log.Clear();
  m_Net->DropPeer(attackerId);
  if (counted > 1) {
    EXPECT_EQ(log.Count("Peer " + std::to_string(attackerId) + ": " + std::to_string(counted - 1) +
                        " more protocol violations ignored\n"),
              1u)
        << log.Text();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileFlood, ::testing::ValuesIn(FLOODS),
                         [](const ::testing::TestParamInfo<stFlood>& info) { return std::string(info.param.m_Name); });

TEST_F(HostileFixture, AClientThatStaysOverItsBudgetIsDroppedWithOneLine) {
  JoinBot();
  CRawClient& attacker = AddRaw(2, eStage::LoggedIn);
  const uint32_t attackerId = LastId();
  CLogCapture log;
  int ticks = 0;
  for (; ticks < 10 * TICKS_PER_SECOND && Record(attackerId) != nullptr; ++ticks) {
    attacker.SendDatagrams({0x02, 0x00}, 2 * CNetLibServer::DEFAULT_MESSAGE_BUDGET);
    Step();
  }
  EXPECT_EQ(Record(attackerId), nullptr);
  EXPECT_EQ(ticks, static_cast<int>(CNetLibServer::DEFAULT_EXHAUSTED_LIMIT) + 1);
  EXPECT_EQ(log.Count("sends more than 256 messages per tick, dropping it!\n"), 1u);
  // Dropped like any leaving player: its ship goes too.
  EXPECT_EQ(log.Count("Client disconnected, id: " + std::to_string(attackerId)), 1u);
  Step();
  EXPECT_EQ(PlayerOf(attackerId), nullptr);
  EXPECT_TRUE(m_Bot->IsConnected());
}

// The input message whose key set stands for number n: its bits on keys no action uses.
std::vector<uint8_t> NumberedInput(uint32_t n) {
  uint8_t held[CInputBuffer::KEY_COUNT] = {};
  for (uint32_t bit = 0; bit < 12; ++bit) held[100 + bit] = (n >> bit) & 1;
  TNetClientInput<CNetMsgNone> input;
  input.SetFromKeyStates(held);
  return WireOf(input);
}

uint32_t NumberOf(const CInputBuffer& keys) {
  uint32_t n = 0;
  for (uint32_t bit = 0; bit < 12; ++bit) n |= keys.IsKeyDown(100 + bit) ? 1u << bit : 0;
  return n;
}

TEST_F(HostileFixture, InputOverTheBudgetIsAppliedInOrderOnLaterTicks) {
  CRawClient& client = AddRaw(2, eStage::LoggedIn);
  const uint32_t id = LastId();
  ASSERT_NE(PlayerOf(id), nullptr);
  // 600 inputs, 30 to a datagram, all waiting before one tick: 256 are taken per tick, in order.
  const uint32_t total = 600;
  std::vector<uint8_t> datagram;
  for (uint32_t n = 1; n <= total; ++n) {
    const auto bytes = NumberedInput(n);
    datagram.insert(datagram.end(), bytes.begin(), bytes.end());
    if (n % 30 == 0) {
      client.SendDatagram(datagram);
      datagram.clear();
    }
  }
  const uint32_t budget = CNetLibServer::DEFAULT_MESSAGE_BUDGET;
  for (uint32_t expected : {budget, 2 * budget, total, total}) {
    Step();
    ASSERT_NE(PlayerOf(id), nullptr);
    EXPECT_EQ(NumberOf(PlayerOf(id)->GetKeys()), expected);
  }
  EXPECT_TRUE(Record(id)->m_HeldDatagrams.empty());
}

TEST_F(HostileFixture, AFastSenderBuildsNoBacklog) {
  // 2000 inputs a second, each its own datagram: every tick applies the last one sent.
  CRawClient& client = AddRaw(2, eStage::LoggedIn);
  const uint32_t id = LastId();
  const uint32_t perTick = 2000 / TICKS_PER_SECOND + 1;
  uint32_t sent = 0;
  for (int t = 0; t < 3 * TICKS_PER_SECOND; ++t) {
    for (uint32_t i = 0; i < perTick; ++i) client.SendDatagram(NumberedInput(++sent % 4096));
    Step();
    ASSERT_NE(PlayerOf(id), nullptr);
    ASSERT_EQ(NumberOf(PlayerOf(id)->GetKeys()), sent % 4096) << "tick " << t;
  }
}

TEST_F(HostileFixture, UnfinishedConnectionsAreDroppedAtTheDeadline) {
  struct stCase {
    const char* m_Name;
    eStage m_Stage;
    bool m_Dropped;
  };
  const stCase cases[] = {
      {"idle", eStage::Connected, true},           {"version only", eStage::Versioned, true},
      {"datagram open", eStage::DatagramOpen, true}, {"handshake without login", eStage::Handshaken, true},
      {"logged in", eStage::LoggedIn, false},
  };
  std::vector<uint32_t> ids;
  std::vector<uint32_t> acceptedAt;
  for (const stCase& c : cases) {
    AddRaw(static_cast<uint8_t>(10 + ids.size()), c.m_Stage);
    ids.push_back(LastId());
    acceptedAt.push_back(Record(ids.back())->m_AcceptedAt);
  }
  // A client that keeps trying to log in early is no less unfinished.
  CRawClient& eager = AddRaw(20, eStage::Versioned);
  const uint32_t eagerId = LastId();
  const uint32_t eagerAt = Record(eagerId)->m_AcceptedAt;
  CLogCapture log;
  const uint32_t deadline = CServerApp::DEFAULT_LOGIN_DEADLINE_MS;
  // Each goes in the first tick that finds it older than the deadline, not before.
  while (GetTickCount() - eagerAt <= deadline + STEP) {
    eager.SendLogin("early");
    Step();
    const uint32_t now = GetTickCount();
    for (size_t i = 0; i < ids.size(); ++i)
      ASSERT_EQ(Record(ids[i]) == nullptr, cases[i].m_Dropped && now - acceptedAt[i] > deadline)
          << cases[i].m_Name << " at " << now - acceptedAt[i] << " ms";
    ASSERT_EQ(Record(eagerId) == nullptr, now - eagerAt > deadline) << now - eagerAt;
  }
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(log.Count("Client " + std::to_string(ids[i]) + " did not log in within 10000 ms, dropped!\n"),
              cases[i].m_Dropped ? 1u : 0u)
        << cases[i].m_Name;
  EXPECT_EQ(log.Count("did not log in"), ids.size());
  EXPECT_EQ(log.Count("before its handshake ignored"), 1u);
  // The player plays on: long after the deadline it is still there.
  Steps(2 * TICKS_PER_SECOND);
  EXPECT_NE(Record(ids.back()), nullptr);
  EXPECT_NE(PlayerOf(ids.back()), nullptr);
}

TEST_F(HostileFixture, OneAddressHoldsAtMostItsShareOfTheConnections) {
  const uint32_t cap = CServerApp::DEFAULT_CONNECTIONS_PER_ADDRESS;
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < cap; ++i) {
    AddRaw(2, eStage::Versioned);
    ids.push_back(LastId());
  }
  CLogCapture log;
  m_Raw.push_back(std::make_unique<CRawClient>(m_App->GetPort(), 2));
  Step();
  EXPECT_FALSE(m_Raw.back()->ReadPort()) << "refused: closed without a port message";
  EXPECT_EQ(log.Count("Connection limit of 8 per address reached, connection from 127.0.0.2 refused!\n"), 1u);
  EXPECT_EQ(m_Net->GetClients().GetClientCount(), cap);
  // Another address, and a player, still get in.
  AddRaw(3, eStage::Versioned);
  EXPECT_EQ(m_Net->GetClients().GetClientCount(), cap + 1);
  JoinBot();
  // A slot of the address that is given back can be taken again.
  m_Raw.front()->Close();
  Step();
  EXPECT_EQ(Record(ids.front()), nullptr);
  AddRaw(2, eStage::Versioned);
  EXPECT_NE(Record(LastId()), nullptr);
}

TEST_F(HostileFixture, ServerConfigSetsTheLimits) {
  struct stCase {
    const char* m_Lines;
    uint32_t m_Deadline;
    uint32_t m_PerAddress;
    bool m_Complaint;
  };
  const stCase cases[] = {
      {"", CServerApp::DEFAULT_LOGIN_DEADLINE_MS, CServerApp::DEFAULT_CONNECTIONS_PER_ADDRESS, false},
      {"server_login_deadline = 2.5\nserver_connections_per_address = 3\n", 2500, 3, false},
      {"server_login_deadline = 0\nserver_connections_per_address = 0\n", 0, 0, false},
      {"server_login_deadline = -1\n", CServerApp::DEFAULT_LOGIN_DEADLINE_MS, CServerApp::DEFAULT_CONNECTIONS_PER_ADDRESS,
       true},
      {"server_connections_per_address = 'many'\n", CServerApp::DEFAULT_LOGIN_DEADLINE_MS,
       CServerApp::DEFAULT_CONNECTIONS_PER_ADDRESS, true},
      {"server_login_deadline = 0/0\n", CServerApp::DEFAULT_LOGIN_DEADLINE_MS, CServerApp::DEFAULT_CONNECTIONS_PER_ADDRESS,
       true},
  };
  for (const stCase& c : cases) {
    SCOPED_TRACE(c.m_Lines);
    m_App.reset();
    m_Dir->WriteData("server_config.lua", DefaultServerConfig() + c.m_Lines);
    CLogCapture log;
    ASSERT_TRUE(StartServer());
    EXPECT_EQ(m_Net->GetLoginDeadline(), c.m_Deadline);
    EXPECT_EQ(m_Net->GetConnectionsPerAddress(), c.m_PerAddress);
    EXPECT_EQ(log.Contains("is not a number from 0 to"), c.m_Complaint) << log.Text();
  }
}

}  // namespace
