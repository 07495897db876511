// Stand-in for the menu screens until they land: it opens the window and ends the program on
// Esc. Replace this file.
#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/KeyBindings.h"
#include "client/StateMenu.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

CStateMenu::CStateMenu() : IAppState(TYPE_MENU) {}

CStateMenu::~CStateMenu() = default;

void CStateMenu::Enter() { g_pClientApp->ApplyDisplaySettings(); }

void CStateMenu::Update() {
  g_pInput->Update();
  if (g_pInput->GetKeyState()[KEY_ESCAPE] & KEY_DOWN) GetDisplay().PostQuit(0);
}

void CStateMenu::Exit(uint32_t) {}
