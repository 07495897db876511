// The menu screens driven through the dialog's input: splash, main menu, join with its text
// conversions, host, practice, settings, key map and credits.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/KeyBindings.h"
#include "client/KeyNames.h"
#include "client/MenuControls.h"
#include "client/MenuInput.h"
#include "client/MenuKeymap.h"
#include "client/ParticleSystem.h"
#include "client/StateConnect.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiCheckBox.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiListBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/net/Socket.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"
#include "tests/client-view/support/MenuFixture.h"

namespace {

// Looks at the menu as the fixture entered it, before any Update has run, so the splash still has
// its full 3000 ms.
TEST_F(Menu, EnterShowsTheSplashWithTheNoticeOnly) {
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_SPLASH);
  EXPECT_TRUE(m_Client->m_View.IsInitialised());
  EXPECT_TRUE(m_Menu->GetAudio());
  EXPECT_EQ(m_Menu->GetShip(), 0);
  EXPECT_EQ(m_Menu->GetSplashTimeLeft(), 3000);
  ASSERT_EQ(g_pUIMgr->GetControlCount(), 1);
  CGuiControl* notice = Control(MenuId::NOTICE);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->GetRect().m_X, 275);
  EXPECT_EQ(notice->GetRect().m_Y, 560);
  EXPECT_EQ(notice->GetElement(0)->m_TextColour, 0xFFEAEAB3u);
  EXPECT_EQ(notice->GetElement(0)->m_Font, 0);
}

// The fake clock makes the countdown exact: 3000 falls to 1000, then to 0, then to -1, and only
// the last one opens the main menu. A change from "below 0" to "0 or less" would fail at the
// second Update.
TEST_F(Menu, SplashEndsAfterThreeSeconds) {
  AdvanceFakeTickCount(2000);
  m_Menu->Update();
  AdvanceFakeTickCount(1000);
  m_Menu->Update();  // exactly 3000 ms: not yet below 0
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_SPLASH);
  AdvanceFakeTickCount(1);
  m_Menu->Update();
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_MAIN);
  EXPECT_NE(Control(MenuId::PRACTICE), nullptr);
}

// One Update with the key down is enough; no release or second press is needed. A key other than
// Esc ends the splash without asking the program to quit.
TEST_F(Menu, SplashIsSkippedByAKeyAlreadyHeld) {
  Hold({30});  // A
  m_Menu->Update();
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_MAIN);
  EXPECT_FALSE(GetDisplay().IsQuitPending());
}

// A 512 x 512 picture centred on 800 x 600 starts at (800 - 512) / 2 = 144 and (600 - 512) / 2 =
// 44. The probes lie at the centre, one pixel inside the corner and four pixels left of the edge,
// where the frame must still be black.
TEST_F(Menu, SplashDrawsTheMakersLogoInTheCentre) {
  GetDisplay().GetDevice()->Clear();
  m_Menu->Update();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(400, 300), kMakerLogo));
  EXPECT_TRUE(ColourNear(Pixel(145, 45), kMakerLogo));  // 512 x 512 from (144, 44)
  EXPECT_EQ(Pixel(140, 300) & 0xFFFFFF, 0u);
  ToMain();
  // Cleared again so that the pixels read next come from the main menu's frame and not from the
  // splash. The game logo ends at (650, 120), so its probes stand two pixels inside opposite
  // corners.
  GetDisplay().GetDevice()->Clear();
  m_Menu->Update();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(152, 22), kGameLogo));  // 500 x 100 from (150, 20)
  EXPECT_TRUE(ColourNear(Pixel(648, 118), kGameLogo));
  EXPECT_FALSE(ColourNear(Pixel(400, 300), kMakerLogo));
}

// The quit code 0 marks a normal end; a failed mode change on the settings screen gives -1
// instead.
TEST_F(Menu, EscQuitsOnAnyScreen) {
  ToMain();
  Hold({KEY_ESCAPE});
  m_Menu->Update();
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  EXPECT_EQ(GetDisplay().GetQuitCode(), 0);
}

