/*
 * Draws a label by handing its text, element 0's font, format and colour, and its screen rectangle
 * to the painter.
 */
#include "platform/gui/GuiStatic.h"


CGuiStatic::CGuiStatic(CGuiDialog* dialog, int id, const std::string& text)
    : CGuiStatic(dialog, EGuiControlType::Static, id, text, 1) {}

// Render reads element 0, so elementCount must be at least 1.
CGuiStatic::CGuiStatic(CGuiDialog* dialog, EGuiControlType type, int id, const std::string& text, int elementCount)
    : CGuiControl(dialog, type, id, elementCount), m_Text(text) {}

void CGuiStatic::Render(IGuiPainter& painter) {
  const stGuiElement& text = m_Elements[0];
  painter.DrawTextInRect(FontOf(0), m_Text, ScreenRect(), text.m_Format, text.m_TextColour);
}
