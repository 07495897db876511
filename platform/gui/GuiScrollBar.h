#pragma once
#include "platform/gui/GuiControl.h"

// The vertical scroll bar of a list box or a combo box drop-down: which item of a list is the
// first shown, moved by the arrows, the track, a dragged thumb or the wheel.
class CGuiScrollBar {
 public:
  void SetRect(const stGuiRect& rect) { m_Rect = rect; }  // in the owner's coordinates
  const stGuiRect& GetRect() const { return m_Rect; }
  void SetRange(int count, int pageSize);
  int GetPosition() const { return m_Position; }
  void Scroll(int delta) { SetPosition(m_Position + delta); }
  void SetPosition(int position);
  // Scrolls as little as possible so that the item is shown.
  void ShowItem(int index);
  bool IsNeeded() const { return m_Count > m_Page; }

  // Takes presses on the bar and the drag that follows one on the thumb.
  bool HandleMouse(const stGuiMouse& mouse);
  // (dx, dy): where the owner's coordinates lie on the screen.
  void Render(IGuiPainter& painter, int dx, int dy) const;

 private:
  stGuiRect ThumbRect() const;
  int TrackTop() const { return m_Rect.m_Y + m_Rect.m_W; }
  int TrackHeight() const { return m_Rect.m_H - 2 * m_Rect.m_W; }

  stGuiRect m_Rect;
  int m_Count = 0;
  int m_Page = 1;
  int m_Position = 0;
  bool m_Dragging = false;
  int m_DragOffset = 0;
};