// Six buttons start at y = 150 and step by 70, so the last one stands at 500, above the audio box
// at 540. The x of 300 centres a width of 200 on 800. The large font is checked on elements 0 and
// 1, as each element carries its own.
TEST_F(Menu, MainMenuButtonsStandInTheirColumnAt800x600) {
  ToMain();
  const int ids[] = {MenuId::PRACTICE, MenuId::HOST_GAME, MenuId::JOIN_GAME, MenuId::SETTINGS, MenuId::CREDITS,
                     MenuId::QUIT};
  const char* texts[] = {"Practice", "Host Game", "Join Game", "Settings", "Credits", "Quit"};
  int y = 150;
  for (size_t i = 0; i < 6; ++i, y += 70) {
    auto* button = static_cast<CGuiButton*>(Control(ids[i]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), texts[i]);
    EXPECT_EQ(button->GetRect().m_X, 300);
    EXPECT_EQ(button->GetRect().m_Y, y);
    EXPECT_EQ(button->GetRect().m_W, 200);
    EXPECT_EQ(button->GetElement(0)->m_Font, MENU_FONT_LARGE);
    EXPECT_EQ(button->GetElement(1)->m_Font, MENU_FONT_LARGE);
  }
  CGuiCheckBox* audio = g_pUIMgr->GetCheckBox(MenuId::AUDIO);
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->GetChecked());
  EXPECT_EQ(audio->GetRect().m_Y, 540);
  EXPECT_EQ(g_ParticleEmitters.size(), 1u);
}

// For each screen a control of its own must appear and Quit must be gone, which shows that the
// main menu's controls were removed and not just covered. Back must then bring Quit up again.
TEST_F(Menu, EachScreenOpensFromTheMainMenuAndGoesBack) {
  struct stCase {
    int button;
    uint32_t screen;
    int shows;  // a control only that screen has
  };
  const stCase cases[] = {
      {MenuId::PRACTICE, CStateMenu::SCREEN_PRACTICE, MenuId::AI_COUNT},
      {MenuId::HOST_GAME, CStateMenu::SCREEN_HOST, MenuId::MAP_LIST},
      {MenuId::JOIN_GAME, CStateMenu::SCREEN_JOIN, MenuId::SERVER_IP},
      {MenuId::SETTINGS, CStateMenu::SCREEN_SETTINGS, MenuId::SHIP_LIST},
      {MenuId::CREDITS, CStateMenu::SCREEN_CREDITS, MenuId::FIRST_CREDIT},
  };
  ToMain();
  for (const stCase& c : cases) {
    Click(c.button);
    EXPECT_EQ(m_Menu->GetScreen(), c.screen) << c.button;
    EXPECT_NE(Control(c.shows), nullptr) << c.button;
    EXPECT_EQ(Control(MenuId::QUIT), nullptr);
    Click(MenuId::BACK);
    EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_MAIN) << c.button;
    EXPECT_NE(Control(MenuId::QUIT), nullptr);
  }
  // Building the main menu again replaces the background emitter.
  EXPECT_EQ(g_ParticleEmitters.size(), 1u);
  EXPECT_FALSE(GetDisplay().IsQuitPending());
}

TEST_F(Menu, AudioBoxAndQuit) {
  ToMain();
  Click(MenuId::AUDIO);
  EXPECT_FALSE(m_Menu->GetAudio());
  Click(MenuId::AUDIO);
  EXPECT_TRUE(m_Menu->GetAudio());
  // The third click leaves audio off. Going to the settings and back builds the main menu anew, so
  // the box can show this only if it is set from the menu's stored state.
  Click(MenuId::AUDIO);
  Click(MenuId::SETTINGS);
  Click(MenuId::BACK);
  EXPECT_FALSE(g_pUIMgr->GetCheckBox(MenuId::AUDIO)->GetChecked());  // shown back as it was left
  Click(MenuId::QUIT);
  EXPECT_TRUE(GetDisplay().IsQuitPending());
}

