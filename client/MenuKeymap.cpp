// The key map screen: an action button and the bound key's name for each of the fourteen
// actions; a click on a button waits for the key to bind.
#include "client/MenuKeymap.h"

#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/KeyBindings.h"
#include "client/KeyNames.h"
#include "client/MenuControls.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/Clock.h"
#include "platform/gui/GuiStatic.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

namespace {
constexpr const char* USER_CONFIG = "user_config.lua";
constexpr uint32_t KEY_TEXT_COLOUR = 0xFF0000FF;
constexpr uint32_t CAPTURE_COLOUR = 0xFFFFFFFF;
constexpr int CONTROL_WIDTH = 150;
constexpr int CONTROL_HEIGHT = 35;

// One line of the screen: a movement action in the left half and a weapon or support action in the
// right.
struct stKeymapRow {
  // Vertical position in tenths of the view's height.
  int m_Row;
  int m_MoveButton;
  const char* m_MoveText;
  int m_WeaponButton;
  const char* m_WeaponText;
};
// Each button's key static is its id + 20.
constexpr stKeymapRow kRows[] = {
    {2, 57, "Forward", 50, "Primary"},          {3, 59, "AfterBurner", 51, "Secondary"},
    {4, 58, "Reverse", 52, "Primary AUX"},      {5, 60, "Strafe Left", 53, "Secondary AUX"},
    {6, 61, "Strafe Right", 54, "Support 1"},   {7, 62, "Turn Left", 55, "Support 2"},
    {8, 63, "Turn Right", 56, "Support 3"},
};
// Canonical key of statics 70 to 83.
constexpr int32_t kStaticKeys[] = {57, 56, 29, 42, 16, 17, 18, 72, 80, 82, 71, 73, 75, 77};

// Goes from the static's id to the canonical key, then through the bindings to the physical key,
// whose name is returned.
const char* BoundKeyName(int staticId) {
  const int32_t canonical = CanonicalKeyOfStatic(staticId);
  // Must come before the lookup, as -1 would index in front of the bindings.
  if (canonical < 0) return "UNKNOWN";
  return GetKeyName(static_cast<uint8_t>(g_pInput->GetBindings()[canonical]));
}

void AddKeyStatic(CGuiDialog& dialog, int id, int x, int y) {
  CGuiStatic* key = dialog.AddStatic(id, BoundKeyName(id), x, y, CONTROL_WIDTH, CONTROL_HEIGHT);
  stGuiElement* element = key->GetElement(0);
  element->SetFont(MENU_FONT_LARGE);
  element->SetTextFormat(kGuiTextCenter | kGuiTextVCenter);
  key->SetTextColor(KEY_TEXT_COLOUR);
}
}  // namespace

// Static 73 gives index 3, key 42. The table follows the order of g_KeyActions and of the action
// buttons, so a change to one must be made in all three.
int32_t CanonicalKeyOfStatic(int staticId) {
  if (staticId < MenuId::FIRST_KEY_STATIC || staticId > MenuId::LAST_KEY_STATIC) return -1;
  return kStaticKeys[staticId - MenuId::FIRST_KEY_STATIC];
}

void LoadKeyBindings() { g_pInput->LoadBindings(USER_CONFIG); }
void SaveKeyBindings() { g_pInput->SaveBindings(USER_CONFIG); }
void ResetKeyBindings() { g_pInput->SetDefaultBindings(); }

// Swaps rather than overwrites: whatever held physicalKey receives the key that canonicalKey gives
// up, so bindings without duplicates stay that way. With 57 and 56 bound to themselves,
// RebindKey(57, 56) leaves 57 on 56 and 56 on 57.
void RebindKey(int32_t canonicalKey, int32_t physicalKey) {
  if (canonicalKey < 0 || canonicalKey >= KEY_COUNT || physicalKey < 0 || physicalKey >= KEY_COUNT) return;
  int32_t* bindings = g_pInput->GetBindings();
  // Covers the whole table and not just the fourteen actions, so a key without an action is
  // swapped as well.
  for (int32_t i = 0; i < KEY_COUNT; ++i) {
    if (i != canonicalKey && bindings[i] == physicalKey) bindings[i] = bindings[canonicalKey];
  }
  // Written last, because the loop still needs the old value of this slot.
  bindings[canonicalKey] = physicalKey;
}

