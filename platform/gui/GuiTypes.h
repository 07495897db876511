#pragma once
#include <cstdint>
#include <string>

class CGuiControl;

struct stGuiRect {
  int m_X = 0;
  int m_Y = 0;
  int m_W = 0;
  int m_H = 0;
  bool Contains(int x, int y) const { return x >= m_X && x < m_X + m_W && y >= m_Y && y < m_Y + m_H; }
  stGuiRect Inset(int d) const { return {m_X + d, m_Y + d, m_W - 2 * d, m_H - 2 * d}; }
};

// A font slot of a dialog: face name as the game names it, pixel height, weight (700 = bold).
struct stGuiFont {
  std::string m_Face;
  int m_Height = 0;
  int m_Weight = 400;
};

// Text format flags of an element; combinations as the menu screens use them:
// 0 left-top, 5 centred both ways, 16 word-break (left-top, wrapped to the width).
constexpr uint32_t kGuiTextLeft = 0;
constexpr uint32_t kGuiTextTop = 0;
constexpr uint32_t kGuiTextCenter = 1;
constexpr uint32_t kGuiTextVCenter = 4;
constexpr uint32_t kGuiTextWordBreak = 16;

// How one part of a control shows its text: which dialog font, the ARGB colour, the format.
struct stGuiElement {
  int m_Font = 0;
  uint32_t m_TextColour = 0xFFFFFFFF;
  uint32_t m_Format = kGuiTextCenter | kGuiTextVCenter;

  void SetFont(int index) { m_Font = index; }
  void SetTextColour(uint32_t argb) { m_TextColour = argb; }
  void SetTextFormat(uint32_t format) { m_Format = format; }
};

// An entry of a list box or combo box: its text and the caller's value.
struct stGuiItem {
  std::string m_Text;
  intptr_t m_Data = 0;
};

// Events a control sends to the dialog's callback.
enum EGuiEvent : unsigned {
  kGuiEventButtonClicked = 1,
  kGuiEventCheckBoxChanged,
  kGuiEventComboBoxSelectionChanged,
  kGuiEventEditBoxChange,   // the text changed
  kGuiEventEditBoxString,   // Enter was pressed
  kGuiEventListBoxSelection,
};

enum class EGuiControlType { Static, Button, CheckBox, ComboBox, EditBox, ListBox };

// (event, control id, control, the context given with the callback).
using GuiEventCallback = void (*)(unsigned event, int controlId, CGuiControl* control, void* context);

// What the dialog draws with: plain filled and outlined rectangles and text.
class IGuiPainter {
 public:
  virtual ~IGuiPainter() = default;
  virtual void FillRect(const stGuiRect& rect, uint32_t argb) = 0;
  virtual void DrawRect(const stGuiRect& rect, uint32_t argb) = 0;
  // Null: no clipping.
  virtual void SetClip(const stGuiRect* rect) = 0;
  // One line of UTF-8 text with its top-left corner at (x, y).
  virtual void DrawText(const stGuiFont& font, const std::string& text, int x, int y, uint32_t argb) = 0;
  // Text placed in the rectangle by the format flags and clipped to it (within any clip set).
  virtual void DrawTextInRect(const stGuiFont& font, const std::string& text, const stGuiRect& rect, uint32_t format,
                              uint32_t argb) = 0;
  virtual int TextWidth(const stGuiFont& font, const std::string& text) = 0;
  virtual int LineHeight(const stGuiFont& font) = 0;
};
