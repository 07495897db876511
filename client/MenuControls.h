#pragma once
#include <string>

class CGuiButton;
class CGuiComboBox;
class CGuiControl;
class CGuiDialog;
class CGuiEditBox;
class CGuiStatic;

// Control ids of the menu screens (labels that only show text have id 0).
namespace MenuId {
constexpr int LABEL = 0;
constexpr int HOST_GAME = 1;  // main menu; "Host" on the host screen
constexpr int JOIN_GAME = 2;  // main menu; "Join" on the join screen
constexpr int PRACTICE = 3;   // main menu; "Start" on the practice screen
constexpr int QUIT = 4;
constexpr int BACK = 5;  // also "Ok" on the credits screen
constexpr int NAME = 6;
constexpr int SERVER_IP = 7;
constexpr int MAP_LIST = 8;
constexpr int AUDIO = 10;
constexpr int SETTINGS = 11;
constexpr int PORT = 12;
constexpr int RESOLUTION = 13;
constexpr int FULLSCREEN = 14;
constexpr int OK = 15;
constexpr int SHIP_LIST = 16;
constexpr int DESCRIPTION_TITLE = 17;
constexpr int DESCRIPTION = 18;
constexpr int CONFIGURATION = 19;
constexpr int AI_COUNT = 20;
constexpr int NOTICE = 22;
constexpr int CREDITS = 23;
constexpr int FIRST_CREDIT = 24;  // 24 to 35: name and role statics
constexpr int KEYMAP = 40;
constexpr int APPLY = 41;
constexpr int CANCEL = 42;
constexpr int RESET = 43;
constexpr int DEFAULT = 44;
constexpr int FIRST_ACTION = 50;  // 50 to 63: the action buttons
constexpr int LAST_ACTION = 63;
constexpr int FIRST_KEY_STATIC = 70;  // 70 to 83: the bound keys; action button id + 20
constexpr int LAST_KEY_STATIC = 83;
}  // namespace MenuId

// The menu's common control styles: the dialog's fonts 1 and 2 ("Trebuchet MS" 24 and 18).
constexpr int MENU_FONT_LARGE = 1;
constexpr int MENU_FONT_SMALL = 2;
constexpr unsigned MENU_LABEL_COLOUR = 0xFF6464C8;
constexpr unsigned MENU_NOTICE_COLOUR = 0xFFEAEAB3;

// Both caption elements in the large font.
CGuiButton* AddMenuButton(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h);
// A static in the large font and the label colour.
CGuiStatic* AddMenuLabel(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h);
// A border of one pixel, the text in the large font.
CGuiEditBox* AddMenuEdit(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h);
// Every element in the large font.
CGuiComboBox* AddMenuCombo(CGuiDialog& dialog, int id, int x, int y, int w, int h);
// The one-line notice (static 22) in the default font.
CGuiStatic* AddMenuNotice(CGuiDialog& dialog, int x, int y, int w, int h);

// Widens a static, button or check box whose one-line caption its font draws wider than the
// space the control gives it, so no caption is clipped: centred captions grow both ways about
// the control's centre, left-aligned ones to the right. Word-wrapped text and other controls
// are left alone, as is everything while the dialog has no painter to measure with.
void FitMenuText(CGuiControl& control);
// The same for every control of the dialog.
void FitMenuTexts(CGuiDialog& dialog);
