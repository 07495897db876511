// The menu screens that start a game (join, host, practice) and the credits.
#include <string>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/MenuControls.h"
#include "client/MenuInput.h"
#include "client/StateConnect.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiListBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/sdl/MessageBox.h"
#include "server/ServerApp.h"

namespace {
// Byte limits that EditText and SelectedMap pass to CutMenuText.
constexpr size_t NAME_BYTES = 79;
constexpr size_t HOST_BYTES = 79;
constexpr size_t MAP_BYTES = 255;
// Hosting and practice start the server inside this program, so the client then joins it over
// loopback.
constexpr const char* LOCAL_HOST = "127.0.0.1";
// The list shows these texts, and SelectedMap hands the chosen one to StartLocalServer unchanged,
// so each entry must be a map name the server can load.
constexpr const char* kMaps[] = {"MyMap_0.fzm", "Mayhem.fzm", "Racetrack.fzm", "AMazing.fzm"};
// ParseMenuNumber turns these texts into the number of pilots, so keep them plain numbers.
// m_AIChoice is an index into this table, not a count: 2 selects "5".
constexpr const char* kAICounts[] = {"1", "3", "5", "7"};

// The role's static takes the id m_NameId + 1, so name ids must leave a gap: 24 is a name and 25
// its role.
struct stCredit {
  int m_NameId;
  int m_Column;  // 1 or 3 quarters across
  int m_Row;     // 2, 4 or 6 eighths down
  const char* m_Name;
  const char* m_Role;
};
constexpr stCredit kCredits[] = {
    {24, 1, 2, "Ada Brennan", "Game Designer"},
    {26, 1, 4, "Tomas Lindqvist", "Technical Director"},
    {30, 1, 6, "Priya Natarajan", "Contract Programmer"},
    {28, 3, 2, "Marcus Oduya", "Lead Programmer"},
    {32, 3, 4, "Helen Vasquez", "Producer"},
    {34, 3, 6, "Jonas Richter", "Executive Producer"},
};

int ViewWidth() { return g_pGameView->GetWidth(); }
int ViewHeight() { return g_pGameView->GetHeight(); }

// A missing edit box gives an empty string, so the handlers need no null check. The port is read
// with npos, which sets no tighter limit before parsing.
std::string EditText(int id, size_t maxBytes) {
  CGuiEditBox* edit = g_pUIMgr->GetEditBox(id);
  return edit != nullptr ? CutMenuText(edit->GetText(), maxBytes) : std::string();
}

// With no list or no selected item the result is empty, and StartHosting still passes that to the
// server.
std::string SelectedMap() {
  CGuiListBox* list = g_pUIMgr->GetListBox(MenuId::MAP_LIST);
  const stGuiItem* item = list != nullptr ? list->GetSelectedItem() : nullptr;
  return item != nullptr ? CutMenuText(item->m_Text, MAP_BYTES) : std::string();
}

// The ship the login sends: the menu's, as confirmed on the settings screen.
uint16_t ChosenShip(CStateMenu* fallback) {
  // The registered menu state comes first; the handler's own menu serves only when there is none.
  // The ship is returned by value, so it outlives the menu.
  CStateMenu* menu = g_pClientApp->GetMenuState();
  return (menu != nullptr ? menu : fallback)->GetShip();
}

// Leaves the menu: it is deleted before this returns, so the caller touches nothing of it
// afterwards.
void StartConnecting(const std::string& name, const char* host, uint16_t port, uint16_t ship) {
  // The strings are the caller's locals or constants, and port and ship are values, so none of the
  // arguments depends on the menu that SetState deletes.
  g_pClientApp->SetState(new CStateConnect(name.c_str(), "", host, port, ship));
}

// Hosts the map on the port and tells the port the server listens on. A server that cannot
// load is reported and the player stays on the screen: whatever else holds the port is not
// this player's game.
bool StartHosting(const std::string& map, uint16_t port, uint16_t* listening) {
  // The server pointer is tested after the start call, because GetPort is read through it below.
  // On failure *listening keeps its old value.
  if (!g_pClientApp->StartLocalServer(map.c_str(), port) || g_pServerApp == nullptr) {
    ShowMessageBox("Error!", "Unable to load local server!", MessageBoxIcon::Error);
    return false;
  }
  *listening = g_pServerApp->GetPort();
  return true;
}

// Shared by the join and host screens. Call it after RemoveAllControls, which would otherwise
// remove what it adds.
void AddBackAndName(CGuiDialog& dialog) {
  const int w = ViewWidth();
  AddMenuButton(dialog, MenuId::BACK, "Back", 0, ViewHeight() - 50, 100, 50);
  AddMenuLabel(dialog, MenuId::LABEL, "Name", w / 2 - 100, 200, 75, 35);
  AddMenuEdit(dialog, MenuId::NAME, "Player", w / 2, 200, 150, 35);
}
}  // namespace

