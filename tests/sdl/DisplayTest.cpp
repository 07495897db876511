/*
 * Drives the display shared through GetDisplay over real SDL calls: device creation, mode changes,
 * frames, screenshots, the event pump and the cursor. The fixture's callbacks log what they
 * receive, so tests can compare the exact order of events. Init, CreateWindow and CreateDevice
 * must run in that order, which Open does. As the display outlives each test, TearDown has to
 * leave it shut down and without callbacks.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/QuitSignals.h"
#include "tests/support/TempDir.h"

namespace {
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDisplay& d = GetDisplay();
    d.SetDeviceCreatedCallback([this](CRenderDevice* dev, const stDeviceDesc& desc) {
      m_Events.push_back("created " + Describe(desc));
      m_Device = dev;
      // The display takes this as success or failure of the device, so a test can make creation
      // fail.
      return m_CreatedResult;
    });
    d.SetDeviceResetCallback([this](CRenderDevice* dev, const stDeviceDesc& desc) {
      m_Events.push_back("reset " + Describe(desc));
      m_Device = dev;
      return true;
    });
    d.SetDeviceLostCallback([this] { m_Events.push_back("lost"); });
    d.SetDeviceDestroyedCallback([this] { m_Events.push_back("destroyed"); });
    d.SetFrameRenderCallback([this](CRenderDevice* dev, double time, float elapsed) {
      m_Events.push_back("frame");
      m_Time = time;
      m_Elapsed = elapsed;
      // Covers the top left pixel, which the frame test reads back as pixels[0].
      dev->FillRect(stRect{0, 0, 10, 10}, 0xFFFFFFFF);
    });
    d.SetMessageCallback([this](const CWindowEvent& w) {
      const SDL_Event& e = w.GetNative();
      m_Messages.push_back(e.type);
      return true;
    });
  }
  void TearDown() override {
    CDisplay& d = GetDisplay();
    // Shutdown comes first, while the fixture can still log the lost and destroyed events. The
    // callbacks capture this, so they must be gone before the fixture is.
    d.Shutdown();
    d.SetDeviceCreatedCallback(nullptr);
    d.SetDeviceResetCallback(nullptr);
    d.SetDeviceLostCallback(nullptr);
    d.SetDeviceDestroyedCallback(nullptr);
    d.SetFrameRenderCallback(nullptr);
    d.SetMessageCallback(nullptr);
    UseRealTickCount();
  }
  static std::string Describe(const stDeviceDesc& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + (d.windowed ? " windowed" : " full");
  }
  bool Open() {
    CDisplay& d = GetDisplay();
    // The first step that fails ends the chain, so a device is never asked for without a window.
    return d.Init() && d.CreateWindow("Test") && d.CreateDevice(true, 800, 600);
  }

  std::vector<std::string> m_Events;
  std::vector<uint32_t> m_Messages;
  CRenderDevice* m_Device = nullptr;
  bool m_CreatedResult = true;
  // Starts at a value no frame reports, so a callback that never ran shows up.
  double m_Time = -1.0;
  float m_Elapsed = -1.0f;
};
}  // namespace

TEST_F(DisplayTest, DeviceEventsAtStartModeChangesAndShutdown) {
  ASSERT_TRUE(Open());
  CDisplay& d = GetDisplay();
  int w = 0, h = 0;
  SDL_GetWindowSize(d.GetWindow(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(SDL_GetWindowFlags(d.GetWindow()) & SDL_WINDOW_RESIZABLE, 0u);
  CRenderDevice* first = d.GetDevice();
  EXPECT_EQ(m_Device, first);

  const struct {
    int w, h;
    bool windowed;
  } modes[] = {{1024, 768, true}, {1280, 800, false}, {1280, 1024, false}, {800, 600, true}};
  for (const auto& m : modes) {
    ASSERT_TRUE(d.CreateDevice(m.windowed, m.w, m.h));
    // Pointers to the device stay valid over a mode change; only the lost and reset callbacks mark
    // it.
    EXPECT_EQ(d.GetDevice(), first);  // one renderer for the window's life
    EXPECT_EQ(first->GetWidth(), m.w);
    EXPECT_EQ(first->GetHeight(), m.h);
    EXPECT_EQ((SDL_GetWindowFlags(d.GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, !m.windowed);
    int lw = 0, lh = 0;
    // The logical size is what keeps drawing in the requested coordinates when desktop full screen
    // has another size.
    SDL_RenderGetLogicalSize(first->GetNative(), &lw, &lh);
    EXPECT_EQ(lw, m.w);
    EXPECT_EQ(lh, m.h);
  }
  d.Shutdown();
  // A second Shutdown adds no events: the list below ends with a single lost and destroyed pair.
  d.Shutdown();
  EXPECT_EQ(m_Events, (std::vector<std::string>{
                          "created 800x600 windowed", "reset 800x600 windowed",
                          "lost", "reset 1024x768 windowed",
                          "lost", "reset 1280x800 full",
                          "lost", "reset 1280x1024 full",
                          "lost", "reset 800x600 windowed",
                          "lost", "destroyed"}));
  EXPECT_EQ(d.GetDevice(), nullptr);
}

TEST_F(DisplayTest, FailingCreatedCallbackFailsTheDevice) {
  m_CreatedResult = false;
  EXPECT_FALSE(Open());
  EXPECT_EQ(GetDisplay().GetDevice(), nullptr);
  // No reset follows a refused creation, but the half-made device is still taken down through lost
  // and destroyed.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"created 800x600 windowed", "lost", "destroyed"}));
  m_CreatedResult = true;
  // The window from the failed Open is still there, so a device alone is enough.
  EXPECT_TRUE(GetDisplay().CreateDevice(true, 800, 600));  // starts afresh
  EXPECT_EQ(m_Events.back(), "reset 800x600 windowed");
  EXPECT_EQ(m_Events[m_Events.size() - 2], "created 800x600 windowed");
  EXPECT_FALSE(GetDisplay().CreateDevice(true, 0, 600));
  EXPECT_FALSE(GetDisplay().CreateDevice(true, 800, -1));
}

TEST_F(DisplayTest, CreateDeviceNeedsAWindow) {
  CDisplay& d = GetDisplay();
  ASSERT_TRUE(d.Init());
  EXPECT_FALSE(d.CreateDevice(true, 800, 600));
  EXPECT_TRUE(m_Events.empty());
}

TEST_F(DisplayTest, RenderFrameNowDrawsAndPresents) {
  ASSERT_TRUE(Open());
  SetFakeTickCount(1000);
  CDisplay& d = GetDisplay();
  d.RenderFrame();
  // The first frame has no earlier one to measure from, so its elapsed time is 0.
  EXPECT_EQ(m_Elapsed, 0.0f);
  stImage s;
  ASSERT_TRUE(d.GetDevice()->ReadPixels(s));
  EXPECT_EQ(s.pixels[0] & 0xFFFFFF, 0xFFFFFFu);  // drawn into the frame, not yet presented
  AdvanceFakeTickCount(250);
  d.RenderFrameNow();
  EXPECT_FLOAT_EQ(m_Elapsed, 0.25f);
  // The tick is 1250 here, so time counts from the first frame at 1000, not from zero: 250 ms is
  // 0.25 s.
  EXPECT_DOUBLE_EQ(m_Time, 0.25);
  ASSERT_TRUE(d.GetDevice()->ReadPixels(s));
  // The callback painted white again in this frame, so black can only come from the clear after
  // presenting.
  EXPECT_EQ(s.pixels[0] & 0xFFFFFF, 0u);  // presented, then cleared
  EXPECT_EQ(std::count(m_Events.begin(), m_Events.end(), "frame"), 2);
}

TEST_F(DisplayTest, ScreenshotIsTheFrameJustBeforePresent) {
  ASSERT_TRUE(Open());
  CTempDir dir;
  CDisplay& d = GetDisplay();
  for (bool windowed : {true, false}) {
    ASSERT_TRUE(d.CreateDevice(windowed, 1280, 1024));
    std::string file = dir.File(windowed ? "w.jpg" : "f.jpg");
    CRenderDevice* dev = d.GetDevice();
    dev->FillRect(stRect{0, 0, 1280, 1024}, 0xFF00FF00);
    dev->RequestScreenshot(file);
    // A request only marks the device; the file is written by the next Present.
    EXPECT_TRUE(dev->HasPendingScreenshot());
    dev->Present();
    EXPECT_FALSE(dev->HasPendingScreenshot());
    stImage shot;
    ASSERT_TRUE(LoadImageFile(file.c_str(), shot)) << windowed;
    // The back buffer's size, also when full screen scales it to the desktop.
    EXPECT_EQ(shot.width, 1280) << windowed;
    EXPECT_EQ(shot.height, 1024) << windowed;
    // Row 512, column 640: 512 * 1280 + 640 = 656000.
    uint32_t centre = shot.pixels[static_cast<size_t>(shot.height / 2) * shot.width + shot.width / 2];
    // Green is bits 8 to 15 and red bits 16 to 23. JPEG is lossy, so the channels are held to
    // bounds and not to exact values.
    EXPECT_GT(centre >> 8 & 0xFF, 0xF0u);
    EXPECT_LT(centre >> 16 & 0xFF, 0x10u);
    // The whole picture is green: the read-back area is the scaled back buffer, nothing else.
    uint32_t corner = shot.pixels[static_cast<size_t>(shot.height - 2) * shot.width + 1];
    EXPECT_GT(corner >> 8 & 0xFF, 0xE0u) << shot.width << "x" << shot.height;
  }
  d.GetDevice()->RequestScreenshot(dir.File("no/such/dir/x.jpg"));
  d.GetDevice()->Present();  // no file, no failure
  // The request is used up even when the file can't be written, so it isn't tried again on later
  // frames.
  EXPECT_FALSE(d.GetDevice()->HasPendingScreenshot());
}

// Without video SDL reads no signal for us: the pump itself must see SIGINT and SIGTERM.
TEST_F(DisplayTest, QuitSignalsEndThePumpAlsoWithoutAWindow) {
  CDisplay& d = GetDisplay();
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    ASSERT_TRUE(d.Init());  // forgets an earlier quit
    // Leaves the display without a window for the rest of this pass.
    d.Shutdown();
    InstallQuitSignals();
    EXPECT_TRUE(d.PumpEvents());
    // The handlers must be installed by now, as the default action of either signal would end the
    // test process.
    std::raise(signal);
    EXPECT_TRUE(WasQuitSignalled());
    EXPECT_FALSE(d.PumpEvents());
    EXPECT_TRUE(d.IsQuitPending());
    EXPECT_EQ(d.GetQuitCode(), 0);
    // Otherwise this signal could end the first pump of the next pass.
    ClearQuitSignal();
  }
  // With a window too.
  InstallQuitSignals();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(d.PumpEvents());
  std::raise(SIGTERM);
  EXPECT_FALSE(d.PumpEvents());
  ClearQuitSignal();
}

TEST_F(DisplayTest, EventsReachTheMessageCallbackAndQuitEndsThePump) {
  ASSERT_TRUE(Open());
  CDisplay& d = GetDisplay();
  while (d.PumpEvents() && !m_Messages.empty()) m_Messages.clear();
  // The loop above pumps until a pass delivers nothing, so events from opening the window don't
  // mix with the one pushed below.
  m_Messages.clear();
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  EXPECT_TRUE(d.PumpEvents());
  // Counts by type, since SDL may deliver other events in the same pump.
  EXPECT_EQ(std::count(m_Messages.begin(), m_Messages.end(), SDL_USEREVENT), 1);

  d.PostQuit(-1);
  EXPECT_FALSE(d.PumpEvents());
  EXPECT_EQ(d.GetQuitCode(), -1);
  d.Shutdown();
  ASSERT_TRUE(Open());  // a new run of the display starts without a quit
  EXPECT_TRUE(d.PumpEvents());
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // SDL_QUIT ends the pump like PostQuit does, but with code 0; the -1 of the earlier run is gone.
  EXPECT_FALSE(d.PumpEvents());
  EXPECT_EQ(d.GetQuitCode(), 0);
  EXPECT_TRUE(d.IsQuitPending());
}

TEST_F(DisplayTest, CursorStaysShownAndIsKeptInTheWindowInFullScreen) {
  ASSERT_TRUE(Open());
  CDisplay& d = GetDisplay();
  // The first setting shows the cursor in full screen, the second keeps it inside the window
  // there. In windowed mode the cursor stays visible and free whatever they say.
  d.SetCursorSettings(true, true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // The grab flag is what was asked; SDL applies it while the window has the input focus.
  auto grabbed = [&] { return (SDL_GetWindowFlags(d.GetWindow()) & SDL_WINDOW_MOUSE_GRABBED) != 0; };
  EXPECT_FALSE(grabbed());
  ASSERT_TRUE(d.CreateDevice(false, 1024, 768));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_TRUE(grabbed());
  ASSERT_TRUE(d.CreateDevice(true, 800, 600));
  EXPECT_FALSE(grabbed());
  d.SetCursorSettings(false, false);
  ASSERT_TRUE(d.CreateDevice(false, 1024, 768));
  // SDL_QUERY only reads the state, so the check doesn't alter the cursor.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_FALSE(grabbed());
  ASSERT_TRUE(d.CreateDevice(true, 800, 600));
  // Going back to a window must show the cursor again although the settings still hide it in full
  // screen.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
