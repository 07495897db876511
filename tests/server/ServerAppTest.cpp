/*
 * Checks the server application object around its main loop: reading options, what construction
 * leaves behind, quitting, assignment and the placing of AI ships. Tests that need only the object
 * stop at CreateServer, while those that use the world or the services go on to StartServer. The
 * spawn table builds a new server for each map, whereas the option table shares one server and
 * gives each case its own parameters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/FrameTimer.h"
#include "core/GameEntity.h"
#include "entities/EntityTypes.h"
#include "platform/Log.h"
#include "tests/server/support/ServerFixture.h"

namespace {

using ServerAppTest = ServerFixture;

struct stCmdCase {
  const char* m_Name;
  std::vector<const char*> m_Args;
  uint16_t m_Port;
  uint8_t m_AreaTest;
  bool m_MissingLine;
};

TEST_F(ServerAppTest, ParseCmdLineTable) {
  // The port starts at 7, so 7 means untouched and 0 means the value had no leading number. 70000
  // keeps its low 16 bits: 70000 - 65536 = 4464. In the second case -port takes -area_test as its
  // value, so the area test stays off.
  const std::vector<stCmdCase> cases = {
      {"port and area test", {"-port", "8000", "-area_test"}, 8000, 1, false},
      {"port value consumes the next option", {"-port", "-area_test"}, 0, 0, false},
      {"port last prints the line", {"-area_test", "-port"}, 7, 1, true},
      {"prefixes match nothing", {"-portable", "9", "-area_test2", "-Port", "5"}, 7, 0, false},
      {"port truncated to 16 bits", {"-port", "70000"}, 4464, 0, false},
      {"leading number only", {"-port", "123abc"}, 123, 0, false},
      {"no number is 0", {"-port", "abc"}, 0, 0, false},
      {"huge value does not overflow", {"-port", "99999999999999999999999"}, 65535, 0, false},
      {"argv[0] is examined too", {"-area_test"}, 7, 1, false},
      {"map never set", {"-map", "x.fzm"}, 7, 0, false},
  };
  CreateServer();
  for (const stCmdCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    CServerApp::stParams params;
    std::memset(&params, 0, sizeof(params));
    params.port = 7;
    std::vector<char*> argv;
    // The parser must not write to its arguments, since these point at string literals.
    for (const char* a : c.m_Args) argv.push_back(const_cast<char*>(a));
    CLogCapture log;
    m_App->ParseCmdLine(argv.data(), static_cast<int>(argv.size()), &params);
    EXPECT_EQ(params.port, c.m_Port);
    EXPECT_EQ(params.area_test, c.m_AreaTest);
    EXPECT_EQ(params.map[0], '\0');
    EXPECT_EQ(log.Contains("-port missing port parameter: -port <port #>!\n"), c.m_MissingLine);
  }
}

TEST_F(ServerAppTest, ParseCmdLineWithoutParamsFillsTheServersOwn) {
  CreateServer();
  char port[] = "-port";
  char value[] = "1234";
  char* argv[] = {port, value};
  // A null target makes the parser fill the server's own parameters, which GetPort then reads.
  m_App->ParseCmdLine(argv, 2, nullptr);
  EXPECT_EQ(m_App->GetPort(), 1234);
  EXPECT_EQ(m_App->GetParams(), &m_App->m_Params);
}

TEST_F(ServerAppTest, ConstructorZeroFillsParamsAndChangesToData) {
  CreateServer();
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_App->GetParams());
  // Checked byte by byte, so padding and the whole map array have to be zero too.
  for (size_t i = 0; i < sizeof(CServerApp::stParams); ++i) EXPECT_EQ(bytes[i], 0) << i;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(std::string(cwd), m_Dir->Root() + "/data");
  EXPECT_EQ(m_App->m_Running.load(), 1);
}

TEST_F(ServerAppTest, DoReturnsAtOnceWhenQuitBefore) {
  ASSERT_TRUE(StartServer());
  const uint32_t steps = m_App->m_pFrameTimer->GetCount();
  // Quit comes first, so Do has to notice it before a step raises the frame count.
  m_App->Quit();
  m_App->Do();
  EXPECT_EQ(m_App->m_pFrameTimer->GetCount(), steps);
}

TEST_F(ServerAppTest, AssignmentSharesTheServices) {
  ASSERT_TRUE(StartServer());
  // Raw zeroed storage lets the assignment run without a second constructor, which would change
  // the working directory again. Anything nonzero in the copy comes from the assignment.
  CServerApp* copy = static_cast<CServerApp*>(::operator new(sizeof(CServerApp)));
  std::memset(static_cast<void*>(copy), 0, sizeof(CServerApp));
  *copy = *m_App;
  EXPECT_EQ(copy->m_pNetLib, m_App->m_pNetLib);
  EXPECT_EQ(copy->m_pWorld, m_App->m_pWorld);
  EXPECT_EQ(copy->m_pLuaState, m_App->m_pLuaState);
  EXPECT_EQ(copy->m_pFrameTimer, m_App->m_pFrameTimer);
  EXPECT_EQ(copy->GetPort(), m_App->GetPort());
  EXPECT_EQ(std::memcmp(copy->GetParams(), m_App->GetParams(), sizeof(CServerApp::stParams)), 0);
  // A copy is never deleted: it shares what the original owns.
  ::operator delete(copy);
}

// Walks blocks and slots in ascending order and skips empty slots. Callers read the result as
// creation order, so this relies on ships having been given rising slots.
std::vector<stPosition> AiPositions(CGameWorld& world) {
  std::vector<stPosition> out;
  CEntityRegistry& registry = world.GetRegistry();
  for (uint16_t b = 0; b < registry.GetBlockCount(); ++b)
    for (uint16_t s = 0; s < CEntityRegistry::BLOCK_SIZE; ++s)
      if (CGameEntity* e = registry.GetSlot(b, s); e != nullptr && e->GetType() == ET_AISHIP) out.push_back(e->m_Position);
  return out;
}

struct stSpawnCase {
  const char* m_Name;
  std::vector<stMapPoint> m_Cells;
  std::vector<size_t> m_Expected;  // spawn point index of each AI ship, in creation order
};

TEST_F(ServerAppTest, SpawnAIPlacesTheKthShipAtPointKModuloCount) {
  // Ships are counted from 1 and ship k goes to point k % count: with two points that gives 1, 0,
  // 1. Point 0 is reached only by wrapping round.
  const std::vector<stSpawnCase> cases = {
      {"five points", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {1, 2, 3}},
      {"two points", {{1, 1}, {2, 2}}, {1, 0, 1}},
      {"one point", {{7, 7}}, {0, 0, 0}},
  };
  for (const stSpawnCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    m_App.reset();
    g_pServerApp = nullptr;
    m_Dir->WriteArena("spawns.fzm", c.m_Cells);
    ASSERT_TRUE(StartServer(1, "spawns.fzm"));
    m_App->SpawnAI(3);
    const std::vector<stPosition> positions = AiPositions(World());
    const auto& points = World().GetMap().GetSpawnPoints();
    // Stops the test on a mismatch, because the loop below indexes m_Expected by k.
    ASSERT_EQ(positions.size(), c.m_Expected.size());
    for (size_t k = 0; k < positions.size(); ++k) {
      EXPECT_EQ(positions[k].x, points[c.m_Expected[k]].x) << k;
      EXPECT_EQ(positions[k].y, points[c.m_Expected[k]].y) << k;
    }
  }
}

TEST_F(ServerAppTest, SpawnAIWithoutSpawnPointsUsesTheDefaultPlace) {
  m_Dir->WriteArena("empty.fzm", {});
  ASSERT_TRUE(StartServer(1, "empty.fzm"));
  m_App->SpawnAI(2);
  // Zero and negative counts add no ship, so the total stays at the 2 from the first call.
  m_App->SpawnAI(0);
  m_App->SpawnAI(-4);
  const std::vector<stPosition> positions = AiPositions(World());
  ASSERT_EQ(positions.size(), 2u);
  for (const stPosition& p : positions) {
    EXPECT_EQ(p.x, 150.0f);
    EXPECT_EQ(p.y, 150.0f);
  }
}

}  // namespace