// Clears the list first, so filling it again does not double the entries. The item data is 0
// throughout because a map is identified by its text.
void CStateMenu::FillMapList(CGuiListBox* list) {
  if (list == nullptr) return;
  list->RemoveAllItems();
  for (const char* map : kMaps) list->AddItem(map, 0);
}

// The old controls go before the new ones are added, since the screens reuse ids such as NAME and
// PORT. The menu is passed as the callback's context, which is how OnJoinEvent gets it back.
void CStateMenu::BuildJoinScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.SetCallback(OnJoinEvent, this);
  dialog.RemoveAllControls();
  const int w = ViewWidth();
  const int h = ViewHeight();
  AddBackAndName(dialog);
  AddMenuLabel(dialog, MenuId::LABEL, "Server IP", w / 2 - 100, 275, 75, 35);
  AddMenuEdit(dialog, MenuId::SERVER_IP, "127.0.0.1", w / 2, 275, 150, 35);
  AddMenuLabel(dialog, MenuId::LABEL, "Port", w / 2 - 100, 325, 75, 35);
  AddMenuEdit(dialog, MenuId::PORT, "8000", w / 2, 325, 150, 35);
  AddMenuButton(dialog, MenuId::JOIN_GAME, "Join", w / 2 - 50, h / 2 + 85, 100, 50);
}

// Reads every field into locals before StartConnecting, because the controls and the menu must not
// be needed once the state changes.
void OnJoinEvent(unsigned, int id, CGuiControl*, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  if (id == MenuId::JOIN_GAME) {
    const std::string name = EditText(MenuId::NAME, NAME_BYTES);
    const std::string host = EditText(MenuId::SERVER_IP, HOST_BYTES);
    const uint16_t port = ParseMenuPort(EditText(MenuId::PORT, std::string::npos));
    StartConnecting(name, host.c_str(), port, ChosenShip(menu));
  } else if (id == MenuId::BACK) {
    menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  }
}

void CStateMenu::BuildHostScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.SetCallback(OnHostEvent, this);
  dialog.RemoveAllControls();
  const int w = ViewWidth();
  const int h = ViewHeight();
  AddBackAndName(dialog);
  AddMenuLabel(dialog, MenuId::LABEL, "Map", w / 2 - 100, 275, 75, 35);
  CGuiListBox* maps = dialog.AddListBox(MenuId::MAP_LIST, w / 2, 275, 150, 100);
  FillMapList(maps);
  // Preselects the first map, so Host works without a click in the list.
  maps->SelectItem(0);
  AddMenuLabel(dialog, MenuId::LABEL, "Port", w / 2 - 100, 400, 75, 35);
  AddMenuEdit(dialog, MenuId::PORT, "8000", w / 2, 400, 150, 35);
  AddMenuButton(dialog, MenuId::HOST_GAME, "Host", w / 2 - 50, h / 2 + 150, 100, 50);
}

// The server is started before the client connects to it. If it fails, the handler returns with
// the menu and the typed values still in place.
void OnHostEvent(unsigned, int id, CGuiControl*, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  if (id == MenuId::HOST_GAME) {
    const std::string map = SelectedMap();
    uint16_t port = ParseMenuPort(EditText(MenuId::PORT, std::string::npos));
    // The requested port goes in by value and the same variable receives the port the server
    // listens on, so StartConnecting below uses the real one even if the two differ.
    if (!StartHosting(map, port, &port)) return;
    const std::string name = EditText(MenuId::NAME, NAME_BYTES);
    StartConnecting(name, LOCAL_HOST, port, ChosenShip(menu));
  } else if (id == MenuId::BACK) {
    menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  }
}

