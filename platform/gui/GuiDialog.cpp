/*
 * Owns the controls, routes SDL input to them and passes their events to one callback. MsgProc
 * hands an event to DispatchMouse, DispatchKey or the focused control, and a control that reacts
 * reports back through SendEvent. Since that callback may remove controls or delete the dialog,
 * MsgProc and SendEvent both raise the dispatch depth and set up a flag for the destructor.
 * Controls removed meanwhile stay allocated until the outermost dispatch ends. Drawing needs a
 * prior Init with a manager that supplies a painter.
 */
#include "platform/gui/GuiDialog.h"

#include <SDL_events.h>

#include <algorithm>

#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiCheckBox.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiListBox.h"
#include "platform/gui/GuiResourceManager.h"
#include "platform/gui/GuiStatic.h"

namespace {
constexpr int kMaxFonts = 64;
}

// Font 0 exists from the start, so GetFont has something to return for any index.
CGuiDialog::CGuiDialog() : m_Fonts{stGuiFont{"Arial", 14, 400}} {}

CGuiDialog::~CGuiDialog() {
  // A callback may delete the dialog while it dispatches; the dispatch sees this and returns.
  if (m_pDestroyed != nullptr) *m_pDestroyed = true;
  if (m_pManager != nullptr) m_pManager->Unregister(this);
}

void CGuiDialog::Init(CGuiResourceManager* manager) {
  // Leaving the old manager first lets Init be called again to switch managers, or with null to
  // detach.
  if (m_pManager != nullptr) m_pManager->Unregister(this);
  m_pManager = manager;
  if (m_pManager != nullptr) m_pManager->Register(this);
}

IGuiPainter* CGuiDialog::GetPainter() const { return m_pManager != nullptr ? m_pManager->GetPainter() : nullptr; }

void CGuiDialog::SetCallback(GuiEventCallback callback, void* context) {
  m_Callback = callback;
  m_pContext = context;
}

void CGuiDialog::SetFont(int index, const std::string& face, int height, int weight) {
  if (index < 0 || index >= kMaxFonts) return;
  // Skipped slots are filled with copies of font 0 as it is now: setting slot 3 first also creates
  // slots 1 and 2.
  if (static_cast<size_t>(index) >= m_Fonts.size()) m_Fonts.resize(static_cast<size_t>(index) + 1, m_Fonts[0]);
  m_Fonts[static_cast<size_t>(index)] = stGuiFont{face, height, weight};
}

const stGuiFont& CGuiDialog::GetFont(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Fonts.size()) return m_Fonts[0];
  return m_Fonts[static_cast<size_t>(index)];
}

template <class T>
T* CGuiDialog::Add(std::unique_ptr<T> control, int x, int y, int w, int h) {
  // The dialog keeps ownership; the returned pointer stays valid as m_Controls grows, because only
  // the unique_ptrs move, not the controls.
  T* raw = control.get();
  raw->SetLocation(x, y);
  raw->SetSize(w, h);
  m_Controls.push_back(std::move(control));
  return raw;
}

CGuiStatic* CGuiDialog::AddStatic(int id, const std::string& text, int x, int y, int w, int h) {
  return Add(std::make_unique<CGuiStatic>(this, id, text), x, y, w, h);
}

CGuiButton* CGuiDialog::AddButton(int id, const std::string& text, int x, int y, int w, int h) {
  return Add(std::make_unique<CGuiButton>(this, id, text), x, y, w, h);
}

CGuiCheckBox* CGuiDialog::AddCheckBox(int id, const std::string& text, int x, int y, int w, int h, bool checked) {
  return Add(std::make_unique<CGuiCheckBox>(this, id, text, checked), x, y, w, h);
}

CGuiComboBox* CGuiDialog::AddComboBox(int id, int x, int y, int w, int h) {
  return Add(std::make_unique<CGuiComboBox>(this, id), x, y, w, h);
}

CGuiEditBox* CGuiDialog::AddEditBox(int id, const std::string& text, int x, int y, int w, int h) {
  return Add(std::make_unique<CGuiEditBox>(this, id, text), x, y, w, h);
}

CGuiListBox* CGuiDialog::AddListBox(int id, int x, int y, int w, int h) {
  return Add(std::make_unique<CGuiListBox>(this, id), x, y, w, h);
}

