#include <gtest/gtest.h>

#include "net/NetEntityRequests.h"
#include "tests/net/support/NetSides.h"

namespace {

TEST(EntityRequests, AnIdIsDeadForOneSecondFromItsLatestDeath) {
  CNetEntityRequests deaths;
  const uint32_t t = 0xFFFFFF00u;  // the window crosses the clock's wrap
  deaths.NoteDeath(7, t);
  deaths.NoteDeath(8, t + 500);
  EXPECT_TRUE(deaths.IsRecentlyDead(7, t));
  EXPECT_FALSE(deaths.IsRecentlyDead(9, t));
  EXPECT_TRUE(deaths.IsRecentlyDead(7, t + CNetEntityRequests::DEAD_MS));
  EXPECT_FALSE(deaths.IsRecentlyDead(7, t + CNetEntityRequests::DEAD_MS + 1));
  EXPECT_TRUE(deaths.IsRecentlyDead(8, t + CNetEntityRequests::DEAD_MS + 1));
  deaths.NoteDeath(8, t + 1400);
  EXPECT_TRUE(deaths.IsRecentlyDead(8, t + 1501)) << "the later death counts";
  EXPECT_FALSE(deaths.IsRecentlyDead(8, t + 2401));
  EXPECT_EQ(deaths.GetRememberedCount(), 0u);
  deaths.NoteDeath(9, t);
  deaths.Clear();
  EXPECT_FALSE(deaths.IsRecentlyDead(9, t));
}

// A server that floods deaths costs bounded memory; the newest are the ones kept.
TEST(EntityRequests, AFloodOfDeathsIsRememberedUpToItsBound) {
  CNetEntityRequests deaths;
  const uint32_t flood = static_cast<uint32_t>(CNetEntityRequests::MAX_DEATHS) + 1000;
  for (uint32_t id = 1; id <= flood; ++id) deaths.NoteDeath(id, 5000);
  EXPECT_EQ(deaths.GetRememberedCount(), CNetEntityRequests::MAX_DEATHS);
  EXPECT_TRUE(deaths.IsRecentlyDead(flood, 5000));
  EXPECT_FALSE(deaths.IsRecentlyDead(1, 5000));
  // The same id over and over takes no more.
  for (int i = 0; i < 100000; ++i) deaths.NoteDeath(42, 5000);
  EXPECT_EQ(deaths.GetRememberedCount(), CNetEntityRequests::MAX_DEATHS);
  EXPECT_TRUE(deaths.IsRecentlyDead(42, 5000));
}

// A request asked again only after more than ten steps, and held until the next send or poll.
TEST(EntityRequests, RequestsRepeatAfterTenStepsAndWaitForTheNextSend) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  uint32_t step = 0;
  CNetEntityRequests::Ask(sides.m_Client, 0x50005, 100, step);
  EXPECT_EQ(step, 100u);
  EXPECT_FALSE(CNetEntityRequests::AskAgainWhenDue(sides.m_Client, 0x50005, 110, step));
  EXPECT_TRUE(CNetEntityRequests::AskAgainWhenDue(sides.m_Client, 0x50005, 111, step));
  EXPECT_EQ(step, 111u);
  // Across the wrap of the step count.
  step = 0xFFFFFFFEu;
  EXPECT_FALSE(CNetEntityRequests::AskAgainWhenDue(sides.m_Client, 0x50005, 8, step));
  EXPECT_TRUE(CNetEntityRequests::AskAgainWhenDue(sides.m_Client, 0x50005, 9, step));

  for (int i = 0; i < 50; ++i) sides.m_Server.Poll();
  EXPECT_EQ(sides.CountFrom(NETMSG_REQ_ENTITY, true), 0u) << "held, not sent";
  TNetClientInput<CNetMsgNone> input;
  sides.m_Client.Send(&input);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); },
                        [&] { return sides.CountFrom(NETMSG_CLIENT_INPUT, true) == 1; }));
  EXPECT_EQ(sides.CountFrom(NETMSG_REQ_ENTITY, true), 3u);
}

}  // namespace
