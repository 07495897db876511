/*
 * Keeps a list of items, a selected index and a drop-down that opens over the dialog. A press on
 * the box calls Open; while the list is open, HandleMouse offers input to the scroll bar first,
 * then maps the point to an item, and Choose closes the list and reports the choice. The
 * drop-down's rectangle is computed afresh for each use, so hit tests and drawing agree. Input is
 * handled in dialog coordinates, while Render and RenderOverlay draw in screen coordinates.
 */
#include "platform/gui/GuiComboBox.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiStyle.h"

CGuiComboBox::CGuiComboBox(CGuiDialog* dialog, int id) : CGuiButton(dialog, EGuiControlType::ComboBox, id, "", 4) {
  m_Elements[2].m_Format = kGuiTextLeft | kGuiTextVCenter;
  m_Elements[3].m_Format = kGuiTextLeft | kGuiTextVCenter;
}

void CGuiComboBox::AddItem(const std::string& text, intptr_t data) {
  m_Items.push_back({text, data});
  if (m_Selected < 0) m_Selected = 0;  // a combo box shows its first item until told otherwise
}

void CGuiComboBox::RemoveAllItems() {
  m_Items.clear();
  // An index of -1 means no item: GetItem answers null for it, and the next AddItem selects the
  // item it adds.
  m_Selected = -1;
  m_Highlight = -1;
  m_Opened = false;
}

const stGuiItem* CGuiComboBox::GetItem(int index) const {
  if (index < 0 || index >= GetNumItems()) return nullptr;
  return &m_Items[static_cast<size_t>(index)];
}

// An item whose data is 0 gives the same answer as no selection; GetSelectedItem tells the two
// apart.
intptr_t CGuiComboBox::GetSelectedData() const {
  const stGuiItem* item = GetSelectedItem();
  return item != nullptr ? item->m_Data : 0;
}

bool CGuiComboBox::SetSelectedByIndex(int index) {
  if (GetItem(index) == nullptr) return false;
  m_Selected = index;
  return true;
}

bool CGuiComboBox::SetSelectedByText(const std::string& text) {
  // When several items share a text, the first one added wins; SetSelectedByData does the same.
  for (int i = 0; i < GetNumItems(); ++i) {
    if (m_Items[static_cast<size_t>(i)].m_Text == text) return SetSelectedByIndex(i);
  }
  return false;
}

bool CGuiComboBox::SetSelectedByData(intptr_t data) {
  for (int i = 0; i < GetNumItems(); ++i) {
    if (m_Items[static_cast<size_t>(i)].m_Data == data) return SetSelectedByIndex(i);
  }
  return false;
}

// LineHeightOf returns at least 1, so this is at least 3 and HandleMouse can divide by it.
int CGuiComboBox::ItemHeight() const { return LineHeightOf(2) + 2; }

stGuiRect CGuiComboBox::GetDropDownRect() const {
  const stGuiRect& box = GetRect();
  // An empty list still opens with the height of one blank row.
  const int shown = std::clamp(GetNumItems(), 1, kMaxShown);
  const int height = shown * ItemHeight() + 2;
  const int below = box.m_Y + box.m_H;
  const int dialogHeight = GetDialog()->GetHeight();
  // The list goes above only if it overflows below and fits above; a dialog without a height
  // always opens it below. With dialog height 200, a box at y 150 of height 20 and a list height
  // of 66, 170 + 66 passes 200, so the list starts at y 84.
  const bool roomBelow = dialogHeight <= 0 || below + height <= dialogHeight || box.m_Y - height < 0;
  return {box.m_X, roomBelow ? below : box.m_Y - height, box.m_W, height};
}

void CGuiComboBox::UpdateScrollBar() {
  const stGuiRect drop = GetDropDownRect().Inset(1);
  m_ScrollBar.SetRect({drop.m_X + drop.m_W - GuiStyle::kScrollBarWidth, drop.m_Y, GuiStyle::kScrollBarWidth, drop.m_H});
  m_ScrollBar.SetRange(GetNumItems(), kMaxShown);
}

void CGuiComboBox::Open() {
  m_Opened = true;
  m_Highlight = m_Selected;
  // The scroll bar gets its current item count before it is asked to show the selected item.
  UpdateScrollBar();
  m_ScrollBar.ShowItem(m_Selected);
}

bool CGuiComboBox::Choose(int index) {
  // Closed before the event goes out, since the callback may remove this control. Choosing the
  // item already selected sends the event too.
  m_Opened = false;
  if (GetItem(index) == nullptr) return true;
  m_Selected = index;
  return SendEvent(kGuiEventComboBoxSelectionChanged);
}

bool CGuiComboBox::ContainsPoint(int x, int y) const {
  return GetRect().Contains(x, y) || (m_Opened && GetDropDownRect().Contains(x, y));
}

