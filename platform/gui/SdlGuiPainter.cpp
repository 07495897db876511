/*
 * Forwards painter calls to the render device, converting rectangles and looking up a device font
 * by face, height and weight. Without a font, text is not drawn and measures 0 wide, while
 * LineHeight falls back to the requested height, so rows still get their spacing.
 */
#include "platform/gui/SdlGuiPainter.h"

#include "platform/sdl/RenderDevice.h"

namespace {
// stGuiRect holds a size, while the device's rectangle takes far edges: x = 10 with width 30 ends
// at 40.
stRect ToRect(const stGuiRect& rect) { return {rect.m_X, rect.m_Y, rect.m_X + rect.m_W, rect.m_Y + rect.m_H}; }
}  // namespace

CSdlGuiPainter::CSdlGuiPainter(CRenderDevice* device) : m_pDevice(device) {}

// Defined here because destroying the unique_ptr<CFont> entries needs the full CFont type, which
// the header only declares.
CSdlGuiPainter::~CSdlGuiPainter() = default;

CFont* CSdlGuiPainter::Font(const stGuiFont& font) {
  auto key = std::make_tuple(font.m_Face, font.m_Height, font.m_Weight);
  auto found = m_Fonts.find(key);
  if (found == m_Fonts.end()) {
    CFont* created = font.m_Height > 0 ? m_pDevice->CreateFont(font.m_Face.c_str(), font.m_Height, font.m_Weight) : nullptr;
    // A null result is stored as well, so a face that failed is not tried again on every draw.
    found = m_Fonts.emplace(std::move(key), std::unique_ptr<CFont>(created)).first;
  }
  return found->second.get();
}

void CSdlGuiPainter::FillRect(const stGuiRect& rect, uint32_t argb) { m_pDevice->FillRect(ToRect(rect), argb); }

void CSdlGuiPainter::DrawRect(const stGuiRect& rect, uint32_t argb) { m_pDevice->DrawRectOutline(ToRect(rect), argb); }

void CSdlGuiPainter::SetClip(const stGuiRect* rect) {
  if (rect == nullptr) {
    m_pDevice->SetClipRect(nullptr);
    return;
  }
  const stRect clip = ToRect(*rect);
  m_pDevice->SetClipRect(&clip);
}

void CSdlGuiPainter::DrawText(const stGuiFont& font, const std::string& text, int x, int y, uint32_t argb) {
  if (CFont* f = Font(font)) m_pDevice->DrawText(f, text.c_str(), x, y, argb);
}

void CSdlGuiPainter::DrawTextInRect(const stGuiFont& font, const std::string& text, const stGuiRect& rect,
                                    uint32_t format, uint32_t argb) {
  if (CFont* f = Font(font)) m_pDevice->DrawTextInRect(f, text.c_str(), ToRect(rect), format, argb);
}

int CSdlGuiPainter::TextWidth(const stGuiFont& font, const std::string& text) {
  CFont* f = Font(font);
  if (f == nullptr || text.empty()) return 0;
  int width = 0, height = 0;
  f->MeasureText(text.c_str(), &width, &height);
  return width;
}

int CSdlGuiPainter::LineHeight(const stGuiFont& font) {
  CFont* f = Font(font);
  return f != nullptr ? f->GetLineSkip() : font.m_Height;
}