CGuiControl* CGuiDialog::Find(int id, const EGuiControlType* type) const {
  for (const std::unique_ptr<CGuiControl>& control : m_Controls) {
    if (control->GetID() == id && (type == nullptr || control->GetType() == *type)) return control.get();
  }
  return nullptr;
}

CGuiControl* CGuiDialog::GetControl(int id) const { return Find(id, nullptr); }

// Find compares the exact type, which is what makes the static_cast valid. GetButton therefore
// does not return a check box, although that class derives from CGuiButton.
#define BRAWL_GUI_TYPED_GETTER(Name, Class, Type)              \
  Class* CGuiDialog::Name(int id) const {                      \
    const EGuiControlType type = EGuiControlType::Type;        \
    return static_cast<Class*>(Find(id, &type));               \
  }
BRAWL_GUI_TYPED_GETTER(GetStatic, CGuiStatic, Static)
BRAWL_GUI_TYPED_GETTER(GetButton, CGuiButton, Button)
BRAWL_GUI_TYPED_GETTER(GetCheckBox, CGuiCheckBox, CheckBox)
BRAWL_GUI_TYPED_GETTER(GetComboBox, CGuiComboBox, ComboBox)
BRAWL_GUI_TYPED_GETTER(GetEditBox, CGuiEditBox, EditBox)
BRAWL_GUI_TYPED_GETTER(GetListBox, CGuiListBox, ListBox)
#undef BRAWL_GUI_TYPED_GETTER

void CGuiDialog::RemoveAllControls() {
  // Done while the controls still exist, because it calls OnFocusOut on the focused one.
  ClearFocus();
  m_pHover = nullptr;
  for (std::unique_ptr<CGuiControl>& control : m_Controls) {
    control->m_Removed = true;
    // During a dispatch a removed control may still have a method running, so it is parked instead
    // of freed.
    if (m_DispatchDepth > 0) m_Removed.push_back(std::move(control));
  }
  m_Controls.clear();
}

void CGuiDialog::RequestFocus(CGuiControl* control) {
  // The m_Removed test matters during a dispatch, when a caller can still hold a pointer to a
  // parked control.
  if (control == m_pFocus || control == nullptr || !control->CanHaveFocus() || control->m_Removed) return;
  CGuiControl* previous = m_pFocus;
  // Set before the notifications, so the previous control already sees HasFocus as false in its
  // OnFocusOut.
  m_pFocus = control;
  if (previous != nullptr) previous->OnFocusOut();
  control->OnFocusIn();
}

void CGuiDialog::ClearFocus() {
  CGuiControl* previous = m_pFocus;
  m_pFocus = nullptr;
  if (previous != nullptr) previous->OnFocusOut();
}

bool CGuiDialog::SendEvent(unsigned event, CGuiControl* control) {
  if (control->m_Removed || m_Callback == nullptr) return !control->m_Removed;
  // The destructor sets this local through m_pDestroyed, so it can still be read once the dialog
  // is gone. The previous pointer is saved because dispatches nest.
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  ++m_DispatchDepth;
  m_Callback(event, control->GetID(), control, m_pContext);
  // The members no longer exist here: only locals are used, and the enclosing dispatch is told
  // through its own flag.
  if (destroyed) {
    if (outer != nullptr) *outer = true;
    return false;
  }
  m_pDestroyed = outer;
  // Read before the clear below, which may free the control.
  const bool alive = !control->m_Removed;
  // Inside MsgProc the depth goes from 1 to 2 and back to 1, so parked controls outlive the
  // handler that sent the event; an event sent outside any dispatch frees them here.
  if (--m_DispatchDepth == 0) m_Removed.clear();
  return alive;
}

CGuiControl* CGuiDialog::ControlAt(int x, int y) const {
  // Searched from the last added, which is drawn on top.
  for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it) {
    if ((*it)->ContainsPoint(x, y)) return it->get();
  }
  return nullptr;
}

void CGuiDialog::SetHover(CGuiControl* control) { m_pHover = control; }

