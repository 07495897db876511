#pragma once
#include "platform/gui/GuiStatic.h"

// A push button: sends kGuiEventButtonClicked when a press inside it is released inside it, or
// on Space while it has the focus. Element 0: the caption; element 1: the caption while pressed.
class CGuiButton : public CGuiStatic {
 public:
  CGuiButton(CGuiDialog* dialog, int id, const std::string& text);

  bool CanHaveFocus() const override { return true; }
  bool HandleMouse(const stGuiMouse& mouse) override;
  bool HandleKey(int32_t key, uint16_t modifiers, bool repeat) override;
  void OnFocusOut() override { m_Pressed = false; }
  void Render(IGuiPainter& painter) override;

 protected:
  CGuiButton(CGuiDialog* dialog, EGuiControlType type, int id, const std::string& text, int elementCount);
  // What a click does; the button sends its event.
  virtual void OnClicked();
  bool m_Pressed = false;
};
