#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "entities/EntityPlayer.h"
#include "entities/ServerSide.h"
#include "net/NetMessages.h"
#include "platform/Log.h"
#include "tests/server/support/ServerFixture.h"

namespace {

// What the server sends when shared bytes are written once and frames straight from the
// visible lists must be what the field codec writes for one message object per player: a
// scripted match is played twice, once each way, and every message compared byte for byte.
class EncodingTest : public ServerFixture {
 protected:
  static constexpr int PLAYERS = 8;
  static constexpr int PILOTS = 40;
  static constexpr int TICKS = 450;

  void TearDown() override {
    NetUseReferenceEncoding(false);
    ServerFixture::TearDown();
  }

  static CInputBuffer Keys(std::initializer_list<uint8_t> held) {
    uint8_t states[CInputBuffer::KEY_COUNT] = {};
    for (uint8_t key : held) states[key] = 1;
    CInputBuffer keys;
    keys.SetFromKeyStates(states);
    return keys;
  }

  std::vector<stSent> PlayMatch(bool reference) {
    CLogCapture quiet;
    NetUseReferenceEncoding(reference);
    EXPECT_TRUE(StartServer());
    m_App->SpawnAI(PILOTS);
    std::vector<TEntityPlayer<Server>*> ships;
    for (int i = 0; i < PLAYERS; ++i) {
      auto* ship = new TEntityPlayer<Server>(&World(), static_cast<uint32_t>(i + 1));
      ship->SetConfigId(static_cast<uint32_t>(i % CShipConfiguration::CONFIG_RECORDS));
      ship->SetName(("player" + std::to_string(i)).c_str());
      ship->SetPosition({600.0f + 60.0f * (i % 4), 600.0f + 60.0f * (i / 4)});
      ships.push_back(ship);
    }
    const CInputBuffer patterns[] = {
        Keys({KEY_WEAPON_PRIMARY, KEY_TURN_LEFT}),
        Keys({KEY_WEAPON_SECONDARY, KEY_FORWARD, KEY_TURN_RIGHT}),
        Keys({KEY_WEAPON_PRIMARY_AUX, KEY_WEAPON_SECONDARY_AUX, KEY_STRAFE_LEFT}),
        Keys({KEY_SUPPORT_1, KEY_SUPPORT_2, KEY_SUPPORT_3, KEY_REVERSE}),
        Keys({}),
    };
    for (int tick = 0; tick < TICKS; ++tick) {
      for (int i = 0; i < PLAYERS; ++i) ships[i]->SetKeys(patterns[(i + tick / 40) % std::size(patterns)]);
      Tick();
    }
    std::vector<stSent> sent = std::move(m_Net->m_Sent);
    m_App.reset();
    g_pServerApp = nullptr;
    NetUseReferenceEncoding(false);
    return sent;
  }
};

TEST_F(EncodingTest, AScriptedMatchSendsTheSameBytesEncodedOnceAndThroughTheFieldCodec) {
  const std::vector<stSent> fast = PlayMatch(false);
  ServerFixture::TearDown();
  ServerFixture::SetUp();
  const std::vector<stSent> reference = PlayMatch(true);

  std::map<uint16_t, size_t> kinds;
  for (const stSent& s : fast) ++kinds[s.m_Id];
  // The match exercised every shared kind, and lists long enough to split frames.
  EXPECT_GT(kinds[NETMSG_SERVER_FRAME], size_t(PLAYERS) * TICKS);
  EXPECT_GT(kinds[NETMSG_ENTITY_INFO], 0u);
  EXPECT_GT(kinds[NETMSG_ENTITY_DEATH], 0u);
  EXPECT_GT(kinds[NETMSG_SCORE_INFO], 0u);

  ASSERT_EQ(fast.size(), reference.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i) + " of kind " + std::to_string(fast[i].m_Id));
    ASSERT_EQ(fast[i].m_PeerId, reference[i].m_PeerId);
    ASSERT_EQ(fast[i].m_Id, reference[i].m_Id);
    ASSERT_EQ(fast[i].m_Reliable, reference[i].m_Reliable);
    ASSERT_EQ(fast[i].m_Bytes, reference[i].m_Bytes);
  }
}

}  // namespace
