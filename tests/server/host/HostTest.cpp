// The server library as a host loads it: its dynamic symbols, its separate tables, and a real
// game of the host program and two bots on loopback.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "core/ShipConfiguration.h"
#include "server/ServerApp.h"
#include "tests/server/host/BotSummary.h"
#include "tests/server/host/ChildProcess.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

// Returns what the command prints, or "" when it cannot be started, so callers check for an empty
// result.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Lists the names the library defines for others, demangled. Each must be g_pServerApp or an
// allowed member of CServerApp, so an internal symbol that slips out fails the test.
TEST(HostLibraryTest, DynamicSymbolsAreOnlyTheServerApi) {
  const std::string listing = RunCommand(std::string("nm -D --defined-only -C '") + BRAWL_HOST_LIBRARY + "'");
  ASSERT_FALSE(listing.empty());
  const std::set<std::string> members = {"CServerApp", "~CServerApp", "Load",    "MainLoop",
                                         "Do",         "Quit",        "SetStdOut", "ParseCmdLine",
                                         "RegisterNetMessages", "SpawnAI", "GetPort", "GetParams", "operator="};
  // These have to be exported; GetPort, GetParams and operator= are allowed but not demanded.
  const std::set<std::string> required = {"CServerApp", "~CServerApp", "Load",         "MainLoop",           "Do",
                                          "Quit",       "SetStdOut",   "ParseCmdLine", "RegisterNetMessages", "SpawnAI"};
  std::set<std::string> found;
  bool global = false;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // "<address> <type> <name>"
    const size_t first = line.find(' ');
    // With no first space the result stays npos. Adding 1 to npos would wrap to 0 and search from
    // the start again.
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    const std::string name = line.substr(second + 1);
    if (name == "g_pServerApp") {
      global = true;
      continue;
    }
    const std::string prefix = "CServerApp::";
    ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << "unexpected export: " << name;
    // Takes the text between the prefix and the opening bracket: a name starting
    // "CServerApp::Load(" gives "Load". The position of the bracket counts from the start of the
    // name, so the 12 characters of the prefix are subtracted.
    const std::string member = name.substr(prefix.size(), name.find('(') - prefix.size());
    EXPECT_TRUE(members.count(member)) << "unexpected member export: " << name;
    // Overloads share one entry in the set.
    found.insert(member);
  }
  EXPECT_TRUE(global);
  for (const std::string& r : required) EXPECT_TRUE(found.count(r)) << "missing export: " << r;
}

TEST(HostLibraryTest, AHostedLoadLeavesTheProgramsOwnTablesAlone) {
  CShipConfiguration::ResetTables();
  const auto weapons = CShipConfiguration::m_WeaponStats;
  const auto ships = CShipConfiguration::m_ShipConfig;
  CServerTestDir dir;
  std::string config = "server_port = 0\nweapon_data = {\n";
  // Damage 777, and energy 555 in the ship rows below, are easy to recognise. If the library wrote
  // into the program's tables, they would turn up in the comparison at the end.
  for (int k = 1; k <= 20; ++k) config += "  { " + std::to_string(k - 1) + ", 7, 7, 777, 7 },\n";
  config += "}\nconfig_data = {\n";
  for (int c = 1; c <= 9; ++c) config += "  { 3, {8, 8, 8, 8, 8, 8}, 555, 444, 9.5, 1.5 },\n";
  config += "}\n";
  dir.WriteData("server_config.lua", config);
  dir.WriteArena("arena.fzm", {{10, 10}});

  CServerApp* server = new CServerApp();
  g_pServerApp = server;
  CServerApp::stParams params;
  // Zeroed parameters carry no port, so the script's 0 applies and a free one is taken.
  std::memset(&params, 0, sizeof(params));
  params.area_test = 1;
  std::strcpy(params.map, "arena.fzm");
  ASSERT_TRUE(server->Load(&params));
  EXPECT_NE(server->GetPort(), 0);
  // Computer players and a few rounds of the main loop extend the check from loading to running.
  server->SpawnAI(3);
  for (int i = 0; i < 5; ++i) server->MainLoop();
  for (unsigned k = 0; k < CShipConfiguration::WEAPON_RECORDS; ++k) {
    EXPECT_EQ(CShipConfiguration::m_WeaponStats[k].m_Damage, weapons[k].m_Damage) << k;
    EXPECT_EQ(CShipConfiguration::m_WeaponStats[k].m_RefireDelay, weapons[k].m_RefireDelay) << k;
  }
  for (unsigned c = 0; c < CShipConfiguration::CONFIG_RECORDS; ++c) {
    EXPECT_EQ(CShipConfiguration::m_ShipConfig[c].m_Energy, ships[c].m_Energy) << c;
    EXPECT_EQ(CShipConfiguration::m_ShipConfig[c].m_Thrust, ships[c].m_Thrust) << c;
  }
  delete server;
  // Keeps the global from pointing at the deleted server.
  g_pServerApp = nullptr;
}

