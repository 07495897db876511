#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IAppState;
class CStateConnect;
class CStateMain;
class CStateMenu;

// The display mode the first state opens the window with.
struct stDisplaySettings {
  uint32_t windowed = 1;
  uint32_t width = 800;
  uint32_t height = 600;
};

// The application object: configuration, command line, message registration, the current
// state (owned) and the server hosted in this process.
class CClientApp {
 public:
  // The program's arguments stand in for the instance handle; argv[0] is the program path.
  CClientApp(int argc, const char* const* argv);
  ~CClientApp();
  CClientApp(const CClientApp&) = delete;
  CClientApp& operator=(const CClientApp&) = delete;

  // Configuration, command line, keyboard, message registration and the first state; false
  // when the keyboard cannot be opened or the first state could not open the window.
  bool Init();
  // Window events, then a pending return to the menu, then the current state's update; false
  // once the program is to end.
  bool PumpMessages();
  // Exits and deletes the current state, then enters the new one (ownership passes). The old
  // state is gone when this returns, also when it called this itself.
  void SetState(IAppState* state);
  IAppState* GetState() const { return m_pState; }

  CStateConnect* GetConnectState() const;
  CStateMain* GetMainState() const;
  CStateMenu* GetMenuState() const;

  // Hosts a server in this process: a server already hosted stays as it is (true). False when
  // the server cannot load; nothing is hosted then.
  bool StartLocalServer(const char* map, uint16_t port);
  void StopLocalServer();

  // Ends the game session (a failed or lost connection, an arena that cannot be shown). At the
  // next pump the connection is dropped, a hosted server stopped, the world and the arena
  // emptied, the text shown in a message box and the menu entered at its main screen. The first
  // request wins; those made while the session is being ended are ignored. Safe to call from
  // message handlers and state updates.
  void ReturnToMenu(const std::string& text);
  bool IsMenuReturnPending() const { return m_MenuReturnPending; }

  void LoadConfig();
  void ParseCmdLine();
  void RegisterNetMessages();
  // Opens the window the first time, and the keyboard for it every time.
  void ApplyDisplaySettings();
  stDisplaySettings GetDisplaySettings() const { return m_DisplaySettings; }

  bool IsDebug() const { return m_Debug != 0; }
  bool IsRenderTest() const { return m_RenderTest != 0; }
  bool IsAudioTest() const { return m_AudioTest != 0; }
  bool IsMenuTest() const { return m_MenuTest != 0; }
  bool GetConfiguredWindowed() const { return m_ConfiguredWindowed != 0; }
  int32_t GetConfiguredWidth() const { return m_ConfiguredWidth; }
  int32_t GetConfiguredHeight() const { return m_ConfiguredHeight; }

 private:
  void FinishMenuReturn();
  void EndSession();

  stDisplaySettings m_DisplaySettings;
  std::vector<std::string> m_Arguments;
  uint8_t m_Debug = 0;
  uint8_t m_RenderTest = 0;
  uint8_t m_AudioTest = 0;
  uint8_t m_MenuTest = 0;
  uint8_t m_ConfiguredWindowed = 0;
  int32_t m_ConfiguredWidth = 0;
  int32_t m_ConfiguredHeight = 0;
  IAppState* m_pState = nullptr;
  bool m_MenuReturnPending = false;
  std::string m_MenuReturnText;
};

// A new connection's start: the login may be sent again, the resend timer and the score
// request limiter start afresh, and the first server frame is accepted whatever its stamp.
void ResetSessionValues();