// The number is read up to the first character that does not fit, held to the 32-bit range and
// then cut to 16 bits. 70000 - 65536 gives 4464, -1 gives 65535, and the twenty nines stop at
// 2147483647, whose low 16 bits are 65535. Text without a number gives 0.
TEST(MenuInput, PortsAsTheRuntimeReadsThem) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"8000", 8000},   {"8000abc", 8000}, {"70000", 4464},  {"", 0},        {"abc", 0},
      {"  42", 42},     {"+17", 17},       {"-1", 65535},    {"65535", 65535}, {"65536", 0},
      {"99999999999999999999", 65535},     {"12 34", 12},
      // Only the first 31 characters are read.
      {"0000000000000000000000000000001234", 1},
  };
  for (const auto& [text, port] : cases) EXPECT_EQ(ParseMenuPort(text), port) << '"' << text << '"';
  EXPECT_EQ(ParseMenuNumber("7"), 7);
  // ParseMenuNumber keeps the full signed value, so too small a number stops at the lowest int and
  // does not wrap.
  EXPECT_EQ(ParseMenuNumber("-99999999999"), INT32_MIN);
}

// The limit counts bytes, not characters. With 3 bytes, "ab" and half of the "é" would fit, so
// only "ab" is kept; with 4 the character fits whole.
TEST(MenuInput, CutsNeverSplitACharacter) {
  EXPECT_EQ(CutMenuText("Player", 79), "Player");
  EXPECT_EQ(CutMenuText(std::string(100, 'x'), 79), std::string(79, 'x'));
  // "é" is two bytes: a cut through it drops it whole.
  EXPECT_EQ(CutMenuText("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(CutMenuText("ab\xC3\xA9", 4), "ab\xC3\xA9");
}

// Follows the typed texts into the connect state. The name of 100 letters arrives cut to 79 and
// port 70000 arrives as 4464, the same conversions as in the text tests above.
TEST_F(Menu, JoinConnectsWithTheTypedNameHostAndPort) {
  HoldConnection();
  ToMain();
  Click(MenuId::JOIN_GAME);
  EXPECT_EQ(Edit(MenuId::NAME)->GetText(), "Player");
  EXPECT_EQ(Edit(MenuId::SERVER_IP)->GetText(), "127.0.0.1");
  EXPECT_EQ(Edit(MenuId::PORT)->GetText(), "8000");
  EXPECT_EQ(Edit(MenuId::PORT)->GetBorderWidth(), 1);
  EXPECT_EQ(Control(MenuId::JOIN_GAME)->GetRect().m_Y, 385);
  Edit(MenuId::NAME)->SetText(std::string(100, 'n'));
  Edit(MenuId::SERVER_IP)->SetText("10.1.2.3");
  Edit(MenuId::PORT)->SetText("70000");
  // MenuId::JOIN_GAME names both the main menu's button and the one on the join screen, so the
  // first click opened the screen and this one connects.
  Click(MenuId::JOIN_GAME);
  // The menu is gone: it left every control and its background behind.
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(g_pUIMgr->GetControlCount(), 0);
  EXPECT_TRUE(g_ParticleEmitters.empty());
  EXPECT_EQ(Connect()->GetName(), std::string(79, 'n'));
  EXPECT_EQ(Connect()->GetHost(), "10.1.2.3");
  EXPECT_EQ(Connect()->GetPort(), 4464);
  EXPECT_EQ(Connect()->GetShip(), 0);
}

TEST_F(Menu, JoinWithBadPortTexts) {
  const std::pair<const char*, uint16_t> cases[] = {{"8000abc", 8000}, {"", 0}, {"port", 0}};
  for (const auto& [text, port] : cases) {
    // A join leaves the menu state, so from the second case on there is no menu; m_Menu must be
    // replaced before ToMain uses it.
    if (m_Client->m_App->GetMenuState() == nullptr) {
      m_Menu = EnterMenu();
    }
    ToMain();
    Click(MenuId::JOIN_GAME);
    Edit(MenuId::PORT)->SetText(text);
    Click(MenuId::JOIN_GAME);
    ASSERT_NE(Connect(), nullptr);
    EXPECT_EQ(Connect()->GetPort(), port) << text;
    EXPECT_EQ(Connect()->GetHost(), "127.0.0.1");
  }
}

// The maps are expected in this fixed order, which is not alphabetical, and the first one is
// selected without a click.
TEST_F(Menu, HostScreenListsTheMapsWithTheFirstSelected) {
  ToMain();
  Click(MenuId::HOST_GAME);
  CGuiListBox* maps = g_pUIMgr->GetListBox(MenuId::MAP_LIST);
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->GetSize(), 4);
  const char* names[] = {"MyMap_0.fzm", "Mayhem.fzm", "Racetrack.fzm", "AMazing.fzm"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(maps->GetItem(i)->m_Text, names[i]);
  EXPECT_EQ(maps->GetSelectedIndex(), 0);
  EXPECT_EQ(Edit(MenuId::PORT)->GetRect().m_Y, 400);
  EXPECT_EQ(Control(MenuId::HOST_GAME)->GetRect().m_Y, 450);
}

// The text and the data of an item are set apart from each other, so both are checked: index i
// carries 2 * i + 1, which gives 1, 3, 5 and 7. Code that takes the index for the number of pilots
// would be wrong.
TEST_F(Menu, PracticeScreenOffersOneToSevenPilots) {
  ToMain();
  Click(MenuId::PRACTICE);
  CGuiComboBox* ai = g_pUIMgr->GetComboBox(MenuId::AI_COUNT);
  ASSERT_NE(ai, nullptr);
  ASSERT_EQ(ai->GetNumItems(), 4);
  const char* counts[] = {"1", "3", "5", "7"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ai->GetItem(i)->m_Text, counts[i]);
    EXPECT_EQ(ai->GetItem(i)->m_Data, 2 * i + 1);
  }
  EXPECT_EQ(ai->GetSelectedIndex(), 0);
  for (int element = 0; element < 4; ++element) EXPECT_EQ(ai->GetElement(element)->m_Font, MENU_FONT_LARGE);
  EXPECT_EQ(ai->GetRect().m_X, 450);
  EXPECT_EQ(ai->GetRect().m_Y, 200);
  EXPECT_EQ(g_pUIMgr->GetListBox(MenuId::MAP_LIST)->GetSelectedIndex(), 0);
}

// The list holds a choice that becomes the menu's ship only on OK. The first half moves to ship 3
// and leaves by Back, so ship 0 stays; the second half confirms ship 4 and follows it into the
// connect state.
TEST_F(Menu, SettingsPickAShipButOnlyOkConfirmsIt) {
  HoldConnection();
  ToMain();
  Click(MenuId::SETTINGS);
  CGuiListBox* ships = g_pUIMgr->GetListBox(MenuId::SHIP_LIST);
  ASSERT_NE(ships, nullptr);
  ASSERT_EQ(ships->GetSize(), 9);
  EXPECT_EQ(ships->GetItem(8)->m_Text, "Mastadon");
  EXPECT_EQ(ships->GetSelectedIndex(), 0);
  const std::string initial = Text(MenuId::DESCRIPTION);
  EXPECT_FALSE(initial.empty());
  EXPECT_EQ(g_pUIMgr->GetStatic(MenuId::DESCRIPTION)->GetElement(0)->m_Format, kGuiTextWordBreak);
  // Down on the focused list picks the next ship and shows its description.
  g_pUIMgr->RequestFocus(ships);
  PressKey(SDLK_DOWN);
  PressKey(SDLK_DOWN);
  PressKey(SDLK_DOWN);
  EXPECT_EQ(ships->GetSelectedIndex(), 3);
  EXPECT_EQ(Text(MenuId::DESCRIPTION), "Vicious, smooth and deadly!");
  // Back without OK: the ship stays; the screen shows the confirmed one again.
  Click(MenuId::BACK);
  EXPECT_EQ(m_Menu->GetShip(), 0);
  Click(MenuId::SETTINGS);
  EXPECT_EQ(g_pUIMgr->GetListBox(MenuId::SHIP_LIST)->GetSelectedIndex(), 0);
  EXPECT_EQ(Text(MenuId::DESCRIPTION), initial);

  // The screen was built anew after Back, so the list is fetched again; the earlier pointer
  // belongs to controls that are gone.
  ships = g_pUIMgr->GetListBox(MenuId::SHIP_LIST);
  g_pUIMgr->RequestFocus(ships);
  for (int i = 0; i < 4; ++i) PressKey(SDLK_DOWN);
  EXPECT_EQ(Text(MenuId::DESCRIPTION), "Elegent, dangerous and noble");
  Click(MenuId::OK);
  EXPECT_EQ(m_Menu->GetShip(), 4);
  EXPECT_EQ(g_pUIMgr->GetListBox(MenuId::SHIP_LIST)->GetSelectedIndex(), 4);
  EXPECT_EQ(g_ParticleEmitters.size(), 1u);
  EXPECT_FALSE(GetDisplay().IsQuitPending());
  // The login takes the confirmed ship.
  Click(MenuId::BACK);
  // The first click opens the join screen and the second one presses its own button of the same
  // id.
  Click(MenuId::JOIN_GAME);
  Click(MenuId::JOIN_GAME);
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(Connect()->GetShip(), 4);
}

// Index 3 is 1280 x 1024. The Ok button shows that the layout follows the new size: its x is half
// the width less 50, so 350 becomes 590, and its y is the height less 50, so 550 becomes 974. The
// screen, the selection and the full screen box must survive the rebuild.
TEST_F(Menu, SettingsOkSwitchesTheModeAndLaysTheScreenOutAgain) {
  ToMain();
  Click(MenuId::SETTINGS);
  CGuiComboBox* modes = g_pUIMgr->GetComboBox(MenuId::RESOLUTION);
  ASSERT_NE(modes, nullptr);
  ASSERT_EQ(modes->GetNumItems(), 4);
  EXPECT_EQ(modes->GetItem(2)->m_Text, "1280 x 800 (W)");
  EXPECT_EQ(Control(MenuId::OK)->GetRect().m_X, 350);
  EXPECT_EQ(Control(MenuId::OK)->GetRect().m_Y, 550);
  modes->SetSelectedByIndex(3);
  Click(MenuId::FULLSCREEN);
  Click(MenuId::OK);
  CGameView& view = m_Client->m_View;
  EXPECT_TRUE(view.IsInitialised());
  EXPECT_EQ(view.GetWidth(), 1280);
  EXPECT_EQ(view.GetHeight(), 1024);
  EXPECT_FALSE(view.IsWindowed());
  EXPECT_EQ(m_Menu->GetResolution(), 3u);
  EXPECT_TRUE(m_Menu->GetFullScreen());
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_SETTINGS);
  EXPECT_EQ(Control(MenuId::OK)->GetRect().m_X, 590);
  EXPECT_EQ(Control(MenuId::OK)->GetRect().m_Y, 974);
  EXPECT_EQ(g_pUIMgr->GetWidth(), 1280);
  EXPECT_EQ(g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->GetSelectedIndex(), 3);
  EXPECT_TRUE(g_pUIMgr->GetCheckBox(MenuId::FULLSCREEN)->GetChecked());
  EXPECT_EQ(g_ParticleEmitters.size(), 1u);

  // Changed but not confirmed: Back keeps what OK confirmed last.
  g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->SetSelectedByIndex(0);
  Click(MenuId::FULLSCREEN);
  Click(MenuId::BACK);
  Click(MenuId::SETTINGS);
  EXPECT_EQ(g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->GetSelectedIndex(), 3);
  EXPECT_TRUE(g_pUIMgr->GetCheckBox(MenuId::FULLSCREEN)->GetChecked());
  EXPECT_EQ(view.GetWidth(), 1280);
}