TEST(HostProcessTest, TwoBotsPlayAGameAndTheHostStopsOnSigterm) {
  CServerTestDir dir;
  dir.WriteDefaultConfig();
  dir.WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}, {10, 90}, {90, 90}});
  // Port 0 keeps parallel runs apart; the real number is read from the host's output.
  CChildProcess host(BRAWL_HOST_PROGRAM, {"-port", "0", "-area_test", "-map", "arena.fzm"}, dir.BinDir(),
                     dir.Root() + "/host.txt");
  ASSERT_TRUE(host.Started());
  // Waiting for this line also makes sure that the host is listening before a bot tries to
  // connect.
  const std::string bound = host.WaitForLine("NetLib Server bound on port ", 20000);
  ASSERT_FALSE(bound.empty()) << host.Output();
  // The port is whatever follows the last space of the line.
  const std::string port = bound.substr(bound.rfind(' ') + 1);

  // The hunter aims at the other ship and fires; the runner circles without firing, so every
  // projectile it sees is the hunter's.
  CChildProcess hunter(BRAWL_BOT_PROGRAM,
                       {"-port", port, "-name", "hunter", "-ship", "0", "-aim", "-fire", "-until-done", "-duration", "30000"},
                       dir.BinDir(), dir.Root() + "/hunter.txt");
  CChildProcess runner(BRAWL_BOT_PROGRAM,
                       {"-port", port, "-name", "runner", "-ship", "2", "-move", "-until-done", "-duration", "30000"},
                       dir.BinDir(), dir.Root() + "/runner.txt");
  int code = -1;
  // The limit of 60 seconds is twice the bots' own duration of 30000, which leaves them time to
  // finish and print their summary.
  ASSERT_TRUE(hunter.Wait(60000, &code)) << hunter.Output();
  EXPECT_EQ(code, 0) << hunter.Output();
  ASSERT_TRUE(runner.Wait(60000, &code)) << runner.Output();
  EXPECT_EQ(code, 0) << runner.Output();

  const std::string h = hunter.Output();
  const std::string r = runner.Output();
  // Both bots must have logged in, seen the other player and a projectile, and stayed connected.
  for (const auto& [name, out] : {std::pair{"hunter", h}, std::pair{"runner", r}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BotField(out, name, "logged_in"), "1") << out;
    EXPECT_EQ(BotField(out, name, "seen_other_player"), "1") << out;
    EXPECT_NE(BotField(out, name, "seen_projectiles"), "0") << out;
    EXPECT_NE(BotField(out, name, "max_score"), "0") << out;
    EXPECT_EQ(BotField(out, name, "disconnected"), "0") << out;
  }
  const std::string hostOutput = host.Output();
  EXPECT_NE(hostOutput.find("Auth message: hunter"), std::string::npos);
  EXPECT_NE(hostOutput.find("Auth message: runner"), std::string::npos);

  host.Signal(SIGTERM);
  // Wait is true only for a normal exit, so a host that simply dies of the signal fails here. It
  // has to catch SIGTERM, shut down and return 0.
  ASSERT_TRUE(host.Wait(10000, &code)) << host.Output();
  EXPECT_EQ(code, 0);
  // The output is read again, as this line is written after hostOutput was taken.
  EXPECT_NE(host.Output().find("Server stopped"), std::string::npos);
}

}  // namespace
