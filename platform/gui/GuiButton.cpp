/*
 * Turns a left-button press and release, or Space, into one click and draws the button.
 * HandleMouse keeps the press in m_Pressed and calls the virtual OnClicked on release, so a
 * derived control can change what a click does and keep the tracking.
 */
#include "platform/gui/GuiButton.h"

#include <SDL_keycode.h>

#include "platform/gui/GuiStyle.h"

CGuiButton::CGuiButton(CGuiDialog* dialog, int id, const std::string& text)
    : CGuiButton(dialog, EGuiControlType::Button, id, text, 2) {}

CGuiButton::CGuiButton(CGuiDialog* dialog, EGuiControlType type, int id, const std::string& text, int elementCount)
    : CGuiStatic(dialog, type, id, text, elementCount) {}

bool CGuiButton::HandleMouse(const stGuiMouse& mouse) {
  switch (mouse.m_Kind) {
    case stGuiMouse::Down:
      if (!GetRect().Contains(mouse.m_X, mouse.m_Y)) return false;
      m_Pressed = true;
      return true;
    case stGuiMouse::Up:
      if (!m_Pressed) return false;
      // Cleared before OnClicked, because the callback it reaches may remove this button or delete
      // the dialog.
      m_Pressed = false;
      if (GetRect().Contains(mouse.m_X, mouse.m_Y)) OnClicked();
      return true;
    default:
      return false;
  }
}

bool CGuiButton::HandleKey(int32_t key, uint16_t, bool repeat) {
  if (key != SDLK_SPACE) return false;
  // Repeats are taken but ignored, so holding Space clicks once.
  if (!repeat) OnClicked();
  return true;
}

void CGuiButton::OnClicked() { SendEvent(kGuiEventButtonClicked); }

void CGuiButton::Render(IGuiPainter& painter) {
  const stGuiRect rect = ScreenRect();
  const uint32_t face = m_Pressed ? GuiStyle::kFacePressed : IsHovered() ? GuiStyle::kFaceHover : GuiStyle::kFace;
  painter.FillRect(rect, face);
  painter.DrawRect(rect, HasFocus() ? GuiStyle::kBorderFocus : GuiStyle::kBorder);
  // Falls back to element 0 when the control has no separate pressed style.
  const int element = m_Pressed && GetElementCount() > 1 ? 1 : 0;
  const stGuiElement& caption = m_Elements[static_cast<size_t>(element)];
  painter.DrawTextInRect(FontOf(element), m_Text, rect.Inset(2), caption.m_Format, caption.m_TextColour);
}
