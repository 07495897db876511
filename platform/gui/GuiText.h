#pragma once
#include <string>
#include <vector>

#include "platform/gui/GuiTypes.h"

struct stGuiTextLine {
  std::string m_Text;
  int m_X = 0;
  int m_Y = 0;
};

// Places text inside a rectangle by the element format flags: line breaks at '\n', with
// kGuiTextWordBreak also at spaces where a line would grow wider than the rectangle (a word
// wider than the rectangle keeps a line of its own); lines aligned left, centred or right,
// the block at the top, centred or at the bottom.
std::vector<stGuiTextLine> LayoutGuiText(IGuiPainter& painter, const stGuiFont& font, const std::string& text,
                                         const stGuiRect& rect, uint32_t format);

// Lays the text out and draws it clipped to the rectangle.
void DrawGuiText(IGuiPainter& painter, const stGuiFont& font, const std::string& text, const stGuiRect& rect,
                 uint32_t format, uint32_t argb);
