/*
 * Keeps the text as UTF-8 bytes with two byte offsets into it, the caret and the first character
 * drawn, which move by whole characters. Keyboard caret moves end in KeepCaretVisible, which
 * shifts the first offset until the text up to the caret fits the field. Render calls it again
 * before drawing, since the box, border or font may have changed and SetText leaves the scrolling
 * to it.
 */
#include "platform/gui/GuiEditBox.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <cstring>

#include "platform/gui/GuiStyle.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx, such as the second byte of C3 A9, which is one
// character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

CGuiEditBox::CGuiEditBox(CGuiDialog* dialog, int id, const std::string& text)
    : CGuiControl(dialog, EGuiControlType::EditBox, id, 1) {
  m_Elements[0].m_Format = kGuiTextLeft | kGuiTextVCenter;
  SetText(text);
}

void CGuiEditBox::SetText(const std::string& text) {
  m_Text = text;
  m_Caret = m_Text.size();
  // The old offset could lie past the end of the new text.
  m_FirstShown = 0;
}

// Steps over a first byte and the continuation bytes behind it. In "aéb", where é takes bytes 1
// and 2, Next(1) is 3 and Previous(3) is 1.
size_t CGuiEditBox::Next(size_t at) const {
  if (at >= m_Text.size()) return m_Text.size();
  ++at;
  while (at < m_Text.size() && IsContinuation(m_Text[at])) ++at;
  return at;
}

size_t CGuiEditBox::Previous(size_t at) const {
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(m_Text[at])) --at;
  return at;
}

stGuiRect CGuiEditBox::TextArea() const { return GetRect().Inset(m_BorderWidth + GuiStyle::kTextMargin); }

int CGuiEditBox::WidthBetween(size_t from, size_t to) const {
  if (to <= from) return 0;
  IGuiPainter* painter = Painter();
  const std::string part = m_Text.substr(from, to - from);
  const stGuiFont& font = FontOf(0);
  // Without a painter the width is estimated at half the font height per byte, so 5 bytes at
  // height 16 count as 40.
  return painter != nullptr ? painter->TextWidth(font, part) : static_cast<int>(part.size()) * (font.m_Height / 2);
}

void CGuiEditBox::KeepCaretVisible() {
  if (m_FirstShown > m_Caret) m_FirstShown = m_Caret;
  // With 10-pixel characters, a width of 100 and the caret at 15, the first offset moves from 0 to
  // 5. It stops at the caret even if the width is negative.
  const int width = TextArea().m_W;
  while (m_FirstShown < m_Caret && WidthBetween(m_FirstShown, m_Caret) > width) m_FirstShown = Next(m_FirstShown);
}

bool CGuiEditBox::HandleMouse(const stGuiMouse& mouse) {
  switch (mouse.m_Kind) {
    case stGuiMouse::Down: {
      if (!GetRect().Contains(mouse.m_X, mouse.m_Y)) return false;
      m_Pressed = true;
      // The caret goes to the character boundary nearest the click.
      const int x = mouse.m_X - TextArea().m_X;
      size_t at = m_FirstShown;
      while (at < m_Text.size()) {
        const size_t next = Next(at);
        const int left = WidthBetween(m_FirstShown, at);
        const int right = WidthBetween(m_FirstShown, next);
        // Characters 10 pixels wide have midpoints at 5 and 15, so x = 14 passes the first and
        // stops before the second.
        if (x < (left + right) / 2) break;
        at = next;
      }
      m_Caret = at;
      return true;
    }
    case stGuiMouse::Up:
      if (!m_Pressed) return false;
      m_Pressed = false;
      return true;
    default:
      return false;
  }
}

bool CGuiEditBox::HandleKey(int32_t key, uint16_t, bool) {
  switch (key) {
    case SDLK_BACKSPACE: {
      if (m_Caret == 0) return true;
      const size_t from = Previous(m_Caret);
      m_Text.erase(from, m_Caret - from);
      m_Caret = from;
      KeepCaretVisible();
      SendEvent(kGuiEventEditBoxChange);
      return true;
    }
    case SDLK_DELETE: {
      if (m_Caret >= m_Text.size()) return true;
      // The text before the caret is untouched, so neither offset has to move.
      m_Text.erase(m_Caret, Next(m_Caret) - m_Caret);
      SendEvent(kGuiEventEditBoxChange);
      return true;
    }
    case SDLK_LEFT: m_Caret = Previous(m_Caret); break;
    case SDLK_RIGHT: m_Caret = Next(m_Caret); break;
    case SDLK_HOME: m_Caret = 0; break;
    case SDLK_END: m_Caret = m_Text.size(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      SendEvent(kGuiEventEditBoxString);
      return true;
    default:
      return false;
  }
  KeepCaretVisible();
  return true;
}

bool CGuiEditBox::HandleText(const char* utf8) {
  if (utf8 == nullptr) return false;
  std::string typed;
  for (const char* c = utf8; *c != '\0'; ++c) {
    // Bytes of multi-byte characters are 0x80 and up; without the cast a signed char would make
    // them negative and drop them as control characters.
    if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7F) typed += *c;
  }
  if (typed.empty()) return true;
  m_Text.insert(m_Caret, typed);
  m_Caret += typed.size();
  KeepCaretVisible();
  SendEvent(kGuiEventEditBoxChange);
  return true;
}

void CGuiEditBox::OnFocusIn() { SDL_StartTextInput(); }

void CGuiEditBox::OnFocusOut() {
  m_Pressed = false;
  SDL_StopTextInput();
}

void CGuiEditBox::Render(IGuiPainter& painter) {
  KeepCaretVisible();
  const stGuiRect rect = ScreenRect();
  painter.FillRect(rect, GuiStyle::kField);
  const uint32_t border = HasFocus() ? GuiStyle::kBorderFocus : GuiStyle::kBorder;
  for (int i = 0; i < m_BorderWidth; ++i) painter.DrawRect(rect.Inset(i), border);

  const stGuiRect local = TextArea();
  const stGuiRect area{local.m_X + rect.m_X - GetRect().m_X, local.m_Y + rect.m_Y - GetRect().m_Y, local.m_W, local.m_H};
  const stGuiFont& font = FontOf(0);
  const int lineHeight = LineHeightOf(0);
  const int y = area.m_Y + (area.m_H - lineHeight) / 2;
  // DrawText gets everything from the first offset to the end, so the clip is what cuts it at the
  // right edge.
  painter.SetClip(&area);
  if (m_FirstShown < m_Text.size())
    painter.DrawText(font, m_Text.substr(m_FirstShown), area.m_X, y, m_Elements[0].m_TextColour);
  if (HasFocus()) painter.FillRect({area.m_X + WidthBetween(m_FirstShown, m_Caret), y, 2, lineHeight}, m_Elements[0].m_TextColour);
  painter.SetClip(nullptr);
}