// Has no port field: OnPracticeEvent asks for PRACTICE_PORT instead. The name and map sit further
// left than on the host screen to make room for the AI count.
void CStateMenu::BuildPracticeScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.SetCallback(OnPracticeEvent, this);
  dialog.RemoveAllControls();
  const int w = ViewWidth();
  const int h = ViewHeight();
  AddMenuButton(dialog, MenuId::BACK, "Back", 0, h - 50, 100, 50);
  AddMenuLabel(dialog, MenuId::LABEL, "Name", w / 2 - 300, h / 2 - 100, 75, 35);
  AddMenuEdit(dialog, MenuId::NAME, "Player", w / 2 - 200, h / 2 - 100, 150, 35);
  AddMenuLabel(dialog, MenuId::LABEL, "Map", w / 2 - 300, h / 2 - 50, 75, 35);
  CGuiListBox* maps = dialog.AddListBox(MenuId::MAP_LIST, w / 2 - 200, h / 2 - 50, 150, 100);
  FillMapList(maps);
  maps->SelectItem(0);
  AddMenuButton(dialog, MenuId::PRACTICE, "Start", w / 2 - 50, h / 2 + 100, 100, 50);
  AddMenuLabel(dialog, MenuId::LABEL, "AI", w / 2 - 25, h / 2 - 100, 75, 35);
  CGuiComboBox* ai = AddMenuCombo(dialog, MenuId::AI_COUNT, w / 2 + 50, h / 2 - 100, 100, 35);
  for (const char* count : kAICounts) ai->AddItem(count, ParseMenuNumber(count));
  ai->SetSelectedByIndex(static_cast<int>(m_AIChoice));
}

// The order matters: StartHosting creates the server, SpawnAI needs it, and StartConnecting comes
// last because it deletes the menu.
void OnPracticeEvent(unsigned, int id, CGuiControl*, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  if (id == MenuId::PRACTICE) {
    const std::string map = SelectedMap();
    uint16_t port = CStateMenu::PRACTICE_PORT;
    if (!StartHosting(map, port, &port)) return;
    CGuiComboBox* ai = g_pUIMgr->GetComboBox(MenuId::AI_COUNT);
    const stGuiItem* item = ai != nullptr ? ai->GetSelectedItem() : nullptr;
    // The count is parsed from the item's text, not taken from its data. Without a selection it is
    // 0, and SpawnAI is still called.
    const int32_t pilots = item != nullptr ? ParseMenuNumber(item->m_Text) : 0;
    g_pServerApp->SpawnAI(pilots);
    const std::string name = EditText(MenuId::NAME, NAME_BYTES);
    StartConnecting(name, LOCAL_HOST, port, ChosenShip(menu));
  } else if (id == MenuId::BACK) {
    menu->ShowScreen(CStateMenu::SCREEN_MAIN);
  }
}

void CStateMenu::BuildCreditsScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.RemoveAllControls();
  dialog.SetCallback(OnCreditsEvent, this);
  const int w = ViewWidth();
  const int h = ViewHeight();
  for (const stCredit& credit : kCredits) {
    // Centres a 250-pixel box on the column's quarter line. At 800 x 600, column 1 and row 2 give
    // x = 200 - 125 = 75 and y = 150 - 25 = 125, with the role 50 pixels lower at 175. Multiplying
    // before dividing keeps the integer fraction from becoming 0.
    const int x = (credit.m_Column * w) / 4 - 125;
    const int y = (credit.m_Row * h) / 8 - 25;
    CGuiStatic* name = dialog.AddStatic(credit.m_NameId, credit.m_Name, x, y, 250, 50);
    name->GetElement(0)->SetFont(MENU_FONT_LARGE);
    CGuiStatic* role = dialog.AddStatic(credit.m_NameId + 1, credit.m_Role, x, y + 50, 250, 50);
    role->GetElement(0)->SetFont(MENU_FONT_LARGE);
  }
  AddMenuNotice(dialog, w / 2 - 125, h - 80, 250, 40);
  AddMenuButton(dialog, MenuId::BACK, "Ok", w / 2 - 75, h - 40, 150, 40);
}

// The button labelled "Ok" carries the BACK id, so it arrives here as BACK.
void OnCreditsEvent(unsigned, int id, CGuiControl*, void* context) {
  if (id == MenuId::BACK) static_cast<CStateMenu*>(context)->ShowScreen(CStateMenu::SCREEN_MAIN);
}
