// The headless bot asks for entities as the game client does (the load benchmark relies on
// it): one request per unknown id, none for an id it saw die, all held for its input.
#include <gtest/gtest.h>

#include "entities/EntityTypes.h"
#include "platform/Clock.h"
#include "tests/net/support/HandServer.h"
#include "tests/net/support/NetTestSupport.h"
#include "tools/bot/BotClient.h"

namespace {

using Datagrams = std::vector<CHandServer::Datagram>;
constexpr uint32_t kShip = 0x10001;

TEST(BotRequests, ItAsksOnceForEachUnknownIdNoneForTheDeadAllWithItsInput) {
  SetFakeTickCount(50000);
  CHandServer server;
  CBotClient bot("bot", 0, CBotClient::stScript{});
  ASSERT_TRUE(bot.Connect("127.0.0.1", server.GetPort()));
  ASSERT_TRUE(server.Join([&] { bot.Update(GetTickCount()); }));
  server.SendStream(CHandServer::Auth(kShip));
  server.SendDatagram(CHandServer::Info(kShip, ET_PLAYER, true));
  const auto step = [&](bool stream) {
    ASSERT_TRUE(WaitDelivered(stream ? bot.GetPeer()->m_Stream : NET_NO_SOCKET, bot.GetPeer()->m_Datagram));
    AdvanceFakeTickCount(33);
    bot.Update(GetTickCount());
  };
  step(true);
  ASSERT_TRUE(bot.IsLoggedIn());
  // The login went on the stream; the first datagram is the input.
  ASSERT_EQ(server.ReadUntilInput(), (Datagrams{{CHandServer::Input()}}));

  const uint32_t dying = 0x20001, first = 0x20002, second = 0x20003;
  server.SendDatagram(CHandServer::Info(dying, ET_BULLET));
  step(false);
  ASSERT_EQ(server.ReadUntilInput(), (Datagrams{{CHandServer::Input()}}));
  server.SendStream(CHandServer::Death(dying));
  server.SendDatagram(server.Frame({kShip, dying, first, second}));
  step(true);
  EXPECT_EQ(server.ReadUntilInput(),
            (Datagrams{{CHandServer::Request(first), CHandServer::Request(second), CHandServer::Input()}}));
  // Listed again at once: no second request until ten steps (330 ms) have passed.
  for (int i = 1; i <= 11; ++i) {
    server.SendDatagram(server.Frame({kShip, first}));
    step(false);
    const Datagrams expected = i <= 10 ? Datagrams{{CHandServer::Input()}}
                                       : Datagrams{{CHandServer::Request(first), CHandServer::Input()}};
    EXPECT_EQ(server.ReadUntilInput(), expected) << i;
  }
  EXPECT_EQ(bot.GetStats().m_Requests, 3u);
  UseRealTickCount();
}

}  // namespace
