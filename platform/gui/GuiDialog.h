#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/GuiControl.h"
#include "platform/gui/GuiTypes.h"

union SDL_Event;
class CGuiButton;
class CGuiCheckBox;
class CGuiComboBox;
class CGuiEditBox;
class CGuiListBox;
class CGuiResourceManager;
class CGuiStatic;

// A dialog: controls laid out on the screen, fed with SDL input events, drawn with plain
// shapes and text. Its callback hears every control event.
//
// Callbacks may remove controls (RemoveAllControls) or destroy the dialog while an input event
// is being dispatched: removed controls disappear at once (new ones may take their ids) and
// are freed when dispatch returns; one input event reaches at most one control.
class CGuiDialog {
 public:
  CGuiDialog();
  virtual ~CGuiDialog();
  CGuiDialog(const CGuiDialog&) = delete;
  CGuiDialog& operator=(const CGuiDialog&) = delete;

  // Registers the dialog with the manager, which gives it its painter.
  void Init(CGuiResourceManager* manager);
  IGuiPainter* GetPainter() const;

  void SetCallback(GuiEventCallback callback, void* context = nullptr);
  void SetLocation(int x, int y) { m_X = x, m_Y = y; }
  void SetSize(int w, int h) { m_W = w, m_H = h; }
  int GetX() const { return m_X; }
  int GetY() const { return m_Y; }
  int GetWidth() const { return m_W; }
  int GetHeight() const { return m_H; }

  // Font slots by index; 0 is the default font. Unset slots fall back to font 0.
  void SetFont(int index, const std::string& face, int height, int weight);
  const stGuiFont& GetFont(int index) const;

  CGuiStatic* AddStatic(int id, const std::string& text, int x, int y, int w, int h);
  CGuiButton* AddButton(int id, const std::string& text, int x, int y, int w, int h);
  CGuiCheckBox* AddCheckBox(int id, const std::string& text, int x, int y, int w, int h, bool checked = false);
  CGuiComboBox* AddComboBox(int id, int x, int y, int w, int h);
  CGuiEditBox* AddEditBox(int id, const std::string& text, int x, int y, int w, int h);
  CGuiListBox* AddListBox(int id, int x, int y, int w, int h);

  // The first control with the id (and of the type); null when there is none.
  CGuiControl* GetControl(int id) const;
  CGuiStatic* GetStatic(int id) const;
  CGuiButton* GetButton(int id) const;
  CGuiCheckBox* GetCheckBox(int id) const;
  CGuiComboBox* GetComboBox(int id) const;
  CGuiEditBox* GetEditBox(int id) const;
  CGuiListBox* GetListBox(int id) const;
  int GetControlCount() const { return static_cast<int>(m_Controls.size()); }
  // The control at that place in the order added (0 to GetControlCount() - 1), or null.
  CGuiControl* GetControlAt(int index) const {
    return index >= 0 && index < GetControlCount() ? m_Controls[static_cast<size_t>(index)].get() : nullptr;
  }

  void RemoveAllControls();

  CGuiControl* GetFocus() const { return m_pFocus; }
  void RequestFocus(CGuiControl* control);
  void ClearFocus();

  // True when the event was taken by a control (or by the dialog's focus keys).
  bool MsgProc(const SDL_Event& event);
  // Draws every control in the order added, then the overlays; nothing without a painter.
  void OnRender(float elapsedSeconds);

 private:
  friend class CGuiControl;
  friend class CGuiResourceManager;

  template <class T>
  T* Add(std::unique_ptr<T> control, int x, int y, int w, int h);
  CGuiControl* Find(int id, const EGuiControlType* type) const;
  bool SendEvent(unsigned event, CGuiControl* control);
  bool DispatchMouse(const stGuiMouse& mouse);
  bool DispatchKey(int32_t key, uint16_t modifiers, bool repeat);
  CGuiControl* ControlAt(int x, int y) const;
  void MoveFocus(bool forward);
  void SetHover(CGuiControl* control);

  CGuiResourceManager* m_pManager = nullptr;
  GuiEventCallback m_Callback = nullptr;
  void* m_pContext = nullptr;
  int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
  int m_MouseX = 0, m_MouseY = 0;  // last mouse position, screen coordinates (for the wheel)
  std::vector<stGuiFont> m_Fonts;
  std::vector<std::unique_ptr<CGuiControl>> m_Controls;
  std::vector<std::unique_ptr<CGuiControl>> m_Removed;  // freed when dispatch returns
  CGuiControl* m_pFocus = nullptr;
  CGuiControl* m_pHover = nullptr;
  int m_DispatchDepth = 0;
  bool* m_pDestroyed = nullptr;  // set by the destructor while a dispatch runs
};
