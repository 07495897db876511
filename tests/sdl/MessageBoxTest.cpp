/*
 * Checks three ways a message box is delivered: to an installed sink, to the log when there is no
 * display, or drawn in the game's window until it is answered. The window tests queue their input
 * before the call, because ShowMessageBoxInWindow does not return until it gets an answer. They
 * share the display from GetDisplay(), which the fixture opens and shuts down around each test.
 * Outcomes are read from the return value, the pending quit and a screenshot.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Image.h"
#include "platform/sdl/MessageBox.h"
#include "tests/support/TempDir.h"

TEST(MessageBox, TheSinkGetsTheBox) {
  std::string caption, text;
  // Starts with a different icon from the one sent, so the last check proves that it was passed
  // on.
  MessageBoxIcon icon = MessageBoxIcon::Information;
  int calls = 0;
  SetMessageBoxSink([&](const std::string& c, const std::string& t, MessageBoxIcon i) {
    caption = c;
    text = t;
    icon = i;
    ++calls;
  });
  ShowMessageBox("Warning! Defaults Loaded.", "Bad file \"user_config.lua\".\n", MessageBoxIcon::Warning);
  // The sink refers to this test's local variables, so it must be removed before they go out of
  // scope.
  SetMessageBoxSink(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(caption, "Warning! Defaults Loaded.");
  EXPECT_EQ(text, "Bad file \"user_config.lua\".\n");
  EXPECT_EQ(icon, MessageBoxIcon::Warning);
}

TEST(MessageBox, WithoutADisplayTheTextIsPrinted) {
  // The tests run on the dummy video driver: there is nothing to show a box on.
  CLogCapture log;
  // The percent signs must come out unchanged. Used as a printf format, this text would look for
  // arguments that do not exist.
  ShowMessageBox("Caption %s", "Text %n with format characters", MessageBoxIcon::Error);
  EXPECT_TRUE(log.Contains("Caption %s\n"));
  EXPECT_TRUE(log.Contains("Text %n with format characters\n"));
}

// Where the system cannot show a box, the game's window shows one until the player answers.
class WindowMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    CDisplay& d = GetDisplay();
    ASSERT_TRUE(d.Init() && d.CreateWindow("Test") && d.CreateDevice(true, 800, 600));
    // Drops the events caused by opening the window, leaving only those the test pushes to answer
    // the box.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { GetDisplay().Shutdown(); }
  static void Push(const SDL_Event& event) {
    // SDL_PushEvent takes a pointer to a non-const event, hence the local copy; the queue keeps
    // its own.
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
  }
  static SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
  }
};

TEST_F(WindowMessageBox, ShowsCaptionTextAndOkUntilReturn) {
  CTempDir dir;
  CRenderDevice* device = GetDisplay().GetDevice();
  device->RequestScreenshot(dir.File("box.jpg"));  // the first frame the box presents
  Push(Key(SDLK_RETURN));
  EXPECT_TRUE(ShowMessageBoxInWindow("Error!", "Unable to connect to host!", MessageBoxIcon::Error));
  EXPECT_FALSE(GetDisplay().IsQuitPending());
  stImage shot;
  ASSERT_TRUE(LoadImageFile(dir.File("box.jpg").c_str(), shot));
  auto at = [&shot](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
  // Compares blue, green and red and ignores alpha. The tolerance of 24 absorbs JPEG losses.
  auto near = [](uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 24) return false;
    return true;
  };
  EXPECT_TRUE(near(at(175, 220), 0xFF1C2333)) << std::hex << at(175, 220);  // the panel
  EXPECT_EQ(at(100, 100) & 0xF0F0F0, 0u);                                   // black around it
  // The right and bottom bounds are exclusive. Each test result is a bool, so it adds 0 or 1.
  auto count = [&](int left, int top, int right, int bottom, auto test) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += test(at(x, y));
    return n;
  };
  const auto reddish = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0xA0; };
  const auto white = [](uint32_t p) { return (p & 0xFFFFFF) > 0xE0E0E0 && ((p >> 8) & 0xFF) > 0xE0; };
  EXPECT_GT(count(180, 219, 620, 249, reddish), 30);  // the caption, in the error colour
  EXPECT_GT(count(180, 257, 620, 330, white), 60);    // the text
  EXPECT_GT(count(350, 345, 450, 381, white), 10);    // "OK" on its button
}

TEST_F(WindowMessageBox, AClickOnOkAnswersEscAndClosingEndTheProgram) {
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONUP;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.state = SDL_RELEASED;
  // Both clicks are queued before the box opens; the first must be passed over and the second must
  // close it.
  click.button.x = 200;  // beside the button: nothing
  click.button.y = 360;
  Push(click);
  click.button.x = 400;  // on it
  Push(click);
  EXPECT_TRUE(ShowMessageBoxInWindow("Error!", "Disconnected from the server!", MessageBoxIcon::Error));
  EXPECT_FALSE(GetDisplay().IsQuitPending());

  Push(Key(SDLK_ESCAPE));
  EXPECT_TRUE(ShowMessageBoxInWindow("Error!", "x", MessageBoxIcon::Error));
  // The return value only tells that the box was shown. The wish to quit is found on the display.
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  GetDisplay().Shutdown();
  // The display is opened anew because the Escape case left a quit pending.
  ASSERT_TRUE(GetDisplay().Init() && GetDisplay().CreateWindow("Test") && GetDisplay().CreateDevice(true, 800, 600));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(ShowMessageBoxInWindow("Error!", "x", MessageBoxIcon::Warning));
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  // TearDown calls Shutdown once more after this, on a display that is already closed.
  GetDisplay().Shutdown();
  EXPECT_FALSE(ShowMessageBoxInWindow("Error!", "no window", MessageBoxIcon::Error));
}
