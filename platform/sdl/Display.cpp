/*
 * Owns the SDL video system, the window, its render device and the cursor, and drives the frame
 * and event callbacks. The order is Init, CreateWindow, then CreateDevice, which also serves later
 * mode changes; Shutdown undoes it all in reverse. Users of the device follow its life through the
 * created, reset, lost and destroyed callbacks. A quit, whether from a signal, an SDL event or
 * PostQuit, sets one flag that makes PumpEvents return false until Init next starts the video
 * system.
 */
#include "platform/sdl/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/QuitSignals.h"

namespace {
constexpr int START_WIDTH = 800;
constexpr int START_HEIGHT = 600;
constexpr int MAX_SIDE = 16384;
}  // namespace

CDisplay::CDisplay() = default;

CDisplay::~CDisplay() { Shutdown(); }

bool IsHeadlessVideoDriver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
                               std::strcmp(driver, "evdev") == 0);
}

bool CDisplay::Init() {
  if (m_VideoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogPrint("Unable to start the video system: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to a driver that shows nothing; only a caller who asks for
  // one by name (tests, tools) gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, a fallback to "dummy" is refused; with it set to "dummy" in any
  // letter case, the same driver is accepted.
  if (IsHeadlessVideoDriver(driver) && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    LogPrint("No display to show the window on (video driver %s)\n", driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  m_VideoStarted = true;
  m_QuitPending = false;
  m_QuitCode = 0;
  return true;
}

bool CDisplay::CreateWindow(const char* title) {
  if (!m_VideoStarted) return false;
  if (m_Window != nullptr) return true;
  m_Window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              START_WIDTH, START_HEIGHT, SDL_WINDOW_SHOWN);
  if (m_Window == nullptr) {
    LogPrint("Unable to create the window: %s\n", SDL_GetError());
    return false;
  }
  // Records the start size as windowed, which is what ApplyCursor goes by until a mode is applied.
  m_Desc = stDeviceDesc{START_WIDTH, START_HEIGHT, true};
  return true;
}

bool ApplyWindowMode(WindowHandle window, CRenderDevice* device, bool windowed, int width, int height) {
  if (window == nullptr || device == nullptr || width <= 0 || height <= 0 || width > MAX_SIDE ||
      height > MAX_SIDE) {
    return false;
  }
  if (windowed) {
    // Full screen is left before sizing, since the new size is meant for the ordinary window.
    if (SDL_SetWindowFullscreen(window, 0) != 0) {
      LogPrint("Unable to leave full screen: %s\n", SDL_GetError());
      return false;
    }
    SDL_SetWindowSize(window, width, height);
  } else if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    LogPrint("Unable to enter full screen: %s\n", SDL_GetError());
    return false;
  }
  // The back buffer is W x H in both modes; SDL scales it to the window and maps the mouse back.
  if (SDL_RenderSetLogicalSize(device->GetNative(), width, height) != 0) {
    LogPrint("Unable to set the back-buffer size: %s\n", SDL_GetError());
    return false;
  }
  // Reached only once SDL has accepted the mode, so the device never records a size that was
  // refused.
  device->SetBackBufferSize(width, height);
  return true;
}

bool CDisplay::ApplyMode(bool windowed, int width, int height) {
  if (!ApplyWindowMode(m_Window, m_Device.get(), windowed, width, height)) return false;
  // Set before ApplyCursor, which reads the windowed flag from it.
  m_Desc = stDeviceDesc{width, height, windowed};
  ApplyCursor();
  return true;
}

// The first call creates the device and runs the created and then the reset callback. Later calls
// keep the device and run lost, then reset, around the mode change, so device users must release
// in one what they rebuild in the other.
bool CDisplay::CreateDevice(bool windowed, int width, int height) {
  if (m_Window == nullptr || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  if (m_Device == nullptr) {
    m_Device = CRenderDevice::CreateForWindow(m_Window);
    if (m_Device == nullptr) return false;
    if (!ApplyMode(windowed, width, height)) {
      // No callback has seen the device yet, so it can be dropped without telling anyone.
      m_Device.reset();
      return false;
    }
    m_Device->Clear();
    // A first device that its users refuse is taken down again, so the next call starts afresh.
    if ((m_OnCreated && !m_OnCreated(m_Device.get(), m_Desc)) || (m_OnReset && !m_OnReset(m_Device.get(), m_Desc))) {
      // Both run even when the created callback itself refused, so the handlers must cope with a
      // setup that is only partly done.
      if (m_OnLost) m_OnLost();
      if (m_OnDestroyed) m_OnDestroyed();
      m_Device.reset();
      return false;
    }
    return true;
  }
  if (m_OnLost) m_OnLost();
  if (!ApplyMode(windowed, width, height)) return false;
  m_Device->Clear();
  return !m_OnReset || m_OnReset(m_Device.get(), m_Desc);
}

void CDisplay::SetCursorSettings(bool showInFullscreen, bool clipInFullscreen) {
  m_ShowCursorFullscreen = showInFullscreen;
  m_ClipCursorFullscreen = clipInFullscreen;
  ApplyCursor();
}

void CDisplay::ApplyCursor() {
  if (m_Window == nullptr) return;
  bool fullscreen = !m_Desc.windowed;
  SDL_ShowCursor(!fullscreen || m_ShowCursorFullscreen ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetWindowMouseGrab(m_Window, fullscreen && m_ClipCursorFullscreen ? SDL_TRUE : SDL_FALSE);
}

bool CDisplay::SetCursorImage(const stImage& image, int hotX, int hotY) {
  if (m_Window == nullptr || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return false;
  }
  // The surface borrows the image's pixels instead of copying them, so it must not outlive the
  // image; it is freed as soon as the cursor has been made from it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  // The hot spot has to lie inside the image: for a width of 32, a hotX of 40 becomes 31.
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, SDL_clamp(hotX, 0, image.width - 1),
                                             SDL_clamp(hotY, 0, image.height - 1));
  SDL_FreeSurface(surface);
  if (cursor == nullptr) return false;
  SDL_SetCursor(cursor);
  // The old cursor is freed only after the new one is active, so the cursor in use is never the
  // one being freed.
  if (m_Cursor != nullptr) SDL_FreeCursor(m_Cursor);
  m_Cursor = cursor;
  SDL_WarpMouseInWindow(m_Window, 0, 0);
  SDL_ShowCursor(SDL_ENABLE);
  return true;
}

// The device goes before the window it draws to, and its users are told while it still exists.
// Each step clears its own state, so a second call, such as the destructor's, does nothing more.
void CDisplay::Shutdown() {
  if (m_Device != nullptr) {
    if (m_OnLost) m_OnLost();
    if (m_OnDestroyed) m_OnDestroyed();
    m_Device.reset();
  }
  if (m_Cursor != nullptr) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_Cursor);
    m_Cursor = nullptr;
  }
  if (m_Window != nullptr) {
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
  }
  if (m_VideoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoStarted = false;
  }
  m_Desc = stDeviceDesc();
  m_FrameTimed = false;
}

bool CDisplay::PumpEvents() {
  // Checked before the video test, so a signal ends the loop even when no video system is running.
  if (WasQuitSignalled()) PostQuit(0);
  if (m_QuitPending) return false;
  if (!m_VideoStarted) return true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      m_QuitPending = true;
      return false;
    }
    if (m_OnMessage) m_OnMessage(CWindowEvent(event));
    // A handler may have called PostQuit; the events left in the queue are then not delivered.
    if (m_QuitPending) return false;
  }
  return true;
}

