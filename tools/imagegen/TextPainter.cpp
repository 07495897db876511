/*
 * Renders text with SDL_ttf and hands its coverage to the canvas, where a paint colours it.
 * StartText must succeed before a painter is created, and painters must be destroyed before
 * StopText shuts the library down. A painter whose font failed to open stays usable but measures
 * zero and draws nothing.
 */
#include "tools/imagegen/TextPainter.h"

#include <SDL2/SDL_ttf.h>

#include <vector>

#include "platform/Log.h"

bool StartText() {
  if (TTF_Init() != 0) {
    LogPrint("Unable to start the font renderer: %s\n", TTF_GetError());
    return false;
  }
  return true;
}

void StopText() { TTF_Quit(); }

CTextPainter::CTextPainter(const std::string& fontPath, int pixelHeight, int outline) {
  m_Font = TTF_OpenFont(fontPath.c_str(), pixelHeight);
  if (!m_Font) {
    LogPrint("Unable to open font %s: %s\n", fontPath.c_str(), TTF_GetError());
    return;
  }
  if (outline > 0) TTF_SetFontOutline(m_Font, outline);
}

CTextPainter::~CTextPainter() {
  if (m_Font) TTF_CloseFont(m_Font);
}

int CTextPainter::TextWidth(const std::string& text) const {
  int w = 0, h = 0;
  if (m_Font) TTF_SizeUTF8(m_Font, text.c_str(), &w, &h);
  return w;
}

int CTextPainter::LineHeight() const { return m_Font ? TTF_FontHeight(m_Font) : 0; }

void CTextPainter::Draw(CCanvas& canvas, const std::string& text, int x, int y, const Paint& paint) const {
  if (!m_Font || text.empty()) return;
  // White is a placeholder, since the glyph colour is dropped and only alpha is kept.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(m_Font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return;
  // Fixes the byte order to R, G, B, A on either endianness, so alpha is byte 3 below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return;
  std::vector<float> mask(static_cast<size_t>(rgba->w) * rgba->h);
  for (int j = 0; j < rgba->h; ++j) {
    // Rows are stepped by pitch, which may exceed width times 4 because of padding.
    auto* row = static_cast<unsigned char*>(rgba->pixels) + static_cast<ptrdiff_t>(j) * rgba->pitch;
    for (int i = 0; i < rgba->w; ++i) mask[static_cast<size_t>(j) * rgba->w + i] = row[i * 4 + 3] / 255.0f;
  }
  canvas.DrawMask(mask, rgba->w, rgba->h, x, y, paint);
  SDL_FreeSurface(rgba);
}

void CTextPainter::DrawCentred(CCanvas& canvas, const std::string& text, int centreX, int y, const Paint& paint) const {
  // Integer halving: a width of 25 starts the text 12 pixels left of centreX.
  Draw(canvas, text, centreX - TextWidth(text) / 2, y, paint);
}
