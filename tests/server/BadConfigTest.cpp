// Values server_config.lua may carry that the reader accepts as they are, loaded into a running
// server where computer pilots and players fight for a few hundred ticks: every ship's energy
// and armor stay within their range, and every position, velocity and heading stays a number.
// The sanitizer build also fails on any overflow on the way.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameWorld.h"
#include "core/InputBuffer.h"
#include "core/PlayerShipBase.h"
#include "entities/EntityPlayer.h"
#include "entities/EntityTypes.h"
#include "platform/Log.h"
#include "tests/server/support/ServerFixture.h"

namespace {

constexpr int kPilots = 5;
constexpr int kPlayers = 3;
constexpr int kTicks = 300;

struct stBadConfig {
  const char* m_Name;
  std::string m_Energy = "300";
  std::string m_Damage = "50";
  std::string m_TurnRate = "4.0";
  // The six weapon record indexes of every ship configuration.
  std::string m_Loadout = "7, 8, 11, 9, 7, 8";
};

// weapon_data with the test configuration's kinds, costs and refire delays (photon 15 is odd),
// every record with the given damage; config_data with nine rows of the given values.
std::string ConfigText(const stBadConfig& c) {
  static const int kCosts[20] = {0, 50, 0, 0, 175, 0, 50, 15, 0, 75, 125, 100, 150, 125, 100, 115, 125, 250, 175, 175};
  static const int kRefire[20] = {0, 350, 150, 300, 1000, 0, 500, 200, 100, 350, 500, 500, 750, 300, 700, 650, 450, 1500, 1000, 1000};
  std::string s = "server_port = 0\nweapon_data = {\n";
  for (int k = 0; k < 20; ++k) {
    s += "  { " + std::to_string(k) + ", 0, " + std::to_string(kCosts[k]) + ", " + c.m_Damage + ", " +
         std::to_string(kRefire[k]) + " },\n";
  }
  s += "}\nconfig_data = {\n";
  for (int i = 0; i < 9; ++i) {
    s += "  { " + std::to_string(i / 3 + 1) + ", { " + c.m_Loadout + " }, " + c.m_Energy + ", 100, " + c.m_TurnRate +
         ", 0.4 },\n";
  }
  return s + "}\n";
}

class BadConfigTest : public ServerFixture {
 protected:
  // Checks every entity of the world; counts what it sees by kind.
  void CheckWorld(std::vector<int>& seen) {
    TEntityPool<INetEntity>& list = World().GetNetEntities();
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      INetEntity* e = list.GetAt(i);
      if (e == nullptr) continue;
      const int32_t type = e->GetType();
      if (type >= 0 && type < static_cast<int32_t>(seen.size())) ++seen[static_cast<size_t>(type)];
      ASSERT_TRUE(std::isfinite(e->m_Position.x) && std::isfinite(e->m_Position.y)) << "type " << type;
      ASSERT_TRUE(std::isfinite(e->m_Velocity.GetX()) && std::isfinite(e->m_Velocity.GetY())) << "type " << type;
      ASSERT_TRUE(std::isfinite(e->m_Angle)) << "type " << type;
      if (!IsShipType(type)) {
        // Every configured hit heals: what is no ship only gains energy from its default.
        if (m_HealsOnly) {
          ASSERT_GE(e->m_Energy, 300) << "type " << type;
        }
        m_Healed += e->m_Energy > 300 ? 1 : 0;
        continue;
      }
      ASSERT_GE(e->m_Energy, 0) << "type " << type;
      ASSERT_GE(e->m_Armor, 0) << "type " << type;
    }
  }

  // The server with the configuration, pilots and players that turn and fire: each player
  // lays its mine, then shoots into it, in turn with the rest of its loadout. Returns how many
  // entities of each kind were seen over the run.
  std::vector<int> Fight(const stBadConfig& config) {
    m_Dir->WriteData("server_config.lua", ConfigText(config));
    m_HealsOnly = config.m_Damage[0] == '-';
    CLogCapture log;
    std::vector<int> seen(ET_UNKNOWN + 1, 0);
    EXPECT_TRUE(StartServer());
    if (m_App == nullptr) return seen;
    m_App->SpawnAI(kPilots);
    std::vector<uint32_t> clients;
    for (int i = 0; i < kPlayers; ++i) {
      clients.push_back(AcceptClient());
      SendLogin(clients.back(), ("player" + std::to_string(i)).c_str(), static_cast<uint16_t>(i));
    }
    for (int tick = 0; tick < kTicks; ++tick) {
      for (uint32_t client : clients) {
        CPlayerShipBase* ship = PlayerOf(client);
        if (ship == nullptr) continue;
        uint8_t held[CInputBuffer::KEY_COUNT] = {};
        held[KEY_TURN_LEFT] = 1;
        held[tick % 40 < 20 ? KEY_FORWARD : KEY_REVERSE] = 1;
        // Slot 2 is the mine, slot 1 the bullet that sets it off, the rest in turn.
        const int phase = tick % 12;
        const unsigned slot = phase == 0 ? 2 : phase < 6 ? 1 : static_cast<unsigned>(phase) % 6;
        held[PLAYER_WEAPON_KEYS[slot]] = 1;
        CInputBuffer keys;
        keys.SetFromKeyStates(held);
        ship->SetKeys(keys);
      }
      Tick();
      CheckWorld(seen);
      if (::testing::Test::HasFatalFailure()) break;
    }
    return seen;
  }

  bool m_HealsOnly = false;
  int m_Healed = 0;  // entity ticks of what is no ship above its default energy
};

TEST_F(BadConfigTest, TheLargestEnergyRechargesWithoutWrapping) {
  stBadConfig config{"energy 2147483647"};
  config.m_Energy = "2147483647";
  config.m_Loadout = "7, 7, 7, 7, 7, 7";  // photons only: an odd cost leaves an even energy
  const std::vector<int> seen = Fight(config);
  EXPECT_GT(seen[ET_PHOTON], 0);
  // The pilots took the configured energy.
  size_t pilots = 0;
  TEntityPool<INetEntity>& list = World().GetNetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    INetEntity* e = list.GetAt(i);
    if (e == nullptr || e->GetType() != ET_AISHIP) continue;
    ++pilots;
    EXPECT_EQ(e->m_MaxEnergy, INT32_MAX);
  }
  EXPECT_EQ(pilots, static_cast<size_t>(kPilots));
}

TEST_F(BadConfigTest, TheLowestDamageHitsWithoutOverflow) {
  stBadConfig config{"damage -2147483648"};
  config.m_Damage = "-2147483648";
  const std::vector<int> seen = Fight(config);
  EXPECT_GT(seen[ET_MINE], 0);
  EXPECT_GT(seen[ET_BULLET], 0);
  EXPECT_GT(m_Healed, 0);  // shots and mines did hit each other
}

TEST_F(BadConfigTest, TheLowestTurnRateKeepsEveryHeadingANumber) {
  stBadConfig config{"turn rate -3.4e38"};
  config.m_TurnRate = "-3.4e38";
  const std::vector<int> seen = Fight(config);
  EXPECT_EQ(seen[ET_AISHIP], kPilots * kTicks);
  EXPECT_EQ(seen[ET_PLAYER], kPlayers * kTicks);
}

}  // namespace
