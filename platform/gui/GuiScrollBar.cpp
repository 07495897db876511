/*
 * Holds the index of the first shown item, from 0 to the item count less the page, and converts it
 * to a thumb position and back. SetPosition clamps each change, so Scroll and dragging may ask for
 * values out of range. The owner sets the rectangle and range before input or drawing, since the
 * arrows, track and thumb are computed from them.
 */
#include "platform/gui/GuiScrollBar.h"

#include <algorithm>

#include "platform/gui/GuiStyle.h"

void CGuiScrollBar::SetRange(int count, int pageSize) {
  m_Count = std::max(0, count);
  m_Page = std::max(1, pageSize);
  // Brings the old position into the new range, as after items were removed.
  SetPosition(m_Position);
}

void CGuiScrollBar::SetPosition(int position) {
  m_Position = std::clamp(position, 0, std::max(0, m_Count - m_Page));
}

// With a page of 5 at position 0, item 7 moves the position to 3, so items 3 to 7 show.
void CGuiScrollBar::ShowItem(int index) {
  if (index < 0) return;
  if (index < m_Position) SetPosition(index);
  else if (index >= m_Position + m_Page) SetPosition(index - m_Page + 1);
}

stGuiRect CGuiScrollBar::ThumbRect() const {
  const int track = TrackHeight();
  // Below this line the count exceeds the page, so neither divisor can be zero.
  if (track <= 0 || !IsNeeded()) return {m_Rect.m_X, TrackTop(), m_Rect.m_W, std::max(0, track)};
  const int height = std::max(8, track * m_Page / m_Count);
  const int range = m_Count - m_Page;
  // A track of 100 with 50 items, page 10 and position 20 gives a 20-pixel thumb 40 below the
  // track's top.
  const int top = TrackTop() + (track - height) * m_Position / range;
  return {m_Rect.m_X, top, m_Rect.m_W, height};
}

bool CGuiScrollBar::HandleMouse(const stGuiMouse& mouse) {
  switch (mouse.m_Kind) {
    case stGuiMouse::Down: {
      if (!IsNeeded() || !m_Rect.Contains(mouse.m_X, mouse.m_Y)) return false;
      const stGuiRect thumb = ThumbRect();
      if (mouse.m_Y < TrackTop()) Scroll(-1);
      else if (mouse.m_Y >= TrackTop() + TrackHeight()) Scroll(1);
      else if (mouse.m_Y < thumb.m_Y) Scroll(-m_Page);
      else if (mouse.m_Y >= thumb.m_Y + thumb.m_H) Scroll(m_Page);
      else {
        m_Dragging = true;
        // Keeps the grabbed point of the thumb under the pointer during the drag.
        m_DragOffset = mouse.m_Y - thumb.m_Y;
      }
      return true;
    }
    case stGuiMouse::Move: {
      if (!m_Dragging) return false;
      const int free = TrackHeight() - ThumbRect().m_H;
      if (free > 0) {
        const int top = mouse.m_Y - m_DragOffset - TrackTop();
        // Reverses the ThumbRect formula; free / 2 rounds to the nearest. With 80 free pixels and
        // 40 positions, top 41 is 20.5 and becomes 21.
        SetPosition((top * (m_Count - m_Page) + free / 2) / free);
      }
      return true;
    }
    case stGuiMouse::Up:
      if (!m_Dragging) return false;
      m_Dragging = false;
      return true;
    default:
      return false;
  }
}

void CGuiScrollBar::Render(IGuiPainter& painter, int dx, int dy) const {
  if (!IsNeeded()) return;
  const stGuiRect bar{m_Rect.m_X + dx, m_Rect.m_Y + dy, m_Rect.m_W, m_Rect.m_H};
  painter.FillRect(bar, GuiStyle::kScrollTrack);
  const int w = m_Rect.m_W;
  painter.FillRect({bar.m_X, bar.m_Y, w, w}, GuiStyle::kFace);
  painter.FillRect({bar.m_X, bar.m_Y + bar.m_H - w, w, w}, GuiStyle::kFace);
  GuiStyle::FillArrow(painter, bar.m_X + w / 2, bar.m_Y + w / 2, false, GuiStyle::kBorder);
  GuiStyle::FillArrow(painter, bar.m_X + w / 2, bar.m_Y + bar.m_H - w / 2, true, GuiStyle::kBorder);
  const stGuiRect thumb = ThumbRect();
  painter.FillRect({thumb.m_X + dx + 2, thumb.m_Y + dy, thumb.m_W - 4, thumb.m_H}, GuiStyle::kScrollThumb);
}
