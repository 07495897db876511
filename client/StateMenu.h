#pragma once
#include <cstdint>

#include "client/AppState.h"

class CGuiControl;
class CGuiListBox;
struct stParticle;

// The menu: the state the client starts in, a splash screen, then the main menu and its
// screens on the view's dialog. Starting a game from it replaces it with the connect state; a
// game that ends brings the player back to a new menu at its main screen, with the choices of
// the last one. Layouts follow the back buffer's size at the time a screen is built.
class CStateMenu : public IAppState {
 public:
  enum EScreen : uint32_t {
    SCREEN_SPLASH = 0,
    SCREEN_MAIN = 1,
    SCREEN_JOIN = 2,
    SCREEN_HOST = 3,
    SCREEN_PRACTICE = 4,
    SCREEN_SETTINGS = 5,
    SCREEN_KEYMAP = 6,
    SCREEN_CREDITS = 7,
  };
  static constexpr int32_t SPLASH_MS = 3000;
  static constexpr uint16_t PRACTICE_PORT = 8500;

  // SCREEN_SPLASH: the menu of the program's start; SCREEN_MAIN: back from a game.
  explicit CStateMenu(EScreen first = SCREEN_SPLASH);
  ~CStateMenu() override;

  void Enter() override;
  // Keyboard, Esc, and the current screen's drawing besides its controls.
  void Update() override;
  // Removes every control and the dialog's callback, and the background particles.
  void Exit(uint32_t nextType) override;

  // Sets the screen and builds it.
  void ShowScreen(uint32_t screen);
  void BuildSplashScreen();
  void BuildMainMenu();
  void BuildJoinScreen();
  void BuildHostScreen();
  void BuildPracticeScreen();
  void BuildSettingsScreen();
  void BuildKeymapScreen();
  void BuildCreditsScreen();

  void ShowSplash();
  void DrawLogo();
  void UpdateKeymapScreen();
  static void FillMapList(CGuiListBox* list);
  static void FillShipList(CGuiListBox* list, uint16_t ship);

  // The ship configuration id the login sends (0 to 8).
  uint16_t GetShip() const { return m_Ship; }
  uint32_t GetScreen() const { return m_Screen; }
  bool GetAudio() const { return m_Audio != 0; }
  uint32_t GetResolution() const { return m_Resolution; }
  uint32_t GetAIChoice() const { return m_AIChoice; }
  bool GetFullScreen() const { return m_FullScreen != 0; }
  int32_t GetSplashTimeLeft() const { return m_SplashTimeLeft; }

 private:
  friend void OnMainMenuEvent(unsigned, int, CGuiControl*, void*);
  friend void OnSettingsEvent(unsigned, int, CGuiControl*, void*);

  EScreen m_FirstScreen;
  uint32_t m_Screen = SCREEN_SPLASH;
  uint8_t m_Audio = 1;
  uint32_t m_Resolution = 0;
  uint32_t m_AIChoice = 0;
  uint8_t m_FullScreen = 0;
  uint16_t m_Ship = 0;
  int32_t m_SplashTimeLeft = SPLASH_MS;
  uint32_t m_SplashLastTick = 0;
};

// The screens' dialog callbacks (context: the menu state). Each acts on the control id alone.
void OnMainMenuEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnJoinEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnHostEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnPracticeEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnSettingsEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnKeymapEvent(unsigned event, int id, CGuiControl* control, void* context);
void OnCreditsEvent(unsigned event, int id, CGuiControl* control, void* context);

// The background of the main menu: green points spraying from the screen centre.
stParticle* MenuParticleFactory(int index);