// Every one-line caption on every screen fits the room its control draws it in (a caption
// wider than that is clipped at both ends: "Server IP" showed as "erver I").
class MenuCaptions : public Menu {
 protected:
  // Returns the captions that do not fit, each with its width and room, so a failed comparison
  // with an empty list prints which ones are too wide. It reads the controls present now, so the
  // caller must show the screen first.
  std::vector<std::string> ClippedCaptions() {
    std::vector<std::string> clipped;
    IGuiPainter* painter = g_pUIMgr->GetPainter();
    // An entry is returned so the comparison fails; an empty list would pass with nothing
    // measured.
    if (painter == nullptr) return {"no painter"};
    for (int i = 0; i < g_pUIMgr->GetControlCount(); ++i) {
      CGuiControl* control = g_pUIMgr->GetControlAt(i);
      const EGuiControlType type = control->GetType();
      if (type != EGuiControlType::Static && type != EGuiControlType::Button && type != EGuiControlType::CheckBox)
        continue;
      const stGuiElement* caption = control->GetElement(0);
      // A word-wrapped text may use several lines, so its whole width says nothing about clipping.
      if (caption->m_Format & kGuiTextWordBreak) continue;
      // This cast holds for all three kinds only as long as buttons and check boxes derive from
      // CGuiStatic.
      const std::string& text = static_cast<CGuiStatic*>(control)->GetText();
      const stGuiRect& r = control->GetRect();
      // The room each control draws its caption in.
      int room = r.m_W;
      // A button of width 200 leaves 196 for its caption. A check box also gives up its square, at
      // most 20, so one that is 20 or more high loses 24 in all.
      if (type == EGuiControlType::Button) room -= 4;
      if (type == EGuiControlType::CheckBox) room -= std::min(r.m_H, 20) + 4;
      const int width = painter->TextWidth(g_pUIMgr->GetFont(caption->m_Font), text);
      if (width > room) clipped.push_back(text + " (" + std::to_string(width) + " in " + std::to_string(room) + ")");
    }
    return clipped;
  }
};

