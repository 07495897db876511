#pragma once
#include "platform/gui/GuiButton.h"

// A check box: a click (or Space) toggles it and sends kGuiEventCheckBoxChanged. SetChecked
// sends nothing. Element 0: the caption, right of the box; element 1: the check mark.
class CGuiCheckBox : public CGuiButton {
 public:
  CGuiCheckBox(CGuiDialog* dialog, int id, const std::string& text, bool checked);

  bool GetChecked() const { return m_Checked; }
  void SetChecked(bool checked) { m_Checked = checked; }

  void Render(IGuiPainter& painter) override;

 protected:
  void OnClicked() override;

 private:
  bool m_Checked;
};
