#pragma once
#include <string>

#include "platform/gui/GuiControl.h"

// A text label. It takes no input. Element 0: the text (centred unless its format is changed).
class CGuiStatic : public CGuiControl {
 public:
  CGuiStatic(CGuiDialog* dialog, int id, const std::string& text);

  void SetText(const std::string& text) { m_Text = text; }
  const std::string& GetText() const { return m_Text; }

  void Render(IGuiPainter& painter) override;

 protected:
  CGuiStatic(CGuiDialog* dialog, EGuiControlType type, int id, const std::string& text, int elementCount);
  std::string m_Text;
};