TEST_F(MenuCaptions, EveryCaptionOfEveryScreenFits) {
  EXPECT_EQ(ClippedCaptions(), std::vector<std::string>{}) << "splash";
  // The loop relies on the screen numbers running without a gap from the main menu to the credits.
  // The splash is checked before it, while the fixture still shows it.
  for (uint32_t screen = CStateMenu::SCREEN_MAIN; screen <= CStateMenu::SCREEN_CREDITS; ++screen) {
    m_Menu->ShowScreen(screen);
    m_Menu->Update();
    EXPECT_EQ(ClippedCaptions(), std::vector<std::string>{}) << "screen " << screen;
  }
  // The key map's longest key names.
  m_Menu->ShowScreen(CStateMenu::SCREEN_KEYMAP);
  // One physical key code for each of the fourteen key statics, in id order; a static added to the
  // screen needs an entry here too, or the index below runs past the end.
  const int longest[] = {156, 70, 205, 181, 208, 203, 42, 54, 82, 69, 221, 201, 157, 184};
  int32_t* bindings = m_Client->m_Input->GetBindings();
  // Writes into the table directly, without the swap of a rebind, because only the shown names
  // matter here. Static 70 stands for canonical key 57, which gets 156 and so reads "NumPad Enter"
  // after the next Update.
  for (int id = MenuId::FIRST_KEY_STATIC; id <= MenuId::LAST_KEY_STATIC; ++id)
    bindings[CanonicalKeyOfStatic(id)] = longest[id - MenuId::FIRST_KEY_STATIC];
  m_Menu->Update();
  EXPECT_EQ(Text(MenuId::FIRST_KEY_STATIC), "NumPad Enter");
  EXPECT_EQ(ClippedCaptions(), std::vector<std::string>{}) << "key names";
}

