#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/gui/GuiTypes.h"

class CFont;
class CRenderDevice;

// Draws the GUI on the render device; keeps one font per face, height and weight.
class CSdlGuiPainter : public IGuiPainter {
 public:
  explicit CSdlGuiPainter(CRenderDevice* device);
  ~CSdlGuiPainter() override;

  void FillRect(const stGuiRect& rect, uint32_t argb) override;
  void DrawRect(const stGuiRect& rect, uint32_t argb) override;
  void SetClip(const stGuiRect* rect) override;
  void DrawText(const stGuiFont& font, const std::string& text, int x, int y, uint32_t argb) override;
  void DrawTextInRect(const stGuiFont& font, const std::string& text, const stGuiRect& rect, uint32_t format,
                      uint32_t argb) override;
  int TextWidth(const stGuiFont& font, const std::string& text) override;
  int LineHeight(const stGuiFont& font) override;

 private:
  // Null when the face cannot be opened (tried once).
  CFont* Font(const stGuiFont& font);

  CRenderDevice* m_pDevice;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<CFont>> m_Fonts;
};
