/*
 * Builds the menu's controls in one common style and widens those whose captions would not fit.
 * The Add functions create a control in the given dialog, set fonts and colours on it and return
 * it for further changes. FitMenuTexts is a separate pass over a dialog's controls and measures
 * with the fonts set by then, so it belongs after the controls have their text and style.
 */
#include "client/MenuControls.h"

#include "client/UIMgr/UIMgr.h"
#include <algorithm>

#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiStatic.h"
#include "platform/gui/GuiStyle.h"

namespace {
constexpr const char* NOTICE_TEXT = "Esc leaves the game at any time";

void SetElementFont(CGuiControl* control, int element, int font) {
  // An element index the control lacks is skipped.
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
  // Font 0 is the dialog's default, unlike the large font of the other controls.
  SetElementFont(notice, 0, 0);
  notice->SetTextColor(MENU_NOTICE_COLOUR);
  return notice;
}

void FitMenuText(CGuiControl& control) {
  const EGuiControlType type = control.GetType();
  // This check also guards the cast to CGuiStatic below: only these three kinds may reach it.
  if (type != EGuiControlType::Static && type != EGuiControlType::Button && type != EGuiControlType::CheckBox) return;
  CGuiDialog* dialog = control.GetDialog();
  IGuiPainter* painter = dialog != nullptr ? dialog->GetPainter() : nullptr;
  const stGuiElement* caption = control.GetElement(0);
  // Wrapped text is left out because its width on a single line says nothing about the space it
  // needs.
  if (painter == nullptr || caption == nullptr || (caption->m_Format & kGuiTextWordBreak) != 0) return;
  const std::string& text = static_cast<CGuiStatic&>(control).GetText();
  const stGuiRect& rect = control.GetRect();
  // What the control keeps for itself beside the caption (the drawing rules of each control),
  // and a margin on each side so the caption does not touch the border.
  int reserved = 2 * GuiStyle::kTextMargin;
  if (type == EGuiControlType::Button) reserved += 2 * 2;
  // The box takes a square of the control's height, at most 20 pixels, plus one more margin before
  // the caption.
  if (type == EGuiControlType::CheckBox) reserved += std::min(rect.m_H, 20) + GuiStyle::kTextMargin;
  const int needed = painter->TextWidth(dialog->GetFont(caption->m_Font), text) + reserved;
  // Controls only ever grow, so a second call with the same text changes nothing.
  if (needed <= rect.m_W) return;
  const int grow = needed - rect.m_W;
  const bool centred = (caption->m_Format & kGuiTextCenter) != 0;
  // A centred control at x 100, width 150, that needs 181 grows by 31: x moves to 85 and the right
  // edge from 250 to 266.
  control.SetLocation(centred ? rect.m_X - grow / 2 : rect.m_X, rect.m_Y);
  control.SetSize(needed, rect.m_H);
}

void FitMenuTexts(CGuiDialog& dialog) {
  for (int i = 0; i < dialog.GetControlCount(); ++i) FitMenuText(*dialog.GetControlAt(i));
}
