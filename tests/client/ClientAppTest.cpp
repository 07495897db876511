/*
 * Checks the client from its start to its running loop: command line flags, the config file, the
 * registered network messages, the timing of network and server steps, and the particles of the
 * render test. Most tests build a stClientWorld of their own, call one step of the app on it and
 * read the result back. The clock is faked wherever time matters, so time moves just when a test
 * advances it. Tests that set the fake clock without a fixture put the real one back themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientGlobals.h"
#include "client/LocalServer.h"
#include "client/MainLoop.h"
#include "client/StateMenu.h"
#include "client/TestStates.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "tests/client/support/ClientFixture.h"

namespace {

// One command line with the flags and the first state it must lead to. m_Name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct stCommandLine {
  const char* m_Name;
  std::vector<std::string> m_Arguments;
  bool m_Debug, m_Render, m_Audio, m_Menu;
  uint32_t m_FirstState;
};

class CommandLine : public ::testing::TestWithParam<stCommandLine> {
 protected:
  void SetUp() override { SetFakeTickCount(1000); }
  void TearDown() override { UseRealTickCount(); }
};

TEST_P(CommandLine, SetsItsFlagsAndPicksTheFirstState) {
  const stCommandLine& c = GetParam();
  stClientWorld client(c.m_Arguments);
  ASSERT_TRUE(client.m_App->Init());
  EXPECT_EQ(client.m_App->IsDebug(), c.m_Debug);
  EXPECT_EQ(client.m_App->IsRenderTest(), c.m_Render);
  EXPECT_EQ(client.m_App->IsAudioTest(), c.m_Audio);
  EXPECT_EQ(client.m_App->IsMenuTest(), c.m_Menu);
  ASSERT_NE(client.m_App->GetState(), nullptr);
  EXPECT_EQ(client.m_App->GetState()->GetType(), c.m_FirstState);
  EXPECT_TRUE(client.m_View.IsInitialised() || c.m_Render);  // every first state opens the window
}

// With both test options given, the render test wins over the audio test. An unknown word or a
// repeated option does no harm, and an option counts only when the whole word matches, including
// case and the single dash.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        stCommandLine{"None", {}, false, false, false, false, IAppState::TYPE_MENU},
        stCommandLine{"MenuTest", {"-menu_test"}, false, false, false, true, IAppState::TYPE_MENU},
        stCommandLine{"RenderAndAudio", {"-audio_test", "-render_test"}, false, true, true, false,
                      IAppState::TYPE_RENDER_TEST},
        stCommandLine{"Audio", {"x", "-audio_test", "-audio_test"}, false, false, true, false,
                      IAppState::TYPE_AUDIO_TEST},
        stCommandLine{"Debug", {"-debug"}, true, false, false, false, IAppState::TYPE_MENU},
        stCommandLine{"OnlyWholeAndExact", {"-DEBUG", "-debugging", "debug", "-render_test2", "--audio_test"}, false,
                      false, false, false, IAppState::TYPE_MENU}),
    [](const ::testing::TestParamInfo<stCommandLine>& info) { return std::string(info.param.m_Name); });

TEST(ClientStart, WithoutAWindowTheStartFailsAndSaysSo) {
  SetFakeTickCount(1000);
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = previous != nullptr ? previous : "";
  setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
  CLogCapture log;
  {
    // The inner block ends the client's life while the broken driver name is still set, before the
    // environment and the clock are put back.
    stClientWorld client;
    EXPECT_FALSE(client.m_App->Init());
    EXPECT_EQ(client.m_View.GetWindow(), nullptr);
  }
  setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  UseRealTickCount();
  EXPECT_TRUE(log.Contains("Unable to open the window!\n")) << log.Text();
}

// The platform layer alone speaks to SDL: the client's code names none of its headers or types.
TEST(ClientLayers, NoClientSourceUsesSdl) {
  namespace fs = std::filesystem;
  int sources = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(BRAWL_CLIENT_SOURCE_DIR)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    ++sources;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // A plain search of the text, so the capital letters are also found in comments and strings.
    // Lower-case include paths such as platform/sdl/ pass.
    EXPECT_EQ(text.str().find("SDL"), std::string::npos) << entry.path();
  }
  // Without a minimum, a wrong or empty directory would let the loop pass with nothing checked.
  EXPECT_GT(sources, 50);
}

// Of the ids 1 to 16, the three 4, 8 and 9 must give null, which leaves 16 - 3 = 13 kinds. The
// caller owns what CreateMessage returns, and deleting null is harmless.
TEST(ClientConfig, RegistersTheThirteenKindsTheClientReceives) {
  stClientWorld client;
  client.m_App->RegisterNetMessages();
  for (uint16_t id = 1; id <= 16; ++id) {
    INetMessage* m = client.m_NetLib.CreateMessage(id, 0);
    const bool expected = id != 4 && id != 8 && id != 9;
    EXPECT_EQ(m != nullptr, expected) << id;
    delete m;
  }
}

// A config text with the values expected after loading it. m_Line is a piece of log text to look
// for; null means that the log is not checked.
struct stConfigFile {
  const char* m_Name;
  std::string m_Text;
  bool m_Debug;
  bool m_Windowed;
  int32_t m_Width;
  int32_t m_Height;
  const char* m_Line;  // printed, or null
};

class ClientConfigFile : public ::testing::TestWithParam<stConfigFile> {};

TEST_P(ClientConfigFile, ReadsWhatIsUsableAndKeepsTheDefaultsOtherwise) {
  const stConfigFile& c = GetParam();
  stClientWorld client;
  CTempDir dir;
  // LoadConfig finds the file by its relative name, so the process has to stand in the directory.
  // Declared after dir, this object is destroyed before it.
  CWorkingDirectory cwd(dir.Path());
  WriteText(dir, "client_config.lua", c.m_Text);
  CLogCapture log;
  client.m_App->LoadConfig();
  EXPECT_EQ(client.m_App->IsDebug(), c.m_Debug);
  EXPECT_EQ(client.m_App->GetConfiguredWindowed(), c.m_Windowed);
  EXPECT_EQ(client.m_App->GetConfiguredWidth(), c.m_Width);
  EXPECT_EQ(client.m_App->GetConfiguredHeight(), c.m_Height);
  if (c.m_Line) {
    EXPECT_TRUE(log.Contains(c.m_Line)) << log.Text();
  }
  // Nothing of it changes the window's mode.
  const stDisplaySettings s = client.m_App->GetDisplaySettings();
  EXPECT_EQ(s.windowed, 1u);
  EXPECT_EQ(s.width, 800u);
  EXPECT_EQ(s.height, 600u);
}

// A fraction is cut off, so 1024.9 gives 1024, and the text '600' counts as a number. Values that
// do not fit, such as 1e300 or 0/0, become 0. A failing resolution table leaves client_debug as
// read, but an error in the script itself discards even a client_debug set before it.
INSTANTIATE_TEST_SUITE_P(
    Files, ClientConfigFile,
    ::testing::Values(
        stConfigFile{"Full", "client_debug = true\nclient_windowed = 1\nclient_resolution = { x = 1024.9, y = 768 }\n",
                     true, true, 1024, 768, nullptr},
        stConfigFile{"ResolutionIsANumber", "client_resolution = 5\nclient_windowed = false\n", false, false, 0, 0,
                     nullptr},
        stConfigFile{"NoX", "client_resolution = { y = '600' }\n", false, false, 0, 600, nullptr},
        stConfigFile{"TextField", "client_resolution = { x = 'wide', y = {} }\n", false, false, 0, 0, nullptr},
        stConfigFile{"HugeAndNotANumber", "client_resolution = { x = 1e300, y = 0/0 }\n", false, false, 0, 0,
                     "client_resolution.x is not a usable number!\n"},
        stConfigFile{"RaisingMetamethod",
                     "client_debug = 1\n"
                     "client_resolution = setmetatable({}, { __index = function() error('no') end })\n",
                     true, false, 0, 0, "client_resolution cannot be read!\n"},
        stConfigFile{"ScriptError", "client_debug = true\nerror('broken')\n", false, false, 0, 0, "broken"},
        stConfigFile{"SyntaxError", "client_debug = = true\n", false, false, 0, 0, nullptr}),
    [](const ::testing::TestParamInfo<stConfigFile>& info) { return std::string(info.param.m_Name); });

// The fresh directory holds no config file, so LoadConfig has to return normally without one.
TEST(ClientConfig, AMissingFileLeavesEverythingAtZero) {
  stClientWorld client;
  CTempDir dir;
  CWorkingDirectory cwd(dir.Path());
  client.m_App->LoadConfig();
  EXPECT_FALSE(client.m_App->IsDebug());
  EXPECT_EQ(client.m_App->GetConfiguredWidth(), 0);
}

class MainLoopTest : public ClientTest {};

// The wait must be longer than 20 ms, not equal to it. With passes every 5 ms the first poll comes
// at 25, and from there 45 is exactly 20 later and still too early, so the next is at 50. A test
// for 20 or more would give 20, 40, 60 and so on.
TEST_F(MainLoopTest, TheNetworkStepRunsOnThePassAfterMoreThanTwentyMilliseconds) {
  CMainLoop loop;
  std::vector<uint32_t> polledAt;
  for (uint32_t t = 5; t <= 100; t += 5) {
    AdvanceFakeTickCount(5);
    const size_t before = m_Client->m_NetLib.m_Polls;
    ASSERT_TRUE(loop.RunPass());
    if (m_Client->m_NetLib.m_Polls != before) polledAt.push_back(t);
  }
  EXPECT_EQ(polledAt, (std::vector<uint32_t>{25, 50, 75, 100}));
}

TEST_F(MainLoopTest, TheNetworkStepSurvivesTheClockWrap) {
  // 16 ms before the 32-bit counter wraps. Unsigned subtraction still gives 14 - 0xFFFFFFF0 = 30,
  // which is more than 20, whereas comparing the two times directly would see the clock run
  // backwards.
  SetFakeTickCount(0xFFFFFFF0u);
  CMainLoop loop;
  AdvanceFakeTickCount(30);  // now 14 after the wrap
  ASSERT_TRUE(loop.RunPass());
  EXPECT_EQ(m_Client->m_NetLib.m_Polls, 1u);
}

// Passes come every 21 ms and ticks are due every 33 ms, so some passes tick and others do not.
// The last pass is at 47 * 21 = 987; step 29 is due at 29 * 33 = 957 and step 30 not until 990,
// after the loop has ended.
TEST(LocalServerClock, TicksTheHostedServerAtThirtyThreeMillisecondSteps) {
  SetFakeTickCount(5000);
  CLocalServerClock clock;
  int ticks = 0;
  std::vector<uint32_t> at;
  // Network steps every 21 ms for one second.
  for (uint32_t t = 0; t <= 990; t += 21) {
    const int before = ticks;
    clock.Step([&] { ++ticks; });
    if (ticks != before) at.push_back(t);
    AdvanceFakeTickCount(21);
  }
  UseRealTickCount();
  EXPECT_EQ(at.front(), 0u);
  // One tick at once, then one per 33 ms step: the last pass runs at 987 ms, 29 steps in.
  EXPECT_EQ(ticks, 1 + 29);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 21u);
}

TEST(RenderTest, ParticlesBurstFromTheCentreInGreen) {
  SetFakeTickCount(1000);
  stClientWorld client;
  // The factory takes no view, yet its particle starts at half the view's width, so the client
  // must exist first. Index 3 gives a particle with a random start delay, while -1 gives a
  // replacement that starts at once.
  stParticle* first = RenderTestParticleFactory(3);
  stParticle* replacement = RenderTestParticleFactory(-1);
  EXPECT_EQ(first->m_X, client.m_View.GetWidth() / 2.0f);
  EXPECT_EQ(first->m_StartColour, 0xFF00FF00u);
  EXPECT_GE(first->m_StartDelay, 300);
  EXPECT_LE(first->m_StartDelay, 1500);
  EXPECT_EQ(replacement->m_StartDelay, 0);
  EXPECT_GE(replacement->m_Lifetime, 300u);
  EXPECT_LE(replacement->m_Lifetime, 1500u);
  EXPECT_GE(replacement->m_Speed, 10.0f);
  EXPECT_LE(replacement->m_Speed, 210.0f);
  // The direction has length one, so m_Speed alone sets how fast the particle moves. The tolerance
  // allows for float rounding.
  EXPECT_NEAR(replacement->m_DirX * replacement->m_DirX + replacement->m_DirY * replacement->m_DirY, 1.0f, 1e-5f);
  // The factory hands its particles over to the caller, and no particle system takes them here.
  delete first;
  delete replacement;
  UseRealTickCount();
}

}  // namespace
