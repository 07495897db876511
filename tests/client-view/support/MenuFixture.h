/*
 * Starts a client in its menu, on the splash screen, and gives menu tests short ways to pass the
 * splash, hold keys and read dialog controls. Time and keys are faked, so a test changes them
 * first and then lets m_Menu->Update() react. A local listener can stand in for a server; TearDown
 * closes it before the base class tears the rest down.
 */
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "client/StateConnect.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/Clock.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/net/Socket.h"
#include "platform/sdl/Keyboard.h"
#include "tests/client-view/support/ViewFixture.h"

// The menu entered at its splash screen.
class Menu : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    m_Menu = EnterMenu();
    ASSERT_NE(m_Menu, nullptr);
  }
  void TearDown() override {
    if (m_Listener != NET_NO_SOCKET) NetClose(m_Listener);
    ViewTest::TearDown();
  }

  void ToMain() {
    AdvanceFakeTickCount(CStateMenu::SPLASH_MS + 1);
    m_Menu->Update();
    ASSERT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_MAIN);
  }
  void Hold(std::initializer_list<uint8_t> keys) {
    std::vector<int> scancodes;
    for (uint8_t k : keys) scancodes.push_back(ScancodeFromDirectInputKey(k));
    SetFakeKeyboard(true, scancodes);
  }
  // The connection is taken already, so the connect state's own attempt returns at once and
  // nothing leaves the machine for a fixed port.
  void HoldConnection() {
    ASSERT_TRUE(NetStartup());
    m_Listener = NetOpenStream();
    // Port 0 has the system pick a free port, so the chosen one must be read back into bound
    // before Connect. The connection completes in the listen backlog, without an accept.
    stNetAddress any{NetIpv4(127, 0, 0, 1), 0};
    ASSERT_TRUE(NetBind(m_Listener, any));
    ASSERT_TRUE(NetListen(m_Listener, 1));
    stNetAddress bound;
    ASSERT_TRUE(NetGetLocalAddress(m_Listener, &bound));
    ASSERT_TRUE(m_Client->m_NetLib.Connect("127.0.0.1", bound.m_Port));
  }
  std::string Text(int id) {
    // The cast is unchecked, so the id must belong to a static; a null control stays null.
    auto* s = static_cast<CGuiStatic*>(Control(id));
    return s != nullptr ? s->GetText() : std::string("<none>");
  }
  CGuiEditBox* Edit(int id) { return g_pUIMgr->GetEditBox(id); }
  CStateConnect* Connect() { return m_Client->m_App->GetConnectState(); }

  CStateMenu* m_Menu = nullptr;
  NetSocket m_Listener = NET_NO_SOCKET;
};
