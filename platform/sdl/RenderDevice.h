#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/Font.h"
#include "platform/sdl/Geometry.h"
#include "platform/sdl/Image.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/Texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

// The one renderer of a window (or of a memory surface for tests and tools). Everything is drawn
// in call order, alpha blended, into the back buffer of W x H pixels, which Present shows.
// Colours are 32-bit ARGB (0xAARRGGBB).
class CRenderDevice {
 public:
  // The window's renderer; null (and a diagnostic) when SDL cannot make one.
  static std::unique_ptr<CRenderDevice> CreateForWindow(SDL_Window* window);
  // A software renderer drawing into a W x H memory surface: no window, no display needed.
  static std::unique_ptr<CRenderDevice> CreateOffscreen(int width, int height);
  ~CRenderDevice();
  CRenderDevice(const CRenderDevice&) = delete;
  CRenderDevice& operator=(const CRenderDevice&) = delete;

  // Back-buffer size in pixels (the logical size in full screen).
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  void SetBackBufferSize(int width, int height);  // the display, on a mode change

  // Textures (the caller owns the result; null on failure).
  // The file may be a PNG (or another format SDL2_image reads) or an uncompressed 32-bit DDS.
  // Pixels equal to colourKey become fully transparent; 0 means no key.
  CTexture* LoadTexture(const char* fileName, uint32_t colourKey);
  // keepPixels: keep a copy for transforming sprites here (only where the device does that).
  CTexture* CreateTexture(const stImage& image, bool keepPixels = true);
  CTexture* CreateTextureFromSurface(SDL_Surface* surface);

  // Fonts by face name, pixel height and weight (700 and above: bold). Caller owns; null on failure.
  CFont* CreateFont(const char* face, int height, int weight);

  // Draws the source part of the texture (all of it when source is null) stretched to w x h with
  // its top-left at (x, y), rotated by rotation radians (clockwise on screen) about the centre
  // of that rectangle. A null texture or an empty source or destination draws nothing.
  void DrawSprite(const CTexture* texture, const stRect* source, float x, float y, float w, float h,
                  float rotation);

  // Plain shapes for the GUI.
  void FillRect(const stRect& rect, uint32_t colour);
  void DrawRectOutline(const stRect& rect, uint32_t colour);  // one pixel inside the rectangle
  void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);

  // One textured square of pointSize x pointSize per point, centred on it, coloured by the
  // point's colour (modulating the texture; untextured when texture is null). One draw call.
  // A texture drawn as points is sampled unfiltered from then on. The software renderer would
  // rasterise two triangles per point; there the points go into a layer on the CPU instead
  // (CPointRaster), blended over the picture once, before whatever is drawn next.
  void DrawPoints(const CTexture* texture, const stPointVertex* points, int count, float pointSize);

  // Text, drawn as it stands (never a format). DrawText puts the top-left of the first line at
  // (x, y) and does not clip; lines break at '\n'.
  void DrawText(CFont* font, const char* text, int x, int y, uint32_t colour);
  // Text placed in a rectangle by format flags (TEXT_* in Geometry.h), clipped to it.
  void DrawTextInRect(CFont* font, const char* text, const stRect& rect, uint32_t format, uint32_t colour);

  // Clipping of everything drawn afterwards; null: none.
  void SetClipRect(const stRect* rect);

  // Frame: Clear fills the back buffer; Present shows it and clears it to black at once, so the
  // next frame starts on black. A requested screenshot is read back just before the present.
  void Clear(uint32_t colour = 0xFF000000);
  void Flush();  // hands what was drawn so far to the renderer (order is kept regardless)
  void Present();
  void RequestScreenshot(const std::string& fileName);  // JPEG; a failure writes no file
  bool HasPendingScreenshot() const { return !m_ScreenshotFile.empty(); }

  // The picture as it is now, in output pixels: W x H in a window of that size; in full screen
  // the scaled picture as the display shows it (what a screenshot holds).
  bool ReadPixels(stImage& out);

  SDL_Renderer* GetNative() const { return m_Renderer; }

  // The software renderer turns every sprite on every draw; there stretched and rotated sprites
  // are transformed once and kept (the cache is on for it, off for hardware renderers).
  bool IsSoftware() const { return m_Software; }
  void SetSpriteCacheEnabled(bool enabled);
  bool IsSpriteCacheEnabled() const { return m_UseSpriteCache; }
  const CSpriteCache& GetSpriteCache() const { return *m_SpriteCache; }
  void SetPointRasterEnabled(bool enabled);
  bool IsPointRasterEnabled() const { return m_UsePointRaster; }

 private:
  friend class CTexture;
  CRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
  void Link(CTexture* texture);
  void Unlink(CTexture* texture);
  void SetDrawColour(uint32_t colour);
  bool DrawPointLayer(const CTexture* texture, const stPointVertex* points, int count, float size);
  void FlushPoints();  // blends the points waiting in the layer; every other drawing comes after it
  bool DrawCachedSprite(const CTexture* texture, const stRect* source, float x, float y, float w, float h,
                        float rotation);

  SDL_Renderer* m_Renderer;
  SDL_Surface* m_Surface;  // memory target of an offscreen device, else null
  int m_Width;
  int m_Height;
  CTexture* m_Textures = nullptr;  // live textures, detached when the device goes
  std::string m_ScreenshotFile;
  bool m_Software = false;
  uint32_t m_OpaqueFormat;  // pixel format of opaque textures: the target's where it can be
  bool m_UseSpriteCache = false;
  bool m_UsePointRaster = false;
  std::unique_ptr<CSpriteCache> m_SpriteCache;
  std::unique_ptr<struct stPointScratch> m_Points;  // DrawPoints' buffers, kept between frames
};
