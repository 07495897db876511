/*
 * Shows items as rows of equal height and leaves scrolling to m_ScrollBar, whose position is the
 * index of the top row. Input, drawing and SelectItem first call UpdateScrollBar, because the box,
 * the font or the item count may have changed since. Clicks and keys that pick an item go through
 * Choose, which selects it, scrolls to it and sends the event.
 */
#include "platform/gui/GuiListBox.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "platform/gui/GuiStyle.h"

namespace {
constexpr int kBorder = 1;
}

CGuiListBox::CGuiListBox(CGuiDialog* dialog, int id) : CGuiControl(dialog, EGuiControlType::ListBox, id, 2) {
  m_Elements[0].m_Format = kGuiTextLeft | kGuiTextVCenter;
  m_Elements[1].m_Format = kGuiTextLeft | kGuiTextVCenter;
}

void CGuiListBox::AddItem(const std::string& text, intptr_t data) { m_Items.push_back({text, data}); }

void CGuiListBox::RemoveAllItems() {
  m_Items.clear();
  m_Selected = -1;
  m_ScrollBar.SetPosition(0);
}

const stGuiItem* CGuiListBox::GetItem(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return &m_Items[static_cast<size_t>(index)];
}

void CGuiListBox::SelectItem(int index) {
  // An empty list has no valid range: the clamp would get an upper bound of -1, below its lower
  // bound.
  if (m_Items.empty()) return;
  m_Selected = std::clamp(index, 0, GetSize() - 1);
  UpdateScrollBar();
  m_ScrollBar.ShowItem(m_Selected);
}

int CGuiListBox::ItemHeight() const { return LineHeightOf(0) + 2; }

// The bar's width is left out even when no bar is needed, so the text width does not change as
// items are added.
stGuiRect CGuiListBox::TextArea() const {
  const stGuiRect inner = GetRect().Inset(kBorder);
  return {inner.m_X, inner.m_Y, inner.m_W - GuiStyle::kScrollBarWidth, inner.m_H};
}

void CGuiListBox::UpdateScrollBar() {
  const stGuiRect inner = GetRect().Inset(kBorder);
  m_ScrollBar.SetRect({inner.m_X + inner.m_W - GuiStyle::kScrollBarWidth, inner.m_Y, GuiStyle::kScrollBarWidth, inner.m_H});
  m_ScrollBar.SetRange(GetSize(), std::max(1, inner.m_H / ItemHeight()));
}

bool CGuiListBox::Choose(int index) {
  // A click below the last item ends here: the selection stays and nothing is sent.
  if (index < 0 || index >= GetSize()) return true;
  m_Selected = index;
  m_ScrollBar.ShowItem(index);
  return SendEvent(kGuiEventListBoxSelection);
}

bool CGuiListBox::HandleMouse(const stGuiMouse& mouse) {
  UpdateScrollBar();
  // The bar goes first, so that a drag begun on its thumb gets its moves and its release before
  // the list looks at them.
  if (m_ScrollBar.HandleMouse(mouse)) return true;
  switch (mouse.m_Kind) {
    case stGuiMouse::Down: {
      if (!GetRect().Contains(mouse.m_X, mouse.m_Y)) return false;
      m_Pressed = true;
      const stGuiRect area = TextArea();
      if (area.Contains(mouse.m_X, mouse.m_Y)) {
        const int row = (mouse.m_Y - area.m_Y) / ItemHeight();
        // With rows of 18 pixels, a click 40 below the top is row 2; at scroll position 10 that is
        // item 12.
        Choose(m_ScrollBar.GetPosition() + row);
      }
      return true;
    }
    case stGuiMouse::Up:
      if (!m_Pressed) return false;
      m_Pressed = false;
      return true;
    case stGuiMouse::Wheel:
      m_ScrollBar.Scroll(-mouse.m_Wheel * 3);
      return true;
    default:
      return false;
  }
}

bool CGuiListBox::HandleKey(int32_t key, uint16_t, bool) {
  UpdateScrollBar();
  // The step is one less than the rows that fit, so 5 visible rows give a step of 4, but it is at
  // least 1.
  const int page = std::max(1, TextArea().m_H / ItemHeight() - 1);
  int index = m_Selected;
  switch (key) {
    case SDLK_UP: index = m_Selected - 1; break;
    case SDLK_DOWN: index = m_Selected + 1; break;
    case SDLK_HOME: index = 0; break;
    case SDLK_END: index = GetSize() - 1; break;
    case SDLK_PAGEUP: index = m_Selected - page; break;
    case SDLK_PAGEDOWN: index = m_Selected + page; break;
    default: return false;
  }
  if (m_Items.empty()) return true;
  index = std::clamp(index, 0, GetSize() - 1);
  // With nothing selected (-1), Up gives -2 and Down 0, and both end at item 0. A key that leaves
  // the selection where it was sends nothing, while a click on the selected item sends again.
  if (index != m_Selected) Choose(index);
  return true;
}

void CGuiListBox::Render(IGuiPainter& painter) {
  UpdateScrollBar();
  const stGuiRect rect = ScreenRect();
  const int dx = rect.m_X - GetRect().m_X;
  const int dy = rect.m_Y - GetRect().m_Y;
  painter.FillRect(rect, GuiStyle::kField);
  painter.DrawRect(rect, HasFocus() ? GuiStyle::kBorderFocus : GuiStyle::kBorder);

  const stGuiRect area = TextArea();
  const int itemHeight = ItemHeight();
  const int first = m_ScrollBar.GetPosition();
  // Rows that would not fit whole are left out, as in the page size given to the scroll bar.
  for (int row = 0; first + row < GetSize() && (row + 1) * itemHeight <= area.m_H; ++row) {
    const int index = first + row;
    const stGuiRect line{area.m_X + dx, area.m_Y + dy + row * itemHeight, area.m_W, itemHeight};
    const int element = index == m_Selected ? 1 : 0;
    if (index == m_Selected) painter.FillRect(line, GuiStyle::kSelection);
    const stGuiElement& text = m_Elements[static_cast<size_t>(element)];
    const stGuiRect textRect{line.m_X + GuiStyle::kTextMargin, line.m_Y, line.m_W - GuiStyle::kTextMargin, line.m_H};
    painter.DrawTextInRect(FontOf(element), m_Items[static_cast<size_t>(index)].m_Text, textRect, text.m_Format,
                text.m_TextColour);
  }
  m_ScrollBar.Render(painter, dx, dy);
}
