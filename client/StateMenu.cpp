/*
 * Runs the menu on a single dialog that is rebuilt for each screen. ShowScreen stores the screen
 * id and calls its Build method; those shown here set the dialog's callback, clear it and add the
 * new controls. Control events return through the callback, whose context is the menu object, and
 * may call ShowScreen again. Update draws what is not a control, chosen by m_Screen. The player's
 * choices outlive the object in g_LastChoices, which Exit writes and a later Enter may read.
 */
#include "client/StateMenu.h"

#include "client/AudioPlayer.h"
#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/KeyBindings.h"
#include "client/MenuControls.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/Clock.h"
#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiCheckBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

namespace {
constexpr int SPLASH_LOGO_SIDE = 512;
constexpr int LOGO_WIDTH = 500;
constexpr int LOGO_HEIGHT = 100;
constexpr int LOGO_TOP = 20;
constexpr int MENU_PARTICLES = 1000;
constexpr float MENU_POINT_SIZE = 5.0f;

int ViewWidth() { return g_pGameView->GetWidth(); }
int ViewHeight() { return g_pGameView->GetHeight(); }

// What the player chose in the last menu, for the menu they come back to.
struct stMenuChoices {
  uint8_t m_Audio = 1;
  uint32_t m_Resolution = 0;
  uint32_t m_AIChoice = 0;
  uint8_t m_FullScreen = 0;
  uint16_t m_Ship = 0;
};
stMenuChoices g_LastChoices;
}  // namespace

CStateMenu::CStateMenu(EScreen first) : IAppState(TYPE_MENU), m_FirstScreen(first) {}

CStateMenu::~CStateMenu() = default;

void CStateMenu::Enter() {
  g_pClientApp->ApplyDisplaySettings();
  // Back from a game the game theme still plays; at the start the menu theme already does.
  if (g_pAudioPlayer != nullptr) g_pAudioPlayer->SetMusic(CAudioPlayer::MUSIC_MENU);
  // A menu that begins with the splash starts from the defaults; one that begins at another screen
  // takes what the last Exit stored.
  const stMenuChoices choices = m_FirstScreen == SCREEN_SPLASH ? stMenuChoices() : g_LastChoices;
  m_Screen = SCREEN_SPLASH;
  m_Audio = choices.m_Audio;
  m_Resolution = choices.m_Resolution;
  m_AIChoice = choices.m_AIChoice;
  m_FullScreen = choices.m_FullScreen;
  m_Ship = choices.m_Ship;
  m_SplashTimeLeft = SPLASH_MS;
  m_SplashLastTick = GetTickCount();
  if (m_FirstScreen != SCREEN_SPLASH) {
    // The choices must be in place by now, because building the main menu reads m_Audio for its
    // check box.
    ShowScreen(m_FirstScreen);
    return;
  }
  BuildSplashScreen();
  m_Screen = SCREEN_SPLASH;
  m_SplashTimeLeft = SPLASH_MS;
  m_SplashLastTick = GetTickCount();
}

void CStateMenu::Update() {
  g_pInput->Update();
  if (g_pInput->GetKeyState()[KEY_ESCAPE] & KEY_DOWN) GetDisplay().PostQuit(0);
  switch (m_Screen) {
    case SCREEN_SPLASH:
      ShowSplash();
      break;
    case SCREEN_KEYMAP:
      UpdateKeymapScreen();
      break;
    default:
      DrawLogo();
      break;
  }
}

void CStateMenu::Exit(uint32_t) {
  // The values are matched to the fields by position, so their order here must follow the
  // declaration of stMenuChoices.
  g_LastChoices = stMenuChoices{m_Audio, m_Resolution, m_AIChoice, m_FullScreen, m_Ship};
  if (g_pUIMgr != nullptr) {
    g_pUIMgr->RemoveAllControls();
    // The dialog holds a pointer to this state as the callback's context. Clearing it keeps a
    // later control event from reaching a menu that is gone.
    g_pUIMgr->SetCallback(nullptr, nullptr);
  }
  g_pGameView->ClearParticleEmitters();
}

// An id without a case builds nothing: the old controls stay, and Update falls to its default
// branch and draws the logo.
void CStateMenu::ShowScreen(uint32_t screen) {
  m_Screen = screen;
  switch (screen) {
    case SCREEN_SPLASH: BuildSplashScreen(); break;
    case SCREEN_MAIN: BuildMainMenu(); break;
    case SCREEN_JOIN: BuildJoinScreen(); break;
    case SCREEN_HOST: BuildHostScreen(); break;
    case SCREEN_PRACTICE: BuildPracticeScreen(); break;
    case SCREEN_SETTINGS: BuildSettingsScreen(); break;
    case SCREEN_KEYMAP: BuildKeymapScreen(); break;
    case SCREEN_CREDITS: BuildCreditsScreen(); break;
    default: break;
  }
  if (g_pUIMgr != nullptr) FitMenuTexts(*g_pUIMgr);
}