bool CGuiComboBox::HandleMouse(const stGuiMouse& mouse) {
  if (m_Opened) {
    // Items or the box may have changed since the list was opened, so the scroll bar is refreshed
    // before it tests the mouse.
    UpdateScrollBar();
    if (m_ScrollBar.HandleMouse(mouse)) return true;
    const stGuiRect drop = GetDropDownRect();
    const stGuiRect items = drop.Inset(1);
    const bool inItems = items.Contains(mouse.m_X, mouse.m_Y) &&
                         (!m_ScrollBar.IsNeeded() || mouse.m_X < m_ScrollBar.GetRect().m_X);
    // Rows are counted from the scroll position: with the items' top at 171, height 16, position 3
    // and the mouse at 205, 34 / 16 gives row 2 and index 5. The index can still lie past the last
    // item, so the cases below check it with GetItem.
    const int index = inItems ? m_ScrollBar.GetPosition() + (mouse.m_Y - items.m_Y) / ItemHeight() : -1;
    switch (mouse.m_Kind) {
      case stGuiMouse::Move:
        if (inItems && GetItem(index) != nullptr) m_Highlight = index;
        return drop.Contains(mouse.m_X, mouse.m_Y);
      case stGuiMouse::Wheel:
        m_ScrollBar.Scroll(-mouse.m_Wheel);
        return true;
      case stGuiMouse::Down:
        if (inItems && GetItem(index) != nullptr) {
          // Nothing may be touched after Choose, as its callback may have deleted this control.
          Choose(index);
          return true;
        }
        // The box itself, the drop-down's edge or anywhere else: close, and the press ends here.
        if (!drop.Contains(mouse.m_X, mouse.m_Y)) m_Opened = false;
        m_Pressed = false;
        return true;
      case stGuiMouse::Up:
        m_Pressed = false;
        return true;
    }
    return false;
  }
  switch (mouse.m_Kind) {
    case stGuiMouse::Down:
      if (!GetRect().Contains(mouse.m_X, mouse.m_Y)) return false;
      m_Pressed = true;
      // The list opens on the press, so the matching release normally lands in the open branch
      // above, which clears m_Pressed.
      Open();
      return true;
    case stGuiMouse::Up:
      if (!m_Pressed) return false;
      m_Pressed = false;
      return true;
    default:
      return false;
  }
}

bool CGuiComboBox::HandleKey(int32_t key, uint16_t, bool repeat) {
  switch (key) {
    case SDLK_UP:
    case SDLK_DOWN: {
      const int index = m_Selected + (key == SDLK_UP ? -1 : 1);
      // At either end the key is still taken, but nothing changes and no event is sent.
      if (GetItem(index) == nullptr) return true;
      m_Highlight = index;
      if (m_Opened) m_ScrollBar.ShowItem(index);
      m_Selected = index;
      SendEvent(kGuiEventComboBoxSelectionChanged);
      return true;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // Without this, holding the key would open and close the list over and over.
      if (repeat) return true;
      if (m_Opened) m_Opened = false;
      else Open();
      return true;
    case SDLK_ESCAPE:
      if (!m_Opened) return false;
      // Up and Down have already changed m_Selected, so closing here does not bring back the
      // earlier selection.
      m_Opened = false;
      return true;
    default:
      return false;
  }
}

void CGuiComboBox::OnFocusOut() {
  m_Opened = false;
  CGuiButton::OnFocusOut();
}

void CGuiComboBox::Render(IGuiPainter& painter) {
  const stGuiRect rect = ScreenRect();
  const uint32_t face = m_Pressed ? GuiStyle::kFacePressed : IsHovered() ? GuiStyle::kFaceHover : GuiStyle::kFace;
  painter.FillRect(rect, face);
  painter.DrawRect(rect, HasFocus() ? GuiStyle::kBorderFocus : GuiStyle::kBorder);
  // The arrow area is as wide as the box is high, but at most half its width: 20 for a 100 by 20
  // box, 15 for 30 by 20.
  const int button = std::min(rect.m_H, rect.m_W / 2);
  const stGuiRect arrow{rect.m_X + rect.m_W - button, rect.m_Y, button, rect.m_H};
  painter.DrawRect(arrow, GuiStyle::kBorder);
  GuiStyle::FillArrow(painter, arrow.m_X + arrow.m_W / 2, arrow.m_Y + arrow.m_H / 2, true, m_Elements[1].m_TextColour);
  if (const stGuiItem* item = GetSelectedItem()) {
    const stGuiRect text{rect.m_X + GuiStyle::kTextMargin, rect.m_Y, rect.m_W - button - 2 * GuiStyle::kTextMargin,
                         rect.m_H};
    painter.DrawTextInRect(FontOf(0), item->m_Text, text, m_Elements[0].m_Format, m_Elements[0].m_TextColour);
  }
}

void CGuiComboBox::RenderOverlay(IGuiPainter& painter) {
  if (!m_Opened) return;
  UpdateScrollBar();
  const int dx = GetDialog()->GetX();
  const int dy = GetDialog()->GetY();
  const stGuiRect drop = GetDropDownRect();
  const stGuiRect screen{drop.m_X + dx, drop.m_Y + dy, drop.m_W, drop.m_H};
  painter.FillRect(screen, GuiStyle::kDropDown);
  painter.DrawRect(screen, GuiStyle::kBorderFocus);
  const stGuiRect items = screen.Inset(1);
  const int width = items.m_W - (m_ScrollBar.IsNeeded() ? GuiStyle::kScrollBarWidth : 0);
  const int itemHeight = ItemHeight();
  const int first = m_ScrollBar.GetPosition();
  // Draws at most kMaxShown rows starting at the scroll position, the same mapping HandleMouse
  // uses to find an item.
  for (int row = 0; row < kMaxShown && first + row < GetNumItems(); ++row) {
    const int index = first + row;
    const stGuiRect line{items.m_X, items.m_Y + row * itemHeight, width, itemHeight};
    const int element = index == m_Highlight ? 3 : 2;
    if (index == m_Highlight) painter.FillRect(line, GuiStyle::kSelection);
    const stGuiElement& text = m_Elements[static_cast<size_t>(element)];
    const stGuiRect textRect{line.m_X + GuiStyle::kTextMargin, line.m_Y, line.m_W - GuiStyle::kTextMargin, line.m_H};
    painter.DrawTextInRect(FontOf(element), m_Items[static_cast<size_t>(index)].m_Text, textRect, text.m_Format,
                text.m_TextColour);
  }
  m_ScrollBar.Render(painter, dx, dy);
}
