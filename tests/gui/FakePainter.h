#pragma once
#include <string>
#include <vector>

#include "platform/gui/GuiTypes.h"

// Records what the GUI draws. Text metrics are fixed: every byte 8 pixels wide, a line as high
// as the font. Text placed in a rectangle is recorded with that rectangle and its format.
class CFakePainter : public IGuiPainter {
 public:
  struct stCall {
    enum EKind { Fill, Outline, Text } m_Kind;
    stGuiRect m_Rect;
    std::string m_Text;
    uint32_t m_Colour;
    int m_FontHeight;
    uint32_t m_Format = 0;
  };

  void FillRect(const stGuiRect& rect, uint32_t argb) override { m_Calls.push_back({stCall::Fill, rect, "", argb, 0}); }
  void DrawRect(const stGuiRect& rect, uint32_t argb) override {
    m_Calls.push_back({stCall::Outline, rect, "", argb, 0});
  }
  void SetClip(const stGuiRect*) override {}
  void DrawText(const stGuiFont& font, const std::string& text, int x, int y, uint32_t argb) override {
    m_Calls.push_back({stCall::Text, {x, y, TextWidth(font, text), font.m_Height}, text, argb, font.m_Height});
  }
  void DrawTextInRect(const stGuiFont& font, const std::string& text, const stGuiRect& rect, uint32_t format,
                      uint32_t argb) override {
    m_Calls.push_back({stCall::Text, rect, text, argb, font.m_Height, format});
  }
  int TextWidth(const stGuiFont&, const std::string& text) override { return 8 * static_cast<int>(text.size()); }
  int LineHeight(const stGuiFont& font) override { return font.m_Height; }

  // Index of the first text call with this text; -1 when none.
  int FindText(const std::string& text) const {
    for (size_t i = 0; i < m_Calls.size(); ++i) {
      if (m_Calls[i].m_Kind == stCall::Text && m_Calls[i].m_Text == text) return static_cast<int>(i);
    }
    return -1;
  }

  std::vector<stCall> m_Calls;
};
