#pragma once
#include <string>

#include "platform/gui/GuiControl.h"

// A one-line text field (UTF-8). A click focuses it and places the caret; typed text goes in at
// the caret; Backspace, Delete, Left, Right, Home and End edit and move it. Every change sends
// kGuiEventEditBoxChange, Enter sends kGuiEventEditBoxString. Element 0: the text.
class CGuiEditBox : public CGuiControl {
 public:
  CGuiEditBox(CGuiDialog* dialog, int id, const std::string& text);

  // Puts the caret at the end; sends nothing.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_Text; }
  // Byte offset of the caret in the text, always at a character boundary.
  size_t GetCaret() const { return m_Caret; }
  void SetBorderWidth(int width) { m_BorderWidth = width < 0 ? 0 : width; }
  int GetBorderWidth() const { return m_BorderWidth; }

  bool CanHaveFocus() const override { return true; }
  bool HandleMouse(const stGuiMouse& mouse) override;
  bool HandleKey(int32_t key, uint16_t modifiers, bool repeat) override;
  bool HandleText(const char* utf8) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void Render(IGuiPainter& painter) override;

 private:
  stGuiRect TextArea() const;  // dialog coordinates
  size_t Next(size_t at) const;
  size_t Previous(size_t at) const;
  int WidthBetween(size_t from, size_t to) const;
  void KeepCaretVisible();

  std::string m_Text;
  size_t m_Caret = 0;
  size_t m_FirstShown = 0;  // byte offset of the first character drawn
  int m_BorderWidth = 2;
  bool m_Pressed = false;
};
