// The settings screen: display mode, full screen and the ship configuration.
#include <cstdint>

#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/MenuControls.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/gui/GuiCheckBox.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiListBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/sdl/Display.h"

namespace {
// One row of the resolution combo: the text shown and the size passed to ChangeDevice.
struct stDisplayMode {
  const char* m_Text;
  int m_Width;
  int m_Height;
};
// m_Resolution is an index into this table and the combo is filled in the same order, so
// reordering the rows changes what a stored index means.
constexpr stDisplayMode kModes[] = {
    {"800 x 600", 800, 600},
    {"1024 x 768", 1024, 768},
    {"1280 x 800 (W)", 1280, 800},
    {"1280 x 1024", 1280, 1024},
};
constexpr uint32_t MODE_COUNT = sizeof(kModes) / sizeof(kModes[0]);

struct stShipEntry {
  const char* m_Name;
  const char* m_Description;
};
// Indexed by ship configuration id, the value the login sends.
constexpr stShipEntry kShips[] = {
    {"Raptor", "Fast and furious!"},
    {"Falcon", "Efficient, fast, turn on a dime!"},
    {"Tiger", "Powerful, quick and agile"},
    {"Cobra", "Vicious, smooth and deadly!"},
    {"Wolf", "Elegent, dangerous and noble"},
    {"Mongoose", "Well balanced with plenty of spunk."},
    {"Wolverine", "Tenacious and Tactial!"},
    {"Gorilla", "Hard hitting like a train wreck!"},
    {"Mastadon", "Big, bad mofo!"},
};
// Signed, so that range checks compare it with item data directly and a negative value is rejected
// rather than converted to a large one.
constexpr intptr_t SHIP_COUNT = sizeof(kShips) / sizeof(kShips[0]);

constexpr const char* INITIAL_DESCRIPTION =
    "Pick a configuration from the list to read about it, then confirm it with OK.";
constexpr uint32_t DESCRIPTION_TITLE_COLOUR = 0xFF96FAC8;
constexpr int MENU_PARTICLES = 1000;
constexpr float MENU_POINT_SIZE = 5.0f;

void SetFontAndFormat(CGuiControl* control, int font, uint32_t format) {
  stGuiElement* element = control->GetElement(0);
  element->SetFont(font);
  element->SetTextFormat(format);
}

// Gives an empty text for an id outside the table: with nine ships, 8 is the last valid id, and -1
// or 9 yields "".
const char* DescriptionOf(intptr_t ship) {
  return ship >= 0 && ship < SHIP_COUNT ? kShips[ship].m_Description : "";
}
}  // namespace

// Each item's position and its data are both the ship id, so the id can be used directly as the
// index to select: 3 selects "Cobra". The data is what OK later stores in m_Ship.
void CStateMenu::FillShipList(CGuiListBox* list, uint16_t ship) {
  if (list == nullptr) return;
  list->RemoveAllItems();
  for (intptr_t i = 0; i < SHIP_COUNT; ++i) list->AddItem(kShips[i].m_Name, i);
  list->SelectItem(ship);
}

// The controls start from m_Resolution, m_FullScreen and m_Ship, which change only on OK in this
// screen's handler. A choice that was not confirmed lives in the controls alone and is lost when
// they are removed.
void CStateMenu::BuildSettingsScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  dialog.SetCallback(OnSettingsEvent, this);
  dialog.RemoveAllControls();
  const int w = g_pGameView->GetWidth();
  const int h = g_pGameView->GetHeight();
  AddMenuButton(dialog, MenuId::BACK, "Back", 0, h - 50, 100, 50);
  CGuiStatic* resolution = AddMenuLabel(dialog, MenuId::LABEL, "Resolution", w / 2 - 300, 150, 125, 35);
  // Replaces the format AddMenuLabel gave this label.
  resolution->GetElement(0)->SetTextFormat(kGuiTextLeft | kGuiTextTop);
  CGuiComboBox* modes = AddMenuCombo(dialog, MenuId::RESOLUTION, w / 2 - 185, 150, 225, 35);
  for (const stDisplayMode& mode : kModes) modes->AddItem(mode.m_Text, 0);
  modes->SetSelectedByIndex(static_cast<int>(m_Resolution));
  CGuiCheckBox* fullscreen = dialog.AddCheckBox(MenuId::FULLSCREEN, "Fullscreen", w / 2 + 50, 150, 150, 35,
                                                m_FullScreen != 0);
  fullscreen->GetElement(0)->SetFont(MENU_FONT_LARGE);
  fullscreen->SetTextColor(MENU_LABEL_COLOUR);
  AddMenuButton(dialog, MenuId::KEYMAP, "Keymap", w / 2 + 200, 150, 100, 35);
  AddMenuButton(dialog, MenuId::OK, "OK", w / 2 - 50, h - 50, 100, 50);
  CGuiStatic* title = dialog.AddStatic(MenuId::DESCRIPTION_TITLE, "Description:", w / 2, h / 2 - 50, 200, 50);
  SetFontAndFormat(title, MENU_FONT_LARGE, kGuiTextLeft);
  title->SetTextColor(DESCRIPTION_TITLE_COLOUR);
  // Holds the introductory text until a list event replaces it with the selected ship's
  // description.
  CGuiStatic* description = dialog.AddStatic(MenuId::DESCRIPTION, INITIAL_DESCRIPTION, w / 2 + 50, h / 2, 200, 200);
  SetFontAndFormat(description, MENU_FONT_SMALL, kGuiTextWordBreak);
  description->SetTextColor(MENU_LABEL_COLOUR);
  CGuiStatic* configuration =
      dialog.AddStatic(MenuId::CONFIGURATION, "Configuration", w / 2 - 250, h / 2 - 50, 200, 50);
  SetFontAndFormat(configuration, MENU_FONT_LARGE, kGuiTextLeft);
  CGuiListBox* ships = dialog.AddListBox(MenuId::SHIP_LIST, w / 2 - 250, h / 2, 200, 250);
  ships->GetElement(0)->SetFont(MENU_FONT_LARGE);
  ships->GetElement(1)->SetFont(MENU_FONT_LARGE);
  FillShipList(ships, m_Ship);
}

