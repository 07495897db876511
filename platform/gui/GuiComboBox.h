#pragma once
#include <vector>

#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiScrollBar.h"

// A drop-down choice with item data. A click opens the list, which is drawn above every other
// control (below the box, or above it when the dialog has no room); a click on an item selects
// it and sends kGuiEventComboBoxSelectionChanged; any other click closes the list and goes no
// further. Up and Down while focused select the neighbouring item. Selecting from code sends
// nothing. Elements: 0 the box text, 1 the arrow button, 2 the drop-down items, 3 the
// highlighted item.
class CGuiComboBox : public CGuiButton {
 public:
  CGuiComboBox(CGuiDialog* dialog, int id);

  void AddItem(const std::string& text, intptr_t data);
  void RemoveAllItems();
  int GetNumItems() const { return static_cast<int>(m_Items.size()); }
  const stGuiItem* GetItem(int index) const;
  int GetSelectedIndex() const { return m_Selected; }
  const stGuiItem* GetSelectedItem() const { return GetItem(m_Selected); }
  // The selected item's data; 0 when nothing is selected.
  intptr_t GetSelectedData() const;
  // False (selection unchanged) when there is no such item.
  bool SetSelectedByIndex(int index);
  bool SetSelectedByText(const std::string& text);
  bool SetSelectedByData(intptr_t data);

  bool IsOpened() const { return m_Opened; }
  // Rectangle of the drop-down in dialog coordinates (while open).
  stGuiRect GetDropDownRect() const;

  bool ContainsPoint(int x, int y) const override;
  bool HandleMouse(const stGuiMouse& mouse) override;
  bool HandleKey(int32_t key, uint16_t modifiers, bool repeat) override;
  void OnFocusOut() override;
  void Render(IGuiPainter& painter) override;
  void RenderOverlay(IGuiPainter& painter) override;

 private:
  static constexpr int kMaxShown = 6;
  int ItemHeight() const;
  void Open();
  void UpdateScrollBar();
  bool Choose(int index);

  std::vector<stGuiItem> m_Items;
  int m_Selected = -1;
  int m_Highlight = -1;
  bool m_Opened = false;
  CGuiScrollBar m_ScrollBar;
};
