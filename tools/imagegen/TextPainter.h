#pragma once
#include <string>

#include "tools/imagegen/Canvas.h"

struct _TTF_Font;

// Draws text from a TrueType font into a canvas, as a coverage mask filled with a paint.
class CTextPainter {
 public:
  CTextPainter(const std::string& fontPath, int pixelHeight, int outline = 0);
  ~CTextPainter();
  CTextPainter(const CTextPainter&) = delete;
  CTextPainter& operator=(const CTextPainter&) = delete;

  bool IsOpen() const { return m_Font != nullptr; }
  int TextWidth(const std::string& text) const;
  int LineHeight() const;
  // (x, y) is the top-left corner of the text box in pixels; the paint gets pixel coordinates.
  void Draw(CCanvas& canvas, const std::string& text, int x, int y, const Paint& paint) const;
  void DrawCentred(CCanvas& canvas, const std::string& text, int centreX, int y, const Paint& paint) const;

 private:
  _TTF_Font* m_Font = nullptr;
};

bool StartText();
void StopText();
