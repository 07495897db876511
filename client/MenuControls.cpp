#include "client/MenuControls.h"

#include "client/UIMgr/UIMgr.h"
#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiStatic.h"

namespace {
constexpr const char* NOTICE_TEXT = "Esc leaves the game at any time";

void SetElementFont(CGuiControl* control, int element, int font) {
  if (stGuiElement* e = control->GetElement(element)) e->SetFont(font);
}
}  // namespace

CGuiButton* AddMenuButton(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h) {
  CGuiButton* button = dialog.AddButton(id, text, x, y, w, h);
  SetElementFont(button, 0, MENU_FONT_LARGE);
  SetElementFont(button, 1, MENU_FONT_LARGE);
  return button;
}

CGuiStatic* AddMenuLabel(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h) {
  CGuiStatic* label = dialog.AddStatic(id, text, x, y, w, h);
  SetElementFont(label, 0, MENU_FONT_LARGE);
  label->SetTextColor(MENU_LABEL_COLOUR);
  return label;
}

CGuiEditBox* AddMenuEdit(CGuiDialog& dialog, int id, const std::string& text, int x, int y, int w, int h) {
  CGuiEditBox* edit = dialog.AddEditBox(id, text, x, y, w, h);
  edit->SetBorderWidth(1);
  SetElementFont(edit, 0, MENU_FONT_LARGE);
  return edit;
}

CGuiComboBox* AddMenuCombo(CGuiDialog& dialog, int id, int x, int y, int w, int h) {
  CGuiComboBox* combo = dialog.AddComboBox(id, x, y, w, h);
  for (int element = 0; element < 4; ++element) SetElementFont(combo, element, MENU_FONT_LARGE);
  return combo;
}

CGuiStatic* AddMenuNotice(CGuiDialog& dialog, int x, int y, int w, int h) {
  CGuiStatic* notice = dialog.AddStatic(MenuId::NOTICE, NOTICE_TEXT, x, y, w, h);
  SetElementFont(notice, 0, 0);
  notice->SetTextColor(MENU_NOTICE_COLOUR);
  return notice;
}