// Labels are widened about their centre (or to the right when left-aligned), so they stay
// beside the controls they name.
TEST_F(MenuCaptions, WidenedLabelsKeepTheirPlace) {
  m_Menu->ShowScreen(CStateMenu::SCREEN_JOIN);
  CGuiControl* serverIp = nullptr;
  // The label is found by its text, since the test has no id for it.
  for (int i = 0; i < g_pUIMgr->GetControlCount(); ++i) {
    CGuiControl* c = g_pUIMgr->GetControlAt(i);
    if (c->GetType() == EGuiControlType::Static && static_cast<CGuiStatic*>(c)->GetText() == "Server IP") serverIp = c;
  }
  ASSERT_NE(serverIp, nullptr);
  const stGuiRect& r = serverIp->GetRect();
  // The label's unwidened place is x = 300 with a width of 75, so its centre is 337.5. The
  // tolerance of one pixel allows for halving in whole pixels.
  EXPECT_GT(r.m_W, 75);
  EXPECT_NEAR(r.m_X + r.m_W / 2.0, 300 + 75 / 2.0, 1.0);  // the same centre
  EXPECT_LE(r.m_X + r.m_W, Control(MenuId::SERVER_IP)->GetRect().m_X);  // left of its edit box
  EXPECT_EQ(r.m_Y, 275);
}

