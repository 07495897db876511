// The client program as a player starts it: without a display it says so and ends; SIGINT and
// SIGTERM end it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/server/host/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// Sets an environment variable (or removes it) for the programs a test starts.
class CScopedEnv {
 public:
  CScopedEnv(const char* name, const char* value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~CScopedEnv() {
    if (m_Old)
      setenv(m_Name.c_str(), m_Old->c_str(), 1);
    else
      unsetenv(m_Name.c_str());
  }

 private:
  std::string m_Name;
  std::optional<std::string> m_Old;
};

std::string ProgramDir() { return std::filesystem::path(BRAWL_CLIENT_PROGRAM).parent_path().string(); }

// As a player would start it from a text console or a remote shell: no driver asked for, no
// display to be found (SDL then falls back to a driver that shows nothing), or a driver that
// cannot start.
TEST(ClientProgram, WithoutADisplayItSaysSoAndEndsWithAFailure) {
  for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
    SCOPED_TRACE(driver != nullptr ? driver : "(none)");
    CTempDir dir;
    CScopedEnv video("SDL_VIDEODRIVER", driver);
    CScopedEnv display("DISPLAY", nullptr);
    CScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    CScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());  // no compositor's socket there
    CScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    CChildProcess client(BRAWL_CLIENT_PROGRAM, {}, ProgramDir(), dir.File("out.txt"));
    ASSERT_TRUE(client.Started());
    int code = 0;
    ASSERT_TRUE(client.Wait(20000, &code)) << client.Output();
    EXPECT_EQ(code, 1);
    EXPECT_NE(client.Output().find("Unable to open the window!"), std::string::npos) << client.Output();
  }
}

TEST(ClientProgram, SigintAndSigtermEndIt) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    CTempDir dir;
    CScopedEnv video("SDL_VIDEODRIVER", "dummy");
    CScopedEnv render("SDL_RENDER_DRIVER", "software");
    CScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    CChildProcess client(BRAWL_CLIENT_PROGRAM, {}, ProgramDir(), dir.File("out.txt"));
    ASSERT_TRUE(client.Started());
    int code = -1;
    EXPECT_FALSE(client.Wait(1500, &code)) << client.Output();  // running: the menu
    client.Signal(signal);
    ASSERT_TRUE(client.Wait(20000, &code)) << client.Output();
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