void CStateMenu::BuildSplashScreen() {
  if (g_pUIMgr == nullptr) return;
  // The splash has no control to answer, so it takes no callback; its keys are read in ShowSplash.
  g_pUIMgr->SetCallback(nullptr, this);
  g_pUIMgr->RemoveAllControls();
  const int w = ViewWidth();
  const int h = ViewHeight();
  AddMenuNotice(*g_pUIMgr, w / 2 - 125, h - 40, 250, 40);
  FitMenuTexts(*g_pUIMgr);
}

void CStateMenu::ShowSplash() {
  const int w = ViewWidth();
  const int h = ViewHeight();
  // Half the side is taken from the middle of the view: at 1280 x 1024 the corner lies at 384,
  // 256.
  g_pGameView->DrawImage("mv_logo.png", w / 2 - SPLASH_LOGO_SIDE / 2, h / 2 - SPLASH_LOGO_SIDE / 2, SPLASH_LOGO_SIDE,
                         SPLASH_LOGO_SIDE, 0.0f, true);
  g_pInput->Update();
  const uint8_t* keys = g_pInput->GetKeyState();
  for (int k = 0; k < KEY_COUNT; ++k) {
    if (keys[k] & KEY_DOWN) {
      // One held key is enough. Leaving the loop here keeps a second held key from building the
      // main menu again.
      ShowScreen(SCREEN_MAIN);
      break;
    }
  }
  const uint32_t now = GetTickCount();
  const uint32_t elapsed = now - m_SplashLastTick;
  // Widened to 64 bits so that the result can go below zero: subtracting the unsigned elapsed time
  // from a 32-bit value would wrap instead. With 3000 left and 16 ms gone, 2984 remain; after a
  // very long stall the value is held at INT32_MIN.
  const int64_t left = static_cast<int64_t>(m_SplashTimeLeft) - elapsed;
  m_SplashTimeLeft = left < INT32_MIN ? INT32_MIN : static_cast<int32_t>(left);
  m_SplashLastTick = now;
  // The screen is tested too, since a key in this same pass may have left the splash already. With
  // exactly 0 ms left the splash stays for one more pass.
  if (m_SplashTimeLeft < 0 && m_Screen == SCREEN_SPLASH) ShowScreen(SCREEN_MAIN);
}

void CStateMenu::DrawLogo() {
  g_pGameView->DrawImage("fz_logo.png", ViewWidth() / 2 - LOGO_WIDTH / 2, LOGO_TOP, LOGO_WIDTH, LOGO_HEIGHT, 0.0f,
                         true);
}

void CStateMenu::BuildMainMenu() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.SetCallback(OnMainMenuEvent, this);
  dialog.RemoveAllControls();
  const int w = ViewWidth();
  const int h = ViewHeight();
  const int x = w / 2 - 100;
  // The buttons are 200 x 50 and 70 apart, placed around the middle: in a view 768 high the first
  // starts at 234 and the last ends at 634.
  AddMenuButton(dialog, MenuId::PRACTICE, "Practice", x, h / 2 - 150, 200, 50);
  AddMenuButton(dialog, MenuId::HOST_GAME, "Host Game", x, h / 2 - 80, 200, 50);
  AddMenuButton(dialog, MenuId::JOIN_GAME, "Join Game", x, h / 2 - 10, 200, 50);
  AddMenuButton(dialog, MenuId::SETTINGS, "Settings", x, h / 2 + 60, 200, 50);
  AddMenuButton(dialog, MenuId::CREDITS, "Credits", x, h / 2 + 130, 200, 50);
  AddMenuButton(dialog, MenuId::QUIT, "Quit", x, h / 2 + 200, 200, 50);
  dialog.AddCheckBox(MenuId::AUDIO, "Audio", 0, h - 60, 60, 20, m_Audio != 0);
  AddMenuNotice(dialog, w / 2 - 125, h - 40, 250, 40);
  // The old emitters go first, or every return to this screen would add another thousand
  // particles.
  g_pGameView->ClearParticleEmitters();
  g_pGameView->AddParticleEmitter(MENU_PARTICLES, MENU_POINT_SIZE, MenuParticleFactory);
}

void OnMainMenuEvent(unsigned, int id, CGuiControl* control, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  switch (id) {
    case MenuId::PRACTICE: menu->ShowScreen(CStateMenu::SCREEN_PRACTICE); break;
    case MenuId::HOST_GAME: menu->ShowScreen(CStateMenu::SCREEN_HOST); break;
    case MenuId::JOIN_GAME: menu->ShowScreen(CStateMenu::SCREEN_JOIN); break;
    case MenuId::SETTINGS: menu->ShowScreen(CStateMenu::SCREEN_SETTINGS); break;
    case MenuId::CREDITS: menu->ShowScreen(CStateMenu::SCREEN_CREDITS); break;
    case MenuId::QUIT: GetDisplay().PostQuit(0); break;
    case MenuId::AUDIO:
      // static_cast does not check the type at run time, so the control has to name itself a check
      // box before it is treated as one.
      if (control != nullptr && control->GetType() == EGuiControlType::CheckBox)
        menu->m_Audio = static_cast<CGuiCheckBox*>(control)->GetChecked() ? 1 : 0;
      break;
    default: break;
  }
}
