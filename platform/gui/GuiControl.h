#pragma once
#include <cstdint>
#include <vector>

#include "platform/gui/GuiTypes.h"

class CGuiDialog;

// One mouse input in dialog coordinates.
struct stGuiMouse {
  enum EKind { Down, Up, Move, Wheel };
  EKind m_Kind = Move;
  int m_X = 0;
  int m_Y = 0;
  int m_Wheel = 0;  // wheel steps, positive away from the user
};

// Base of the dialog's controls. Geometry is relative to the dialog's top-left corner.
class CGuiControl {
 public:
  CGuiControl(CGuiDialog* dialog, EGuiControlType type, int id, int elementCount);
  virtual ~CGuiControl() = default;
  CGuiControl(const CGuiControl&) = delete;
  CGuiControl& operator=(const CGuiControl&) = delete;

  int GetID() const { return m_ID; }
  EGuiControlType GetType() const { return m_Type; }
  CGuiDialog* GetDialog() const { return m_pDialog; }

  void SetLocation(int x, int y) { m_Rect.m_X = x, m_Rect.m_Y = y; }
  void SetSize(int w, int h) { m_Rect.m_W = w, m_Rect.m_H = h; }
  const stGuiRect& GetRect() const { return m_Rect; }

  // Null for an index the control does not have.
  stGuiElement* GetElement(int index);
  int GetElementCount() const { return static_cast<int>(m_Elements.size()); }
  // The colour of element 0, the control's main text.
  void SetTextColor(uint32_t argb) { m_Elements[0].m_TextColour = argb; }

  bool HasFocus() const;
  bool IsHovered() const;
  virtual bool CanHaveFocus() const { return false; }
  // Whether a mouse press at this point is meant for the control.
  virtual bool ContainsPoint(int x, int y) const { return CanHaveFocus() && m_Rect.Contains(x, y); }

  // Each returns true when it took the input. Keys are SDL key codes (SDLK_*).
  virtual bool HandleMouse(const stGuiMouse&) { return false; }
  virtual bool HandleKey(int32_t /*key*/, uint16_t /*modifiers*/, bool /*repeat*/) { return false; }
  virtual bool HandleText(const char* /*utf8*/) { return false; }
  virtual void OnFocusIn() {}
  virtual void OnFocusOut() {}

  virtual void Render(IGuiPainter& painter) = 0;
  // Drawn after every control (an open drop-down).
  virtual void RenderOverlay(IGuiPainter&) {}

 protected:
  // Sends an event to the dialog's callback. False when the callback removed this control (or
  // the dialog): the caller must then stop and touch nothing more.
  bool SendEvent(unsigned event);
  const stGuiFont& FontOf(int element) const;
  int LineHeightOf(int element) const;
  IGuiPainter* Painter() const;
  // Control rectangle in the painter's coordinates.
  stGuiRect ScreenRect() const;

  std::vector<stGuiElement> m_Elements;

 private:
  friend class CGuiDialog;
  CGuiDialog* m_pDialog;
  EGuiControlType m_Type;
  int m_ID;
  stGuiRect m_Rect;
  bool m_Removed = false;
};
