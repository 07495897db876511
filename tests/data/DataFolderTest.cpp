// The data folder itself and the Lua configuration files in it.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <string>

#include "core/LuaState.h"
#include "core/ShipConfiguration.h"
#include "tests/data/DataFiles.h"

namespace {

TEST(DataFolder, IsNamedDataSoThePathsBackIntoItResolve) {
  // The sound files are named "../data/sound/...", relative to the data folder itself.
  ASSERT_FALSE(DataDir().empty()) << "BRAWL_DATA_DIR is not set";
  EXPECT_EQ(std::string("data"), DataDir().substr(DataDir().rfind('/') + 1));
  EXPECT_TRUE(FileExists("../data/sound/sfx/Mine.wav"));
}

TEST(DataFolder, HoldsBothFontsOfTheFaceTable) {
  for (const char* font : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"}) {
    std::vector<uint8_t> bytes = ReadBytes(font);
    ASSERT_GT(bytes.size(), 1000u) << font;
    // TrueType outlines start with version 1.0
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x01, bytes[1]);
    EXPECT_EQ(0x00, bytes[2]);
    EXPECT_EQ(0x00, bytes[3]);
  }
}

TEST(ClientConfig, RunsAndNamesTheDefaultWindow) {
  CLuaState lua;
  ASSERT_TRUE(lua.DoFile(DataPath("client_config.lua").c_str()));
  EXPECT_FALSE(lua.GetBool("client_debug"));
  EXPECT_TRUE(lua.GetBool("client_windowed"));
  lua_State* L = lua.GetState();
  lua_getglobal(L, "client_resolution");
  ASSERT_TRUE(lua_istable(L, -1));
  lua_getfield(L, -1, "x");
  lua_getfield(L, -2, "y");
  EXPECT_EQ(800, lua_tonumber(L, -2));
  EXPECT_EQ(600, lua_tonumber(L, -1));
  lua_settop(L, 0);
}

// The fourteen action globals in the order the client writes them, with their canonical keys.
const struct {
  const char* name;
  int key;
} kBindings[] = {
    {"Weapon_Primary", 57},       {"Weapon_Secondary", 56},     {"Weapon_Primary_Aux", 29},
    {"Weapon_Secondary_Aux", 42}, {"Support_1", 16},            {"Support_2", 17},
    {"Support_3", 18},            {"Movement_Forward", 72},     {"Movement_Reverse", 80},
    {"Movement_AfterBurner", 82}, {"Movement_Strafe_Left", 71}, {"Movement_Strafe_Right", 73},
    {"Movement_Turn_Left", 75},   {"Movement_Turn_Right", 77},
};

TEST(UserConfig, IsTheDefaultBindingsInTheFormTheClientWrites) {
  std::vector<uint8_t> bytes = ReadBytes("user_config.lua");
  std::string expected;
  for (const auto& b : kBindings) expected += std::string(b.name) + " = " + std::to_string(b.key) + ";\r\n";
  EXPECT_EQ(expected, std::string(bytes.begin(), bytes.end()));
}

TEST(UserConfig, RunsAndBindsEveryActionToItsOwnKey) {
  CLuaState lua;
  ASSERT_TRUE(lua.DoFile(DataPath("user_config.lua").c_str()));
  for (const auto& b : kBindings) EXPECT_EQ(b.key, lua.GetNumber(b.name)) << b.name;
}

// Runs server_config.lua the way the server does: with the tables Weapon and ShipType defined.
class ServerConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    L = lua.GetState();
    for (bool weapons : {true, false}) {
      unsigned count = 0;
      const stNamedValue* names = weapons ? CShipConfiguration::GetWeaponKindNames(count)
                                          : CShipConfiguration::GetShipTypeNames(count);
      lua_newtable(L);
      for (unsigned i = 0; i < count; ++i) {
        lua_pushnumber(L, names[i].m_Value);
        lua_setfield(L, -2, names[i].m_Name);
      }
      lua_setglobal(L, weapons ? "Weapon" : "ShipType");
    }
    ASSERT_TRUE(lua.DoFile(DataPath("server_config.lua").c_str()));
    CShipConfiguration::ResetTables();
  }

  // table[i] of the table on top of the stack, as a number (NaN when it is not one).
  double Field(int i) {
    lua_rawgeti(L, -1, i);
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : NAN;
    lua_pop(L, 1);
    return v;
  }

  CLuaState lua;
  lua_State* L = nullptr;
};

TEST_F(ServerConfig, ListensOnPort8000) { EXPECT_EQ(8000, lua.GetNumber("server_port")); }

TEST_F(ServerConfig, WeaponRecordsAreTheBuiltInTable) {
  lua_getglobal(L, "weapon_data");
  ASSERT_TRUE(lua_istable(L, -1));
  EXPECT_EQ(20u, lua_objlen(L, -1));
  for (int k = 1; k <= 20; ++k) {
    lua_rawgeti(L, -1, k);
    ASSERT_TRUE(lua_istable(L, -1)) << "entry " << k;
    const CShipConfiguration::Weapon* w = CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(k - 1));
    EXPECT_EQ(w->m_Kind, Field(1)) << "entry " << k;
    EXPECT_EQ(w->m_Second, Field(2)) << "entry " << k;
    EXPECT_EQ(w->m_EnergyCost, Field(3)) << "entry " << k;
    EXPECT_EQ(w->m_Damage, Field(4)) << "entry " << k;
    EXPECT_EQ(w->m_RefireDelay, Field(5)) << "entry " << k;
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
}

TEST_F(ServerConfig, ShipsCarryTheClientsLoadoutsAndPlayableValues) {
  lua_getglobal(L, "config_data");
  ASSERT_TRUE(lua_istable(L, -1));
  EXPECT_EQ(9u, lua_objlen(L, -1));
  std::vector<std::string> seen;
  for (int c = 1; c <= 9; ++c) {
    SCOPED_TRACE("configuration " + std::to_string(c - 1));
    lua_rawgeti(L, -1, c);
    ASSERT_TRUE(lua_istable(L, -1));
    // the built-in ship type, which the client shows, is the one the server plays
    EXPECT_EQ(CShipConfiguration::GetConfigData(c - 1)->m_ShipType, Field(1));
    lua_rawgeti(L, -1, 2);
    ASSERT_TRUE(lua_istable(L, -1));
    for (int j = 1; j <= 6; ++j) {
      double index = Field(j);
      EXPECT_EQ(g_LoadoutKinds[c - 1][j - 1], index) << "slot " << j;
      // the record fired is the kind the weapon display shows
      EXPECT_EQ(g_LoadoutKinds[c - 1][j - 1], CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(index))->m_Kind);
    }
    lua_pop(L, 1);
    double energy = Field(3), armor = Field(4), turn = Field(5), thrust = Field(6);
    EXPECT_GE(energy, 100);
    EXPECT_LE(energy, 1000);
    EXPECT_GE(armor, 1);  // a computer pilot with no armor would die at once
    EXPECT_LE(armor, 1000);
    // turn rate in degrees per tick, thrust per tick (top speed 25 x thrust, capped at 50)
    EXPECT_GT(turn, 1.0);
    EXPECT_LT(turn, 15.0);
    EXPECT_GT(thrust, 0.1);
    EXPECT_LT(thrust, 2.0);
    std::string values = std::to_string(energy) + "/" + std::to_string(armor) + "/" + std::to_string(turn) + "/" + std::to_string(thrust);
    for (const std::string& other : seen) EXPECT_NE(other, values) << "two ships play alike";
    seen.push_back(values);
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
}

}  // namespace