void CGuiDialog::MoveFocus(bool forward) {
  std::vector<CGuiControl*> ring;
  for (const std::unique_ptr<CGuiControl>& control : m_Controls) {
    if (control->CanHaveFocus()) ring.push_back(control.get());
  }
  if (ring.empty()) return;
  const auto at = std::find(ring.begin(), ring.end(), m_pFocus);
  size_t next = 0;
  // With nothing focused, Tab starts at the first control and Shift+Tab at the last.
  if (at == ring.end()) next = forward ? 0 : ring.size() - 1;
  else {
    const size_t index = static_cast<size_t>(at - ring.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: from
    // index 0 of 3, backward gives 2 % 3 = 2.
    next = forward ? (index + 1) % ring.size() : (index + ring.size() - 1) % ring.size();
  }
  RequestFocus(ring[next]);
}

// Handlers may remove every control or delete the dialog: nothing below touches a member
// after a handler returns.
bool CGuiDialog::DispatchMouse(const stGuiMouse& mouse) {
  // Hover is updated even when the focused control goes on to take the move.
  if (mouse.m_Kind == stGuiMouse::Move) SetHover(ControlAt(mouse.m_X, mouse.m_Y));
  // The focused control hears the mouse first: an open drop-down or a drag owns it.
  if (m_pFocus != nullptr && m_pFocus->HandleMouse(mouse)) return true;
  // Moves and releases go to the focused control alone, so a release outside a button still ends
  // its press.
  if (mouse.m_Kind != stGuiMouse::Down && mouse.m_Kind != stGuiMouse::Wheel) return false;
  CGuiControl* target = ControlAt(mouse.m_X, mouse.m_Y);
  if (target == nullptr) {
    if (mouse.m_Kind == stGuiMouse::Down) ClearFocus();
    return false;
  }
  // The wheel acts on the control under the mouse without moving the focus.
  if (mouse.m_Kind == stGuiMouse::Down) RequestFocus(target);
  target->HandleMouse(mouse);
  return true;
}

bool CGuiDialog::DispatchKey(int32_t key, uint16_t modifiers, bool repeat) {
  // The focused control comes first, so it can take Tab for itself before it moves the focus.
  if (m_pFocus != nullptr && m_pFocus->HandleKey(key, modifiers, repeat)) return true;
  if (key == SDLK_TAB) {
    MoveFocus((modifiers & KMOD_SHIFT) == 0);
    return true;
  }
  return false;
}

bool CGuiDialog::MsgProc(const SDL_Event& event) {
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  ++m_DispatchDepth;

  bool taken = false;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Recorded for every mouse button, since the wheel case takes its position from here.
      m_MouseX = event.button.x;
      m_MouseY = event.button.y;
      if (event.button.button == SDL_BUTTON_LEFT) {
        const stGuiMouse::EKind kind = event.type == SDL_MOUSEBUTTONDOWN ? stGuiMouse::Down : stGuiMouse::Up;
        taken = DispatchMouse({kind, event.button.x - m_X, event.button.y - m_Y, 0});
      }
      break;
    case SDL_MOUSEMOTION:
      m_MouseX = event.motion.x;
      m_MouseY = event.motion.y;
      taken = DispatchMouse({stGuiMouse::Move, event.motion.x - m_X, event.motion.y - m_Y, 0});
      break;
    case SDL_MOUSEWHEEL: {
      // Undoes a flipped wheel direction, so positive steps keep meaning away from the user.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (steps != 0) taken = DispatchMouse({stGuiMouse::Wheel, m_MouseX - m_X, m_MouseY - m_Y, steps});
      break;
    }
    case SDL_KEYDOWN:
      taken = DispatchKey(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      taken = m_pFocus != nullptr && m_pFocus->HandleText(event.text.text);
      break;
    default:
      break;
  }

  // As in SendEvent, only locals may be used once the dialog has been destroyed.
  if (destroyed) {
    if (outer != nullptr) *outer = true;
    return taken;
  }
  m_pDestroyed = outer;
  if (--m_DispatchDepth == 0) m_Removed.clear();
  return taken;
}

void CGuiDialog::OnRender(float) {
  IGuiPainter* painter = GetPainter();
  if (painter == nullptr) return;
  for (const std::unique_ptr<CGuiControl>& control : m_Controls) control->Render(*painter);
  // A second pass, so an open drop-down also covers controls added after its combo box.
  for (const std::unique_ptr<CGuiControl>& control : m_Controls) control->RenderOverlay(*painter);
}