TEST_F(Menu, AFailedModeChangeOnOkEndsTheProgramAndStopsTheDrawing) {
  ToMain();
  Click(MenuId::SETTINGS);
  g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->SetSelectedByIndex(1);
  // The new device cannot be used.
  GetDisplay().SetDeviceResetCallback([](CRenderDevice*, const stDeviceDesc&) { return false; });
  Click(MenuId::OK);
  EXPECT_TRUE(GetDisplay().IsQuitPending());
  EXPECT_EQ(GetDisplay().GetQuitCode(), -1);
  EXPECT_FALSE(m_Client->m_View.IsInitialised());
  m_Client->m_View.Render();  // draws nothing and does not fail
  // False tells the caller to stop its loop, so the failed mode change really ends the program.
  EXPECT_FALSE(m_Client->m_App->PumpMessages());
}

// Back from a game the player finds the main menu as they left it: the confirmed ship, the
// display mode and the audio box.
TEST_F(Menu, TheMenuAfterAGameStartsAtTheMainScreenWithTheLastChoices) {
  HoldConnection();
  ToMain();
  Click(MenuId::AUDIO);
  Click(MenuId::SETTINGS);
  g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->SetSelectedByIndex(1);
  // Ship 6 and mode 1 differ from the starting values, and audio was switched off above, so a menu
  // that falls back to its defaults cannot pass.
  g_pUIMgr->GetListBox(MenuId::SHIP_LIST)->SelectItem(6);
  Click(MenuId::OK);
  ASSERT_EQ(m_Menu->GetShip(), 6);
  Click(MenuId::BACK);
  Click(MenuId::JOIN_GAME);
  Click(MenuId::JOIN_GAME);
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(Connect()->GetShip(), 6);

  m_Client->m_App->ReturnToMenu("Disconnected from the server!");
  EXPECT_TRUE(m_Client->m_App->PumpMessages());
  // m_Menu belongs to the menu that was left at the join, so the new one is asked for here and
  // used for the checks that follow.
  CStateMenu* menu = m_Client->m_App->GetMenuState();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetScreen(), CStateMenu::SCREEN_MAIN);
  EXPECT_NE(Control(MenuId::JOIN_GAME), nullptr);
  EXPECT_EQ(g_ParticleEmitters.size(), 1u);
  EXPECT_EQ(menu->GetShip(), 6);
  EXPECT_EQ(menu->GetResolution(), 1u);
  EXPECT_FALSE(menu->GetAudio());
  EXPECT_FALSE(g_pUIMgr->GetCheckBox(MenuId::AUDIO)->GetChecked());
  EXPECT_EQ(m_Client->m_View.GetWidth(), 1024);  // the mode stays too
  Click(MenuId::SETTINGS);
  EXPECT_EQ(g_pUIMgr->GetListBox(MenuId::SHIP_LIST)->GetSelectedIndex(), 6);
  EXPECT_EQ(g_pUIMgr->GetComboBox(MenuId::RESOLUTION)->GetSelectedIndex(), 1);
  // A new run's menu starts afresh at the splash.
  m_Client->m_App->SetState(new CStateMenu());
  EXPECT_EQ(m_Client->m_App->GetMenuState()->GetScreen(), CStateMenu::SCREEN_SPLASH);
  EXPECT_EQ(m_Client->m_App->GetMenuState()->GetShip(), 0);
}

