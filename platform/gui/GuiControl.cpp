/*
 * Links a control to its dialog: focus, hover, fonts, the painter and event delivery are all
 * looked up there, so a control must not be used after its dialog is gone.
 */
#include "platform/gui/GuiControl.h"

#include "platform/gui/GuiDialog.h"

// At least one element is created, because SetTextColor and the fallback in FontOf use element 0
// unchecked.
CGuiControl::CGuiControl(CGuiDialog* dialog, EGuiControlType type, int id, int elementCount)
    : m_Elements(static_cast<size_t>(elementCount < 1 ? 1 : elementCount)), m_pDialog(dialog), m_Type(type), m_ID(id) {}

stGuiElement* CGuiControl::GetElement(int index) {
  if (index < 0 || index >= GetElementCount()) return nullptr;
  return &m_Elements[static_cast<size_t>(index)];
}

bool CGuiControl::HasFocus() const { return m_pDialog->GetFocus() == this; }

bool CGuiControl::IsHovered() const { return m_pDialog->m_pHover == this; }

bool CGuiControl::SendEvent(unsigned event) { return m_pDialog->SendEvent(event, this); }

const stGuiFont& CGuiControl::FontOf(int element) const {
  const size_t index = element >= 0 && static_cast<size_t>(element) < m_Elements.size() ? static_cast<size_t>(element) : 0;
  return m_pDialog->GetFont(m_Elements[index].m_Font);
}

int CGuiControl::LineHeightOf(int element) const {
  const stGuiFont& font = FontOf(element);
  IGuiPainter* painter = Painter();
  // Before the dialog has a painter, the font's nominal height stands in; the minimum of 1 keeps
  // row heights positive for callers that divide.
  const int height = painter != nullptr ? painter->LineHeight(font) : font.m_Height;
  return height > 0 ? height : 1;
}

IGuiPainter* CGuiControl::Painter() const { return m_pDialog->GetPainter(); }

stGuiRect CGuiControl::ScreenRect() const {
  return {m_Rect.m_X + m_pDialog->GetX(), m_Rect.m_Y + m_pDialog->GetY(), m_Rect.m_W, m_Rect.m_H};
}