void CDisplay::PostQuit(int exitCode) {
  // The first quit wins: a later one cannot replace its exit code.
  if (m_QuitPending) return;
  m_QuitPending = true;
  m_QuitCode = exitCode;
}

void CDisplay::RenderFrame() {
  if (m_Device == nullptr) return;
  uint32_t now = GetTickCount();
  if (!m_FrameTimed) {
    // The first frame after a start sees zero for both times, as does the first one after
    // Shutdown.
    m_StartTick = m_LastFrameTick = now;
    m_FrameTimed = true;
  }
  double time = static_cast<double>(now - m_StartTick) / 1000.0;
  // The unsigned subtraction survives a wrap of the tick counter: from 4294967290 to 10 is 16
  // ticks, or 0.016 seconds.
  float elapsed = static_cast<float>(now - m_LastFrameTick) / 1000.0f;
  m_LastFrameTick = now;
  if (m_OnFrameRender) m_OnFrameRender(m_Device.get(), time, elapsed);
}

// RenderFrame only runs the callback; the picture reaches the window with the Present here.
void CDisplay::RenderFrameNow() {
  if (m_Device == nullptr) return;
  RenderFrame();
  m_Device->Present();
}

CDisplay& GetDisplay() {
  // Built on the first call and destroyed at program exit, where the destructor's Shutdown can
  // still run the lost and destroyed callbacks if a device is left.
  static CDisplay display;
  return display;
}