// Names have even ids and the matching role is the next id, placed 50 lower. The pairs fill two
// columns, x = 75 and 475, with rows 150 apart. The ids do not follow the rows: 30 closes the left
// column and 28 opens the right one.
TEST_F(Menu, CreditsLayOutSixPairs) {
  ToMain();
  Click(MenuId::CREDITS);
  struct stCase {
    int id;
    int x, y;
    const char* role;
  };
  const stCase cases[] = {{24, 75, 125, "Game Designer"},        {26, 75, 275, "Technical Director"},
                          {30, 75, 425, "Contract Programmer"},  {28, 475, 125, "Lead Programmer"},
                          {32, 475, 275, "Producer"},            {34, 475, 425, "Executive Producer"}};
  for (const stCase& c : cases) {
    CGuiControl* name = Control(c.id);
    ASSERT_NE(name, nullptr) << c.id;
    EXPECT_EQ(name->GetRect().m_X, c.x) << c.id;
    EXPECT_EQ(name->GetRect().m_Y, c.y) << c.id;
    EXPECT_FALSE(Text(c.id).empty());
    EXPECT_EQ(Control(c.id + 1)->GetRect().m_Y, c.y + 50);
    EXPECT_EQ(Text(c.id + 1), c.role);
  }
  // The button that leaves the credits has the BACK id but reads "Ok", so the other tests can
  // leave it like any screen.
  auto* ok = static_cast<CGuiButton*>(Control(MenuId::BACK));
  EXPECT_EQ(ok->GetText(), "Ok");
  EXPECT_EQ(ok->GetRect().m_X, 325);
  EXPECT_EQ(Control(MenuId::NOTICE)->GetRect().m_Y, 520);
}

TEST_F(Menu, ParticlesSprayFromTheCentre) {
  // The script pins Rand, so each random range can be read at its ends: 32767 gives the upper end
  // and 0 the lower. Speed runs from 10 to 260, start delay from 300 to 1500 and lifetime from 0
  // to 1200.
  SetRandScript([] { return 32767; });
  stParticle* high = MenuParticleFactory(5);
  // With the argument -1 the delay is 0 even at the highest random value, while the lifetime is
  // drawn as before.
  stParticle* again = MenuParticleFactory(-1);
  SetRandScript([] { return 0; });
  stParticle* low = MenuParticleFactory(5);
  ClearRandScript();
  EXPECT_EQ(high->m_X, 400.0f);
  EXPECT_EQ(high->m_Y, 300.0f);
  EXPECT_EQ(high->m_Z, 1.0f);
  EXPECT_EQ(high->m_Rhw, 1.0f);
  EXPECT_EQ(high->m_StartColour, 0xFF00FF00u);
  // Only the alpha byte differs from the start colour: it falls from 255 to 50 while the green
  // stays full, so the particle fades.
  EXPECT_EQ(high->m_EndColour, 0x3200FF00u);
  EXPECT_NEAR(high->m_DirX, 1.0f, 1e-5f);  // a = 100: a full turn
  EXPECT_NEAR(high->m_DirY, 0.0f, 1e-5f);
  EXPECT_EQ(high->m_Speed, 260.0f);
  EXPECT_EQ(high->m_StartDelay, 1500);
  EXPECT_EQ(high->m_Lifetime, 1200u);
  EXPECT_EQ(again->m_StartDelay, 0);
  EXPECT_EQ(again->m_Lifetime, 1200u);
  EXPECT_EQ(low->m_Speed, 10.0f);
  EXPECT_EQ(low->m_StartDelay, 300);
  EXPECT_EQ(low->m_Lifetime, 0u);
  SetRandScript([] { return 8192; });  // a = 25: a quarter turn the other way, upward
  stParticle* up = MenuParticleFactory(0);
  // The script stays in force until it is cleared, so leaving it set would make the random numbers
  // of later code constant.
  ClearRandScript();
  // 8192 of 32767 is slightly more than a quarter, about 0.250008, so this check allows more error
  // than the one for the full turn. The y is -1 because screen coordinates grow downward.
  EXPECT_NEAR(up->m_DirX, 0.0f, 1e-3f);
  EXPECT_NEAR(up->m_DirY, -1.0f, 1e-3f);
  // The factory hands over particles made with new; no emitter holds them here, so the test
  // deletes them itself.
  delete high;
  delete again;
  delete low;
  delete up;
}

}  // namespace
