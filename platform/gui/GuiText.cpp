/*
 * Turns text into placed lines in two passes: the first breaks it into lines, the second gives
 * each line its x from its own width and its y from the height of the whole block. The block
 * height needs the final line count, so wrapping has to be finished before anything is placed.
 * DrawGuiText draws the result of LayoutGuiText under a clip, which it removes at the end.
 */
#include "platform/gui/GuiText.h"

namespace {

void WrapParagraph(IGuiPainter& painter, const stGuiFont& font, const std::string& paragraph, int width,
                   std::vector<std::string>& lines) {
  std::string line;
  size_t at = 0;
  while (at <= paragraph.size()) {
    size_t space = paragraph.find(' ', at);
    if (space == std::string::npos) space = paragraph.size();
    const std::string word = paragraph.substr(at, space - at);
    const std::string joined = line.empty() ? word : line + " " + word;
    // The first word of a line goes in unmeasured; otherwise a word wider than the rectangle would
    // put an empty line before it.
    if (!line.empty() && painter.TextWidth(font, joined) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    at = space + 1;
  }
  // Runs for an empty paragraph too, so a blank line keeps its height.
  lines.push_back(line);
}

}  // namespace

std::vector<stGuiTextLine> LayoutGuiText(IGuiPainter& painter, const stGuiFont& font, const std::string& text,
                                         const stGuiRect& rect, uint32_t format) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (true) {
    const size_t end = text.find('\n', at);
    const std::string paragraph = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (format & kGuiTextWordBreak) WrapParagraph(painter, font, paragraph, rect.m_W, lines);
    else lines.push_back(paragraph);
    if (end == std::string::npos) break;
    at = end + 1;
  }

  const int lineHeight = painter.LineHeight(font);
  const int blockHeight = lineHeight * static_cast<int>(lines.size());
  int y = rect.m_Y;
  // Three lines of 20 in a height of 100 from y = 10 start at 30. A block taller than the
  // rectangle can start above it.
  if (format & kGuiTextVCenter) y = rect.m_Y + (rect.m_H - blockHeight) / 2;
  else if (format & kGuiTextBottom) y = rect.m_Y + rect.m_H - blockHeight;

  std::vector<stGuiTextLine> placed;
  placed.reserve(lines.size());
  for (std::string& line : lines) {
    int x = rect.m_X;
    if (format & (kGuiTextCenter | kGuiTextRight)) {
      const int width = painter.TextWidth(font, line);
      x = (format & kGuiTextCenter) ? rect.m_X + (rect.m_W - width) / 2 : rect.m_X + rect.m_W - width;
    }
    placed.push_back({std::move(line), x, y});
    y += lineHeight;
  }
  return placed;
}

void DrawGuiText(IGuiPainter& painter, const stGuiFont& font, const std::string& text, const stGuiRect& rect,
                 uint32_t format, uint32_t argb) {
  if (text.empty() || rect.m_W <= 0 || rect.m_H <= 0) return;
  painter.SetClip(&rect);
  for (const stGuiTextLine& line : LayoutGuiText(painter, font, text, rect, format)) {
    if (!line.m_Text.empty()) painter.DrawText(font, line.m_Text, line.m_X, line.m_Y, argb);
  }
  painter.SetClip(nullptr);
}
