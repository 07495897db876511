#pragma once
#include <vector>

#include "platform/gui/GuiControl.h"
#include "platform/gui/GuiScrollBar.h"

// A single-selection list with item data and a scroll bar. A click on an item, or a selection
// key (Up, Down, Home, End, Page Up, Page Down) while focused, selects and sends
// kGuiEventListBoxSelection; SelectItem sends nothing. Element 0: the items; element 1: the
// selected item's text.
class CGuiListBox : public CGuiControl {
 public:
  CGuiListBox(CGuiDialog* dialog, int id);

  void AddItem(const std::string& text, intptr_t data);
  void RemoveAllItems();
  int GetSize() const { return static_cast<int>(m_Items.size()); }
  const stGuiItem* GetItem(int index) const;
  // -1 when nothing is selected.
  int GetSelectedIndex() const { return m_Selected; }
  const stGuiItem* GetSelectedItem() const { return GetItem(m_Selected); }
  // Clamped into the list, and scrolled into view.
  void SelectItem(int index);
  int GetScrollPosition() const { return m_ScrollBar.GetPosition(); }

  bool CanHaveFocus() const override { return true; }
  bool HandleMouse(const stGuiMouse& mouse) override;
  bool HandleKey(int32_t key, uint16_t modifiers, bool repeat) override;
  void Render(IGuiPainter& painter) override;

 private:
  int ItemHeight() const;
  stGuiRect TextArea() const;  // dialog coordinates, left of the scroll bar
  void UpdateScrollBar();
  bool Choose(int index);

  std::vector<stGuiItem> m_Items;
  int m_Selected = -1;
  CGuiScrollBar m_ScrollBar;
  bool m_Pressed = false;
};
