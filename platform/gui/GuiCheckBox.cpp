/*
 * Builds on the button's press and Space handling, replacing only the click's effect and the
 * drawing.
 */
#include "platform/gui/GuiCheckBox.h"

#include <algorithm>

#include "platform/gui/GuiStyle.h"

CGuiCheckBox::CGuiCheckBox(CGuiDialog* dialog, int id, const std::string& text, bool checked)
    : CGuiButton(dialog, EGuiControlType::CheckBox, id, text, 2), m_Checked(checked) {
  m_Elements[0].m_Format = kGuiTextLeft | kGuiTextVCenter;
}

void CGuiCheckBox::OnClicked() {
  m_Checked = !m_Checked;
  // Sent after the toggle so the callback reads the new state, and last because it may remove this
  // control.
  SendEvent(kGuiEventCheckBoxChanged);
}

void CGuiCheckBox::Render(IGuiPainter& painter) {
  const stGuiRect rect = ScreenRect();
  const int side = std::min(rect.m_H, 20);
  // Centres the box vertically: a control 30 high at y 10 gets a 20-pixel box at y 15.
  const stGuiRect box{rect.m_X, rect.m_Y + (rect.m_H - side) / 2, side, side};
  const uint32_t face = m_Pressed ? GuiStyle::kFacePressed : IsHovered() ? GuiStyle::kFaceHover : GuiStyle::kFace;
  painter.FillRect(box, face);
  painter.DrawRect(box, HasFocus() ? GuiStyle::kBorderFocus : GuiStyle::kBorder);
  // The margin around the mark is a quarter of the side but at least 3: 5 for side 20.
  if (m_Checked) painter.FillRect(box.Inset(std::max(3, side / 4)), m_Elements[1].m_TextColour);
  const stGuiRect label{box.m_X + side + GuiStyle::kTextMargin, rect.m_Y, rect.m_W - side - GuiStyle::kTextMargin,
                        rect.m_H};
  const stGuiElement& caption = m_Elements[0];
  painter.DrawTextInRect(FontOf(0), m_Text, label, caption.m_Format, caption.m_TextColour);
}
