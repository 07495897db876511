/*
 * Checks how starting a server turns server_config.lua into weapon and ship tables, a listening
 * port and a loaded map. Most tests build a script from WeaponRows and ConfigRows, change a few
 * rows, write it with WriteConfig and call StartServer. They then read the tables through
 * CShipConfiguration and the printed lines through CLogCapture. The script has to be on disk
 * before StartServer runs, and script rows count from 1 while table records count from 0. The
 * later tests turn to the parameters given to Load: port, area_test, map name and a repeated call.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "core/ShipConfiguration.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"
#include "tests/server/support/ServerFixture.h"

namespace {

using Config = CShipConfiguration::Config;
using Weapon = CShipConfiguration::Weapon;

// n weapon rows: row k (1-based) is {k-1, 1000+k, 10+k, 100+k, 50+k}.
std::string WeaponRows(int n) {
  // With n = 20 the last row is { 19, 1020, 30, 120, 70 } and belongs to record 19. Each column
  // has a base of its own, so within a row no two columns hold the same number and a mixed-up
  // column shows.
  std::string s = "weapon_data = {\n";
  for (int k = 1; k <= n; ++k) {
    s += "  { " + std::to_string(k - 1) + ", " + std::to_string(1000 + k) + ", " + std::to_string(10 + k) + ", " +
         std::to_string(100 + k) + ", " + std::to_string(50 + k) + " },\n";
  }
  return s + "}\n";
}

// n ship rows: row c is {c % 3 + 1, {c, c+1, ... c+5}, 200+c, 50+c, 3.5, 0.25}.
std::string ConfigRows(int n) {
  // Row 3 comes out as { 1, {3, 4, 5, 6, 7, 8}, 203, 53, 3.5, 0.25 }. Up to n = 9 the highest
  // loadout number is 9 + 5 = 14, which still names a weapon record, so the loadouts are kept as
  // written.
  std::string s = "config_data = {\n";
  for (int c = 1; c <= n; ++c) {
    s += "  { " + std::to_string(c % 3 + 1) + ", {";
    for (int j = 0; j < 6; ++j) s += std::to_string(c + j) + (j < 5 ? ", " : "");
    s += "}, " + std::to_string(200 + c) + ", " + std::to_string(50 + c) + ", 3.5, 0.25 },\n";
  }
  return s + "}\n";
}

class ServerConfigTest : public ServerFixture {
 protected:
  // The port line comes first, so a text that sets server_port itself still wins, as Lua runs from
  // top to bottom. Port 0 lets the server take any free port, and tests need not agree on one.
  void WriteConfig(const std::string& text) { m_Dir->WriteData("server_config.lua", "server_port = 0\n" + text); }
};

TEST_F(ServerConfigTest, FullTablesFillRecordsZeroToNineteenAndAllShips) {
  WriteConfig(WeaponRows(20) + ConfigRows(9));
  ASSERT_TRUE(StartServer());
  for (unsigned k = 0; k < 20; ++k) {
    const Weapon* w = CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(k));
    EXPECT_EQ(w->m_Kind, static_cast<int32_t>(k));
    // Record k holds row k + 1, so the bases are one higher than in WeaponRows: record 0 expects
    // 1000 + 1 = 1001.
    EXPECT_EQ(w->m_Second, static_cast<int32_t>(1001 + k));
    EXPECT_EQ(w->m_EnergyCost, static_cast<int32_t>(11 + k));
    EXPECT_EQ(w->m_Damage, static_cast<int32_t>(101 + k));
    EXPECT_EQ(w->m_RefireDelay, static_cast<int32_t>(51 + k));
  }
  // Record 20 keeps its built-in values.
  CShipConfiguration::Weapon builtIn = *CShipConfiguration::GetWeaponDataS(20);
  // builtIn is a copy by value made after the load. Resetting the tables and comparing shows that
  // the load left record 20 as it was.
  CShipConfiguration::ResetTables();
  EXPECT_EQ(builtIn.m_Kind, CShipConfiguration::GetWeaponDataS(20)->m_Kind);
  EXPECT_EQ(builtIn.m_Damage, CShipConfiguration::GetWeaponDataS(20)->m_Damage);
}

TEST_F(ServerConfigTest, ShipRowsFillEveryField) {
  WriteConfig(WeaponRows(20) + ConfigRows(9));
  ASSERT_TRUE(StartServer());
  for (unsigned c = 0; c < 9; ++c) {
    const Config* record = CShipConfiguration::GetConfigData(c);
    // Record c comes from row c + 1: record 0 has type 1 % 3 + 1 = 2 and record 2 has type 3 % 3 +
    // 1 = 1.
    EXPECT_EQ(record->m_ShipType, static_cast<int32_t>((c + 1) % 3 + 1));
    for (unsigned j = 0; j < 6; ++j) EXPECT_EQ(record->GetWeapon(j), static_cast<int32_t>(c + 1 + j));
    EXPECT_EQ(record->m_Energy, static_cast<int32_t>(201 + c));
    EXPECT_EQ(record->m_Armor, static_cast<int32_t>(51 + c));
    // 3.5 and 0.25 are exact in binary, so comparing the floats for equality is sound.
    EXPECT_EQ(record->m_TurnRate, 3.5f);
    EXPECT_EQ(record->m_Thrust, 0.25f);
  }
}

// The weapon table must have all 20 rows. Rows are stored as they are read and are not rolled
// back, so after the failure records 0 to 18 hold the script's numbers. The message counts as Lua
// does: the absent row is 20, meant for record 19.
TEST_F(ServerConfigTest, NineteenWeaponRowsFailAfterOverwritingThem) {
  WriteConfig(WeaponRows(19) + ConfigRows(9));
  CLogCapture log;
  EXPECT_FALSE(StartServer());
  for (unsigned k = 0; k < 19; ++k) EXPECT_EQ(CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(k))->m_Damage, static_cast<int32_t>(101 + k));
  EXPECT_TRUE(log.Contains("weapon_data[20] is not a weapon record"));
  // A failed load reports no port.
  EXPECT_EQ(m_App->GetPort(), 0);
}

// Each script has a fault that must stop the load. A weapon row without a usable kind is fatal,
// whereas a malformed ship row is only skipped, as MalformedShipRowsAreSkippedAndTheRestRead
// shows.
TEST_F(ServerConfigTest, StructuralFaultsFailTheLoad) {
  const struct {
    const char* m_Name;
    std::string m_Script;
  } cases[] = {
      {"weapon_data missing", ConfigRows(9)},
      {"weapon_data a number", "weapon_data = 5\n" + ConfigRows(9)},
      {"a weapon row without kind", "weapon_data = { {} }\n" + ConfigRows(9)},
      {"a weapon kind that is text", "weapon_data = { {'bullet', 1} }\n" + ConfigRows(9)},
      {"config_data missing", WeaponRows(20)},
      {"config_data a string", WeaponRows(20) + "config_data = 'ships'\n"},
      {"a script that fails", "error('broken')\n"},
      {"a script that does not parse", "weapon_data = {{{\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    // Every case starts without a server left over from the one before; a server that has already
    // loaded would refuse for that reason alone.
    m_App.reset();
    g_pServerApp = nullptr;
    WriteConfig(c.m_Script);
    EXPECT_FALSE(StartServer());
  }
}

TEST_F(ServerConfigTest, MissingScriptPrintsTheLine) {
  // Without the file the load fails at opening the script, before anything could be parsed.
  std::remove(m_Dir->DataFile("server_config.lua").c_str());
  CLogCapture log;
  EXPECT_FALSE(StartServer());
  EXPECT_TRUE(log.Contains("Unable to open lua config file(server_config.lua)!\n"));
}

TEST_F(ServerConfigTest, KindOnlyRowLeavesTheOtherFieldsZero) {
  // The assignment runs after the table is built and replaces the whole of row 9, which is record
  // 8. The name Weapon.E_BULLET is not defined by the script, so the server has to provide it
  // before running it.
  WriteConfig(WeaponRows(20) + "weapon_data[9] = { Weapon.E_BULLET }\n" + ConfigRows(9));
  ASSERT_TRUE(StartServer());
  const Weapon* w = CShipConfiguration::GetWeaponDataS(8);
  EXPECT_EQ(w->m_Kind, E_BULLET);
  EXPECT_EQ(w->m_Second, 0);
  EXPECT_EQ(w->m_EnergyCost, 0);
  // A missing column reads as 0; neither the 109 of the replaced row nor a built-in value comes
  // through.
  EXPECT_EQ(w->m_Damage, 0);
  EXPECT_EQ(w->m_RefireDelay, 0);
}

TEST_F(ServerConfigTest, FiveShipRowsLeaveTheRestBuiltIn) {
  Config builtIn[9];
  // The records are copied before the start, since the load writes into the same tables.
  for (unsigned c = 0; c < 9; ++c) builtIn[c] = *CShipConfiguration::GetConfigData(c);
  WriteConfig(WeaponRows(20) + ConfigRows(5));
  ASSERT_TRUE(StartServer());
  for (unsigned c = 0; c < 5; ++c) EXPECT_EQ(CShipConfiguration::GetConfigData(c)->m_Energy, static_cast<int32_t>(201 + c));
  // The ship table may be short, unlike the weapon table. Records 5 to 8 have no row and keep
  // their built-in type, with energy and thrust 0.
  for (unsigned c = 5; c < 9; ++c) {
    const Config* record = CShipConfiguration::GetConfigData(c);
    EXPECT_EQ(record->m_ShipType, builtIn[c].m_ShipType);
    EXPECT_EQ(record->m_Energy, 0);
    EXPECT_EQ(record->m_Thrust, 0.0f);
  }
}

TEST_F(ServerConfigTest, MalformedShipRowsAreSkippedAndTheRestRead) {
  // The three assignments spoil rows 2, 4 and 6, so records 1, 3 and 5 must stay built in.
  WriteConfig(WeaponRows(20) + ConfigRows(9) +
              "config_data[2] = { 1, nil, 5, 5 }\n"      // no loadout table
              "config_data[4] = 'not a row'\n"
              "config_data[6] = { 'x', {1,2,3,4,5,6} }\n");  // no ship type
  CLogCapture log;
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(CShipConfiguration::GetConfigData(1)->m_Energy, 0);  // built in
  EXPECT_EQ(CShipConfiguration::GetConfigData(3)->m_Energy, 0);
  EXPECT_EQ(CShipConfiguration::GetConfigData(5)->m_Energy, 0);
  // A skipped row does not shift the ones after it: row 7 still fills record 6, with energy 201 +
  // 6 = 207.
  for (unsigned c : {0u, 2u, 4u, 6u, 7u, 8u}) EXPECT_EQ(CShipConfiguration::GetConfigData(c)->m_Energy, static_cast<int32_t>(201 + c));
  // One line is printed for each of the three spoiled rows.
  EXPECT_EQ(log.Count("is not a ship configuration, skipped"), 3u);
}

TEST_F(ServerConfigTest, BadNumbersGetALineAndASafeValue) {
  // Row 3 of the weapons is record 2, and rows 1 and 2 of the ships are records 0 and 1. In Lua
  // 0/0 gives NaN, which becomes 0, while numbers too large for their field stop at its limit:
  // 1e300 becomes INT32_MAX and -1e300 becomes INT32_MIN.
  WriteConfig(WeaponRows(20) + ConfigRows(9) +
              "weapon_data[3] = { 2, 0/0, 1e300, -1e300, '25' }\n"
              "config_data[1] = { 1, { 21, -3, 20, nil, 1e12, 0/0 }, 0/0, 3e9, 0/0, 1e40 }\n"
              "config_data[2] = { 2, { 1, 2, 3 }, 5.9, -5.9, -1e40, 2.5 }\n");
  CLogCapture log;
  ASSERT_TRUE(StartServer());
  const Weapon* w = CShipConfiguration::GetWeaponDataS(2);
  EXPECT_EQ(w->m_Second, 0);
  EXPECT_EQ(w->m_EnergyCost, INT32_MAX);
  EXPECT_EQ(w->m_Damage, INT32_MIN);
  EXPECT_EQ(w->m_RefireDelay, 25);  // a string that reads as a number counts
  const Config* first = CShipConfiguration::GetConfigData(0);
  EXPECT_EQ(first->GetWeapon(0), 0);   // 21 names no record
  EXPECT_EQ(first->GetWeapon(1), 0);   // nor does -3
  EXPECT_EQ(first->GetWeapon(2), 20);  // the last record
  EXPECT_EQ(first->GetWeapon(3), 0);   // missing
  // A loadout number is not held at a limit as other integers are; whatever names no record turns
  // into 0.
  EXPECT_EQ(first->GetWeapon(4), 0);   // huge
  EXPECT_EQ(first->GetWeapon(5), 0);   // NaN
  EXPECT_EQ(first->m_Energy, 0);
  // 3e9 is above INT32_MAX, which is 2147483647.
  EXPECT_EQ(first->m_Armor, INT32_MAX);
  EXPECT_EQ(first->m_TurnRate, 0.0f);
  // 1e40 does not fit a float, and the result is the largest finite value instead of infinity.
  EXPECT_EQ(first->m_Thrust, FLT_MAX);
  const Config* second = CShipConfiguration::GetConfigData(1);
  EXPECT_EQ(second->GetWeapon(3), 0);  // a short loadout: the rest is 0
  EXPECT_EQ(second->m_Energy, 5);      // towards zero
  EXPECT_EQ(second->m_Armor, -5);
  EXPECT_EQ(second->m_TurnRate, -FLT_MAX);
  EXPECT_EQ(second->m_Thrust, 2.5f);
  EXPECT_TRUE(log.Contains("weapon_data[3][2] is not a number"));
  EXPECT_TRUE(log.Contains("weapon_data[3][3] is out of range"));
  // The indexes in a message are table row, column and loadout slot, all from 1: row 1, column 2
  // (the loadout), slot 1.
  EXPECT_TRUE(log.Contains("config_data[1][2][1] names no weapon record (21), using 0"));
  EXPECT_TRUE(log.Contains("config_data[1][2][2] names no weapon record (-3), using 0"));
  EXPECT_TRUE(log.Contains("config_data[1][6] is out of range"));
}

// Lua calls __index only for a key that is absent, and both functions here raise an error. The
// load must still succeed, so looking up an absent global or row has to give nil without running
// script code, as a raw read does.
TEST_F(ServerConfigTest, MetamethodsOfTheScriptDoNotRunWhileReading) {
  WriteConfig(WeaponRows(20) + ConfigRows(9) +
              "setmetatable(_G, { __index = function() error('no such global') end })\n"
              "setmetatable(weapon_data, { __index = function() error('no such row') end })\n");
  EXPECT_TRUE(StartServer());
}

// A listening socket holding a port, so a server that tries it must fail.
struct stHeldPort {
  NetSocket m_Socket = NET_NO_SOCKET;
  uint16_t m_Port = 0;
  // The order matters: the network is started before a socket is opened, and the port number is
  // known only after the bind. No number is asked for here, so it is read back from the socket.
  stHeldPort() {
    NetStartup();
    m_Socket = NetOpenStream();
    stNetAddress any;
    EXPECT_TRUE(NetBind(m_Socket, any));
    EXPECT_TRUE(NetListen(m_Socket, 1));
    stNetAddress local;
    EXPECT_TRUE(NetGetLocalAddress(m_Socket, &local));
    m_Port = local.m_Port;
  }
  // Closing the socket gives the port back when the test ends.
  ~stHeldPort() { NetClose(m_Socket); }
};

TEST_F(ServerConfigTest, ScriptPortIsUsedOnlyWhenTheParamsCarryNone) {
  const stHeldPort held;
  // The line is appended last, so it overrides a server_port set earlier in the default script.
  m_Dir->WriteData("server_config.lua", DefaultServerConfig() + "server_port = " + std::to_string(held.m_Port) + "\n");
  {
    CLogCapture log;
    // The last argument is the port in the parameters. As it is 0, the script's port is tried, and
    // that one is taken by the held socket.
    EXPECT_FALSE(StartServer(1, "arena.fzm", 0));
    EXPECT_TRUE(log.Contains("Unable to bind to host port: " + std::to_string(held.m_Port) + "\n"));
    EXPECT_TRUE(log.Contains("Socket error, code: "));
  }
  m_App.reset();
  // Parameters with a port of their own ignore server_port: here any free port is asked for
  // through the script's 0, so the held port must not be tried.
  m_Dir->WriteData("server_config.lua", DefaultServerConfig() + "server_port = 0\n");
  {
    CLogCapture log;
    // Now the roles are swapped: the script's 0 would bind without trouble, so a failure that
    // names the held port shows that the parameters' port was the one used.
    EXPECT_FALSE(StartServer(1, "arena.fzm", held.m_Port));
    EXPECT_TRUE(log.Contains("Unable to bind to host port: " + std::to_string(held.m_Port) + "\n"));
  }
}

TEST_F(ServerConfigTest, PortZeroListensOnAFreePortAndReportsIt) {
  // All four values end in port 0 and so in a free port. Only -5 and NaN are reported as bad; 0
  // and a missing value are normal and print nothing about server_port.
  const struct {
    const char* m_Name;
    const char* m_Port;
    bool m_Line;
  } cases[] = {{"zero", "0", false}, {"missing", "nil", false}, {"negative", "-5", true}, {"NaN", "0/0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    m_App.reset();
    m_Dir->WriteData("server_config.lua", DefaultServerConfig() + "server_port = " + c.m_Port + "\n");
    CLogCapture log;
    ASSERT_TRUE(StartServer());
    // GetPort must give the number actually bound, not the 0 that was asked for.
    EXPECT_NE(m_App->GetPort(), 0);
    EXPECT_TRUE(log.Contains("NetLib Server bound on port " + std::to_string(m_App->GetPort()) + "\n"));
    EXPECT_EQ(log.Contains("server_port"), c.m_Line);
  }
}

TEST_F(ServerConfigTest, NullParamsUseTheServersOwn) {
  CreateServer();
  // ParseCmdLine takes char* arguments, so the option sits in a writable array. The list holds the
  // option alone, without a program name before it.
  char area[] = "-area_test";
  char* argv[] = {area};
  m_App->ParseCmdLine(argv, 1, nullptr);
  std::strcpy(m_App->GetParams()->map, "arena.fzm");
  // With null the server loads from the parameters it holds itself: area_test set by ParseCmdLine
  // and the map name copied in above.
  ASSERT_TRUE(m_App->Load(nullptr));
  // Sectors are made only with area_test on, so a count above 0 shows that the parsed option took
  // effect.
  EXPECT_GT(World().GetMap().GetSectorsAcross(), 0);
  EXPECT_EQ(World().GetMap().GetSpawnPoints().size(), 5u);
}

TEST_F(ServerConfigTest, WithoutAreaTestTheMapLoadsButNoSectors) {
  // The first argument is area_test. The five spawn points still arrive, so the map file is read
  // either way.
  ASSERT_TRUE(StartServer(0));
  EXPECT_EQ(World().GetMap().GetSectorsAcross(), 0);
  EXPECT_EQ(World().GetMap().GetSpawnPoints().size(), 5u);
}

TEST_F(ServerConfigTest, AMissingMapDoesNotFailTheLoad) {
  CLogCapture log;
  // A map that cannot be found leaves the spawn list empty, and the server still runs.
  ASSERT_TRUE(StartServer(1, "nowhere.fzm"));
  EXPECT_TRUE(World().GetMap().GetSpawnPoints().empty());
}

TEST_F(ServerConfigTest, AnUnterminatedMapNameIsCutToItsField) {
  CreateServer();
  CServerApp::stParams params;
  // Every byte becomes 'a', so the map name has no NUL anywhere in its field. The port and
  // area_test are set afterwards, as they would otherwise hold the fill pattern.
  std::memset(&params, 'a', sizeof(params));
  params.port = 0;
  params.area_test = 1;
  ASSERT_TRUE(m_App->Load(&params));
  // The server's copy keeps the last byte of the field for the NUL. No such map exists, which does
  // not stop the load.
  EXPECT_EQ(std::strlen(m_App->GetParams()->map), sizeof(params.map) - 1);
}

TEST_F(ServerConfigTest, ASecondLoadFailsAndChangesNothing) {
  ASSERT_TRUE(StartServer());
  const uint16_t port = m_App->GetPort();
  const uint32_t deadline = m_App->m_RoundTimer.GetDeadline();
  // The clock moves on so that a second load restarting the round timer would give a different
  // deadline. With no time passed, a restart could go unnoticed.
  AdvanceFakeTickCount(5000);
  CServerApp::stParams other;
  std::memset(&other, 0, sizeof(other));
  // Port 1 differs from the bound port, so taking over the new parameters would show too.
  other.port = 1;
  CLogCapture log;
  EXPECT_FALSE(m_App->Load(&other));
  EXPECT_EQ(m_App->GetPort(), port);
  EXPECT_EQ(m_App->m_RoundTimer.GetDeadline(), deadline);
  EXPECT_TRUE(log.Contains("Server already loaded!\n"));
}

}  // namespace