// Selecting a ship only previews its description; OK copies the controls into the menu and applies
// the display mode. Both look the controls up by id, so the ids must match those used in
// BuildSettingsScreen.
void OnSettingsEvent(unsigned, int id, CGuiControl*, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  CGuiDialog& dialog = *g_pUIMgr;
  switch (id) {
    case MenuId::OK: {
      CGuiCheckBox* fullscreen = dialog.GetCheckBox(MenuId::FULLSCREEN);
      CGuiComboBox* modes = dialog.GetComboBox(MenuId::RESOLUTION);
      CGuiListBox* ships = dialog.GetListBox(MenuId::SHIP_LIST);
      // Stored before ChangeDevice, which takes the full screen flag from the menu. A missing
      // check box counts as windowed.
      menu->m_FullScreen = fullscreen != nullptr && fullscreen->GetChecked() ? 1 : 0;
      const int index = modes != nullptr ? modes->GetSelectedIndex() : -1;
      // A missing combo gives -1, and an index outside the table is ignored as well, so the
      // previous resolution stays and is applied again below.
      if (index >= 0 && static_cast<uint32_t>(index) < MODE_COUNT) menu->m_Resolution = static_cast<uint32_t>(index);
      // This points at an item of the list, so m_Ship must be taken from it before ShowScreen
      // replaces the controls.
      const stGuiItem* chosen = ships != nullptr ? ships->GetSelectedItem() : nullptr;
      const stDisplayMode& mode = kModes[menu->m_Resolution];
      // A failed mode change ends the program; the rest still runs meanwhile.
      if (!g_pGameView->ChangeDevice(mode.m_Width, mode.m_Height, menu->m_FullScreen != 0))
        GetDisplay().PostQuit(-1);
      // The range is checked before the cast, because narrowing to 16 bits could turn a bad value
      // into a valid-looking id. Without a valid choice the ship stays as it was.
      if (chosen != nullptr && chosen->m_Data >= 0 && chosen->m_Data < SHIP_COUNT)
        menu->m_Ship = static_cast<uint16_t>(chosen->m_Data);
      // The new device lost the old emitters.
      g_pGameView->AddParticleEmitter(MENU_PARTICLES, MENU_POINT_SIZE, MenuParticleFactory);
      // Control positions are computed from the view's width and height, so the screen is shown
      // anew to fit the changed mode.
      menu->ShowScreen(CStateMenu::SCREEN_SETTINGS);
      break;
    }
    // Leaves m_Ship alone; the choice counts only once OK is pressed.
    case MenuId::SHIP_LIST: {
      CGuiListBox* ships = dialog.GetListBox(MenuId::SHIP_LIST);
      if (ships == nullptr) break;
      ships->GetElement(0)->SetFont(MENU_FONT_LARGE);
      const stGuiItem* item = ships->GetSelectedItem();
      CGuiStatic* description = dialog.GetStatic(MenuId::DESCRIPTION);
      if (item != nullptr && description != nullptr) description->SetText(DescriptionOf(item->m_Data));
      break;
    }
    case MenuId::KEYMAP: menu->ShowScreen(CStateMenu::SCREEN_KEYMAP); break;
    case MenuId::BACK: menu->ShowScreen(CStateMenu::SCREEN_MAIN); break;
    default: break;
  }
}