// Blocks the caller, polling the keyboard until a key is found down or CAPTURE_MS has passed; on a
// timeout the binding is unchanged.
void CaptureKeyBinding(int staticId) {
  const int32_t canonical = CanonicalKeyOfStatic(staticId);
  CGuiStatic* key = g_pUIMgr != nullptr ? g_pUIMgr->GetStatic(staticId) : nullptr;
  if (canonical < 0 || key == nullptr) return;
  key->SetTextColor(CAPTURE_COLOUR);
  // One frame at once, so the highlight shows while the loop below blocks.
  GetDisplay().RenderFrameNow();
  const uint32_t start = GetTickCount();
  bool taken = false;
  while (!taken && GetTickCount() - start < CAPTURE_MS) {
    // The loop holds up the normal passes, so the key state has to be refreshed here.
    g_pInput->Update();
    // Scans upward, so of several keys held at once the lowest code wins.
    for (int k = 0; k < KEY_COUNT; ++k) {
      // Raw state is read because the physical key is wanted, not what it is bound to. Tab and Esc
      // are passed over since they stay bound to themselves.
      if (g_pInput->RawKeyDown(static_cast<uint8_t>(k)) && k != KEY_TAB && k != KEY_ESCAPE) {
        RebindKey(canonical, k);
        taken = true;
        break;
      }
    }
    // Gives up the processor between polls.
    if (!taken) Sleep(1);
  }
  // Reached after a capture and after a timeout alike; the new name appears with the next
  // UpdateKeymapScreen.
  key->SetTextColor(KEY_TEXT_COLOUR);
}

void CStateMenu::BuildKeymapScreen() {
  if (g_pUIMgr == nullptr) return;
  CGuiDialog& dialog = *g_pUIMgr;
  // The menu itself is the context, which OnKeymapEvent casts back to CStateMenu.
  dialog.SetCallback(OnKeymapEvent, this);
  dialog.RemoveAllControls();
  const int w = g_pGameView->GetWidth();
  const int h = g_pGameView->GetHeight();
  const double u = h / 10.0;
  // Left edge of a control centred on the given eighth of the width: at 800 wide, columns 1, 3, 5
  // and 7 start at 25, 225, 425 and 625.
  auto column = [w](int eighths) { return (eighths * w) / 8 - CONTROL_WIDTH / 2; };
  for (const stKeymapRow& row : kRows) {
    // At a height of 600 row 2 lies at y 120.
    const int y = static_cast<int>(u * row.m_Row);
    AddMenuButton(dialog, row.m_MoveButton, row.m_MoveText, column(1), y, CONTROL_WIDTH, CONTROL_HEIGHT);
    // The offset of 20 ties a button to its key static; OnKeymapEvent relies on the same sum.
    AddKeyStatic(dialog, row.m_MoveButton + 20, column(3), y);
    AddMenuButton(dialog, row.m_WeaponButton, row.m_WeaponText, column(5), y, CONTROL_WIDTH, CONTROL_HEIGHT);
    AddKeyStatic(dialog, row.m_WeaponButton + 20, column(7), y);
  }
  const int bottom = h - CONTROL_HEIGHT;
  AddMenuButton(dialog, MenuId::APPLY, "Apply", column(1), bottom, CONTROL_WIDTH, CONTROL_HEIGHT);
  AddMenuButton(dialog, MenuId::RESET, "Reset", column(3), bottom, CONTROL_WIDTH, CONTROL_HEIGHT);
  AddMenuButton(dialog, MenuId::DEFAULT, "Default", column(5), bottom, CONTROL_WIDTH, CONTROL_HEIGHT);
  AddMenuButton(dialog, MenuId::CANCEL, "Cancel", column(7), bottom, CONTROL_WIDTH, CONTROL_HEIGHT);
}

// Rereads all bound names on each call, so captures, Reset and Default need not touch the statics
// themselves.
void CStateMenu::UpdateKeymapScreen() {
  if (g_pUIMgr != nullptr) {
    for (int id = MenuId::FIRST_KEY_STATIC; id <= MenuId::LAST_KEY_STATIC; ++id) {
      if (CGuiStatic* key = g_pUIMgr->GetStatic(id)) {
        key->SetText(BoundKeyName(id));
        // Key names differ in length, so the fit is checked again after each text change.
        FitMenuText(*key);
      }
    }
  }
  DrawLogo();
}

void OnKeymapEvent(unsigned, int id, CGuiControl*, void* context) {
  CStateMenu* menu = static_cast<CStateMenu*>(context);
  switch (id) {
    case MenuId::APPLY:
      // Rebinding already took effect in g_pInput; this writes it to the file.
      SaveKeyBindings();
      menu->ShowScreen(CStateMenu::SCREEN_SETTINGS);
      break;
    case MenuId::CANCEL:
      LoadKeyBindings();
      menu->ShowScreen(CStateMenu::SCREEN_SETTINGS);
      break;
    // Loads from the file but stays on this screen, unlike Cancel.
    case MenuId::RESET: LoadKeyBindings(); break;
    case MenuId::DEFAULT: ResetKeyBindings(); break;
    default:
      // Action button 50 starts the capture for static 70, and 63 for static 83.
      if (id >= MenuId::FIRST_ACTION && id <= MenuId::LAST_ACTION) CaptureKeyBinding(id + 20);
      break;
  }
}
