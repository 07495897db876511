#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sdl/RenderDevice.h"
#include "platform/sdl/WindowEvent.h"

struct SDL_Window;

using WindowHandle = SDL_Window*;

// The back buffer a device was made with.
struct stDeviceDesc {
  int width = 0;
  int height = 0;
  bool windowed = true;
};

// The game's one window and its render device, and the device's lifetime events.
//
// The window opens windowed at 800 x 600 and cannot be resized. One renderer serves it for its
// whole life, so textures survive mode changes. Full screen is desktop full screen with a logical
// size of exactly W x H (the picture is scaled, and mouse positions scaled back), so every mode
// works without a matching display mode.
//
// Device events: CreateDevice fires created, then reset, the first time; every later
// CreateDevice (a mode change) fires lost, then reset; Shutdown fires lost, then destroyed.
class CDisplay {
 public:
  using DeviceCallback = std::function<bool(CRenderDevice* device, const stDeviceDesc& desc)>;
  using Callback = std::function<void()>;
  using FrameRenderCallback = std::function<void(CRenderDevice* device, double time, float elapsed)>;
  // Returns true when it took the event (no further processing).
  using MessageCallback = std::function<bool(const CWindowEvent& event)>;

  CDisplay();
  ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  // A created or reset callback answering false makes CreateDevice fail; a first device is then
  // taken down again (lost, destroyed).
  void SetDeviceCreatedCallback(DeviceCallback callback) { m_OnCreated = std::move(callback); }
  void SetDeviceResetCallback(DeviceCallback callback) { m_OnReset = std::move(callback); }
  void SetDeviceLostCallback(Callback callback) { m_OnLost = std::move(callback); }
  void SetDeviceDestroyedCallback(Callback callback) { m_OnDestroyed = std::move(callback); }
  void SetFrameRenderCallback(FrameRenderCallback callback) { m_OnFrameRender = std::move(callback); }
  void SetMessageCallback(MessageCallback callback) { m_OnMessage = std::move(callback); }

  bool Init();                            // starts SDL video; false with a diagnostic
  bool CreateWindow(const char* title);   // windowed 800 x 600, not resizable
  bool CreateDevice(bool windowed, int width, int height);
  // The cursor is always shown; in full screen it is kept inside the window when clip is set.
  void SetCursorSettings(bool showInFullscreen, bool clipInFullscreen);
  // A cursor made from the image (hot spot inside it), moved to the window's top-left and shown.
  bool SetCursorImage(const stImage& image, int hotX, int hotY);
  void Shutdown();  // device events, renderer, window, SDL video; safe to call twice

  // Hands every waiting window event to the message callback. False once the program is to end
  // (the window was closed, PostQuit was called, or SIGINT or SIGTERM arrived, also while no
  // window is open); the quit stays pending.
  bool PumpEvents();
  void PostQuit(int exitCode);
  bool IsQuitPending() const { return m_QuitPending; }
  int GetQuitCode() const { return m_QuitCode; }

  // The frame-render callback, inside the frame being drawn (whoever ends the frame presents).
  void RenderFrame();
  // Draws one frame at once: the frame-render callback, then present (which clears).
  void RenderFrameNow();

  WindowHandle GetWindow() const { return m_Window; }
  CRenderDevice* GetDevice() const { return m_Device.get(); }
  const stDeviceDesc& GetDesc() const { return m_Desc; }

 private:
  bool ApplyMode(bool windowed, int width, int height);
  void ApplyCursor();

  bool m_VideoStarted = false;
  SDL_Window* m_Window = nullptr;
  struct SDL_Cursor* m_Cursor = nullptr;
  std::unique_ptr<CRenderDevice> m_Device;
  stDeviceDesc m_Desc;
  bool m_ShowCursorFullscreen = true;
  bool m_ClipCursorFullscreen = false;
  bool m_QuitPending = false;
  int m_QuitCode = 0;
  uint32_t m_StartTick = 0;
  uint32_t m_LastFrameTick = 0;
  bool m_FrameTimed = false;

  DeviceCallback m_OnCreated;
  DeviceCallback m_OnReset;
  Callback m_OnLost;
  Callback m_OnDestroyed;
  FrameRenderCallback m_OnFrameRender;
  MessageCallback m_OnMessage;
};

// The process's display (there is one window per run).
CDisplay& GetDisplay();

// Video drivers that show nothing to anyone: SDL's stand-ins when there is no display.
bool IsHeadlessVideoDriver(const char* driver);

// Puts a window and its renderer into a mode: windowed at W x H, or desktop full screen with a
// back buffer of W x H. False (with a diagnostic) when SDL refuses.
bool ApplyWindowMode(WindowHandle window, CRenderDevice* device, bool windowed, int width, int height);
