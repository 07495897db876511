/*
 * Draws sprites, shapes, text and points through one SDL renderer, with two CPU detours for a
 * software renderer: point lists gather in a locked layer texture, and stretched or turned sprites
 * come from a cache of finished pictures. Points may still be waiting in that layer, so whatever
 * draws, changes the clip or reads the picture calls FlushPoints first, which keeps the call order
 * on screen. When a detour cannot serve a draw, it falls back to plain SDL calls. Live textures
 * hang in a linked list, so the destructor can detach them before the renderer goes.
 */
#include "platform/sdl/RenderDevice.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/PointRaster.h"

// Serves both ways of drawing points: vertices and indices feed SDL_RenderGeometry, the remaining
// fields belong to the software layer.
struct stPointScratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // The software path's layer: a streaming texture of the back-buffer size, locked while points
  // go in. Consecutive point lists share it; the next drawing of anything else blends it.
  SDL_Texture* layer = nullptr;
  int layerWidth = 0, layerHeight = 0;
  // True from the lock in DrawPointLayer until FlushPoints unlocks; while it is set the layer must
  // not be copied, resized or destroyed by a draw.
  bool pending = false;
  CPointRaster raster;
};

namespace {
// Coordinates beyond this are not on any screen; they also keep SDL's integer maths in range.
constexpr float MAX_COORD = 1.0e6f;
// Keeps the counts passed to SDL inside an int: 1,048,576 points make 4,194,304 vertices and
// 6,291,456 indices.
constexpr int MAX_POINTS = 1 << 20;
// 32 MiB at four bytes a pixel, so 128 pictures of 256 x 256 fit before the least recently used
// are deleted.
constexpr size_t SPRITE_CACHE_BYTES = 32u << 20;
// A 1024 x 1024 sprite turned by 45 degrees needs a picture about 1452 pixels square, roughly 8
// MiB or a quarter of the budget; larger ones would push out too much else.
constexpr float MAX_CACHED_SIDE = 1024.0f;

// Each cast keeps the low byte after the shift: 0x80FF4000 becomes r 255, g 64, b 0, a 128.
SDL_Color ToSdlColour(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                   static_cast<Uint8>(argb >> 24)};
}

bool Sane(float v) { return std::isfinite(v) && std::fabs(v) <= MAX_COORD; }

SDL_Rect ToSdlRect(const stRect& r) { return SDL_Rect{r.left, r.top, r.Width(), r.Height()}; }
}  // namespace

// Takes over the renderer and, when there is one, the surface; the destructor releases both.
CRenderDevice::CRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
    : m_Renderer(renderer), m_Surface(surface), m_Width(width), m_Height(height),
      m_OpaqueFormat(SDL_PIXELFORMAT_ARGB8888), m_SpriteCache(std::make_unique<CSpriteCache>(SPRITE_CACHE_BYTES)),
      m_Points(std::make_unique<stPointScratch>()) {
  SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  // When the query fails, info is not read and the device counts as hardware, with both CPU paths
  // off.
  m_Software = SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  m_UseSpriteCache = m_Software;
  m_UsePointRaster = m_Software;
  // Clear calls FlushPoints, which reads m_Points, so this relies on the scratch made in the
  // initialiser list.
  Clear();
}

CRenderDevice::~CRenderDevice() {
  // The cached pictures are textures of this renderer, so they are deleted while it still exists.
  m_SpriteCache->Clear();
  if (m_Points->layer != nullptr) SDL_DestroyTexture(m_Points->layer);  // unblended points are dropped
  // The callers own these textures, so they are detached and not deleted. The head moves on before
  // Detach, so the walk does not depend on the links afterwards.
  while (m_Textures != nullptr) {
    CTexture* texture = m_Textures;
    m_Textures = texture->m_Next;
    texture->Detach();
  }
  // The renderer goes before the surface because an offscreen one draws into that memory.
  SDL_DestroyRenderer(m_Renderer);
  if (m_Surface != nullptr) SDL_FreeSurface(m_Surface);
}

std::unique_ptr<CRenderDevice> CRenderDevice::CreateForWindow(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  // The software renderer draws into the window's surface, which SDL would otherwise show
  // through a GL texture: without a GPU that costs 13-15 ms and 80 MB per window, the window
  // system's own image 0.3-0.5 ms. Other renderers never use the surface; the user's
  // environment variable still wins.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  // Without vsync support any renderer will do; the second try asks for no particular feature.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    LogPrint("Unable to create a renderer: %s\n", SDL_GetError());
    return nullptr;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  std::unique_ptr<CRenderDevice> device(new CRenderDevice(renderer, nullptr, w, h));
  // The software renderer draws into the window's own surface: opaque pictures in its format
  // are copied row by row instead of converted pixel by pixel.
  if (device->m_Software && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888)
    device->m_OpaqueFormat = SDL_PIXELFORMAT_RGB888;
  return device;
}

std::unique_ptr<CRenderDevice> CRenderDevice::CreateOffscreen(int width, int height) {
  // The upper limit keeps the byte size within an int: 16384 x 16384 x 4 is 2^30.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    LogPrint("Unable to create a software renderer: %s\n", SDL_GetError());
    // No device owns the surface yet, so it is freed by hand here; after the constructor has run,
    // the destructor does it.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<CRenderDevice>(new CRenderDevice(renderer, surface, width, height));
}

void CRenderDevice::SetBackBufferSize(int width, int height) {
  // Waiting points belong to the old size and are blended first. DrawPointLayer then sees the new
  // size and replaces the layer. Only the stored numbers change here, not SDL's own output or
  // logical size.
  FlushPoints();
  m_Width = width;
  m_Height = height;
}

void CRenderDevice::Link(CTexture* texture) {
  texture->m_Prev = nullptr;
  texture->m_Next = m_Textures;
  if (m_Textures != nullptr) m_Textures->m_Prev = texture;
  m_Textures = texture;
}

// A null m_Prev is taken to mean the head of the list, so the texture must be linked here: for one
// with null links that is not in the list, the head would become null and the others would be
// lost.
void CRenderDevice::Unlink(CTexture* texture) {
  if (texture->m_Prev != nullptr) texture->m_Prev->m_Next = texture->m_Next;
  else m_Textures = texture->m_Next;
  if (texture->m_Next != nullptr) texture->m_Next->m_Prev = texture->m_Prev;
  texture->m_Prev = texture->m_Next = nullptr;
  // Only textures with kept pixels can be the source of cached pictures. The pictures themselves
  // have none, so unlinking one does not call back into the cache while it is deleting.
  if (texture->GetPixels() != nullptr) m_SpriteCache->Forget(texture->GetId());
}

void CRenderDevice::SetPointRasterEnabled(bool enabled) {
  FlushPoints();
  m_UsePointRaster = enabled;
}

// Switching it on matters only for a software device: CreateTexture keeps pixels there alone, and
// DrawCachedSprite refuses a texture without them.
void CRenderDevice::SetSpriteCacheEnabled(bool enabled) {
  m_UseSpriteCache = enabled;
  if (!enabled) m_SpriteCache->Clear();
}

CTexture* CRenderDevice::CreateTexture(const stImage& image, bool keepPixels) {
  // SDL_UpdateTexture reads width x 4 bytes for each row, so a shorter pixel array would be read
  // past its end. The cast makes the product a size_t before it can overflow an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return nullptr;
  }
  // Blending an opaque picture changes nothing; copying it is much cheaper on the CPU.
  bool opaque = std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p >= 0xFF000000u; });
  // The same bytes either way: an opaque ARGB pixel is an RGB888 one with its unused byte set.
  const uint32_t format = opaque ? m_OpaqueFormat : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* native = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (native == nullptr) {
    LogPrint("Unable to create a %dx%d texture: %s\n", image.width, image.height, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(native, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(native, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native, SDL_ScaleModeLinear);
  std::unique_ptr<stImage> pixels;
  // The sprite cache and the textured point raster both sample this copy; without it the draw goes
  // through SDL.
  if (keepPixels && m_Software) pixels = std::make_unique<stImage>(image);
  return new CTexture(this, native, image.width, image.height, opaque, std::move(pixels));
}

// Passes on no pixels, so these textures bypass the sprite cache and the point layer. The surface
// stays the caller's.
CTexture* CRenderDevice::CreateTextureFromSurface(SDL_Surface* surface) {
  if (surface == nullptr) return nullptr;
  SDL_Texture* native = SDL_CreateTextureFromSurface(m_Renderer, surface);
  if (native == nullptr) return nullptr;
  SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native, SDL_ScaleModeLinear);
  return new CTexture(this, native, surface->w, surface->h, false, nullptr);
}

CTexture* CRenderDevice::LoadTexture(const char* fileName, uint32_t colourKey) {
  stImage image;
  if (!LoadImageFile(fileName, image)) return nullptr;
  ApplyColourKey(image, colourKey);
  return CreateTexture(image);
}

CFont* CRenderDevice::CreateFont(const char* face, int height, int weight) {
  if (height == 0 || height < -512 || height > 512) return nullptr;
  std::string file = FontFileForFace(face, weight);
  if (file.empty()) {
    LogPrint("No font file for face %s\n", face != nullptr ? face : "(none)");
    return nullptr;
  }
  // SDL_ttf counts its starts, so a failed open below gives this one back with TTF_Quit.
  if (TTF_Init() != 0) {
    LogPrint("Unable to start the font renderer: %s\n", TTF_GetError());
    return nullptr;
  }
  // A positive height is the line height (ascent plus descent); a negative one the em size.
  int pixels = height < 0 ? -height : height;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
  if (font == nullptr) {
    LogPrint("Unable to open font %s: %s\n", file.c_str(), TTF_GetError());
    TTF_Quit();
    return nullptr;
  }
  if (height > 0) {
    int lineHeight = TTF_FontHeight(font);
    if (lineHeight > 0 && lineHeight != height) {
      // Line height grows about in proportion to the size, so one correction is enough: asked for
      // 20 and measuring 23, it opens at 20 * 20 / 23, rounded to 17. CFont still gets the
      // requested 20.
      int size = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / lineHeight)));
      TTF_SetFontSize(font, size);
    }
  }
  return new CFont(font, pixels);
}

void CRenderDevice::DrawSprite(const CTexture* texture, const stRect* source, float x, float y, float w, float h,
                               float rotation) {
  FlushPoints();
  if (texture == nullptr || texture->GetNative() == nullptr) return;
  if (source != nullptr && source->IsEmpty()) return;
  // Sane also rejects NaN, and its bound keeps the rounding to integers in DrawCachedSprite within
  // range.
  if (!Sane(x) || !Sane(y) || !Sane(w) || !Sane(h) || !std::isfinite(rotation) || w <= 0.0f || h <= 0.0f) return;
  SDL_Rect src;
  if (source != nullptr) src = ToSdlRect(*source);
  // True means the sprite is dealt with, even if nothing was visible; false leaves it to SDL
  // below.
  if (m_UseSpriteCache && DrawCachedSprite(texture, source, x, y, w, h, rotation)) return;
  SDL_FRect dst{x, y, w, h};
  if (rotation == 0.0f) {
    SDL_RenderCopyF(m_Renderer, texture->GetNative(), source != nullptr ? &src : nullptr, &dst);
  } else {
    double degrees = static_cast<double>(rotation) * (180.0 / M_PI);
    SDL_RenderCopyExF(m_Renderer, texture->GetNative(), source != nullptr ? &src : nullptr, &dst, degrees, nullptr,
                      SDL_FLIP_NONE);
  }
}

// Rounds the size to whole pixels, the heading to a step and the centre to half pixels, so that
// nearly equal draws share one picture. The centre moves by at most a quarter pixel on each axis.
bool CRenderDevice::DrawCachedSprite(const CTexture* texture, const stRect* source, float x, float y, float w,
                                     float h, float rotation) {
  const stImage* pixels = texture->GetPixels();
  if (pixels == nullptr || w > MAX_CACHED_SIDE || h > MAX_CACHED_SIDE) return false;
  int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  // Sides below half a pixel round to zero and are left to SDL, which takes fractional sizes.
  if (iw <= 0 || ih <= 0) return false;
  // A null source becomes the full rectangle, so both ways of asking for the whole texture give
  // the same key.
  stRect src = source != nullptr ? *source : stRect{0, 0, texture->GetWidth(), texture->GetHeight()};
  const int step = CSpriteCache::HeadingStep(rotation);
  // An unturned, unstretched sprite is a plain blit already.
  if (step == 0 && src.Width() == iw && src.Height() == ih) {
    SDL_Rect whole = ToSdlRect(src);
    SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(m_Renderer, texture->GetNative(), &whole, &dst);
    return true;
  }
  // The centre, to the nearest half pixel.
  long cx2 = std::lround((x + w * 0.5f) * 2.0f), cy2 = std::lround((y + h * 0.5f) * 2.0f);
  // With x 10 and w 5 the centre is 12.5, so cx2 is 25 and halfX 1. The unturned picture is 6 wide
  // with its centre drawn at 3.5; its left edge lands at 12 - 3 = 9, and 9 + 3.5 is 12.5 again.
  // Negative centres work too: -5 gives halfX 1 and (-5 - 1) / 2 = -3.
  int halfX = static_cast<int>(cx2 & 1), halfY = static_cast<int>(cy2 & 1);
  CSpriteCache::stKey key{texture->GetId(), src.left, src.top, src.right, src.bottom, iw, ih, step, halfX, halfY};
  // The cache owns the picture and a later Get may delete it to make room, so it is drawn at once
  // and not stored.
  CTexture* picture = m_SpriteCache->Get(*this, key, *pixels);
  if (picture == nullptr) return true;  // nothing to draw (the source lies outside the texture)
  // Picture sides are even, so halving them loses nothing.
  SDL_Rect dst{static_cast<int>((cx2 - halfX) / 2) - picture->GetWidth() / 2,
               static_cast<int>((cy2 - halfY) / 2) - picture->GetHeight() / 2, picture->GetWidth(),
               picture->GetHeight()};
  SDL_RenderCopy(m_Renderer, picture->GetNative(), nullptr, &dst);
  return true;
}

void CRenderDevice::SetDrawColour(uint32_t colour) {
  SDL_Color c = ToSdlColour(colour);
  SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, c.a);
}

void CRenderDevice::FillRect(const stRect& rect, uint32_t colour) {
  FlushPoints();
  if (rect.IsEmpty()) return;
  SetDrawColour(colour);
  SDL_Rect r = ToSdlRect(rect);
  SDL_RenderFillRect(m_Renderer, &r);
}

void CRenderDevice::DrawRectOutline(const stRect& rect, uint32_t colour) {
  FlushPoints();
  if (rect.IsEmpty()) return;
  SetDrawColour(colour);
  SDL_Rect r = ToSdlRect(rect);
  SDL_RenderDrawRect(m_Renderer, &r);
}

void CRenderDevice::DrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
  FlushPoints();
  SetDrawColour(colour);
  SDL_RenderDrawLine(m_Renderer, x0, y0, x1, y1);
}

void CRenderDevice::DrawPoints(const CTexture* texture, const stPointVertex* points, int count, float pointSize) {
  if (points == nullptr || count <= 0 || !std::isfinite(pointSize) || pointSize <= 0.0f) return;
  // Points beyond the limit are dropped.
  count = std::min(count, MAX_POINTS);
  const float size = std::min(pointSize, 256.0f);
  SDL_Texture* native = texture != nullptr ? texture->GetNative() : nullptr;
  // Point sprites are a few pixels wide: unfiltered sampling looks the same and costs far less.
  if (native != nullptr) SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);
  // A textured list needs kept pixels, an untextured one does not. If the layer cannot be made or
  // locked, the quads below draw the points instead.
  if (m_UsePointRaster && (native == nullptr || texture->GetPixels() != nullptr) &&
      DrawPointLayer(native != nullptr ? texture : nullptr, points, count, size)) {
    return;
  }
  FlushPoints();
  const float half = size * 0.5f;
  std::vector<SDL_Vertex>& v = m_Points->vertices;
  std::vector<int>& idx = m_Points->indices;
  // Clearing keeps the capacity, so later calls seldom allocate.
  v.clear();
  idx.clear();
  v.reserve(static_cast<size_t>(count) * 4);
  idx.reserve(static_cast<size_t>(count) * 6);
  for (int i = 0; i < count; ++i) {
    const stPointVertex& p = points[i];
    if (!Sane(p.x) || !Sane(p.y)) continue;
    SDL_Color c = ToSdlColour(p.colour);
    // Taken from the vertex count and not from i, since skipped points leave no vertices behind.
    int base = static_cast<int>(v.size());
    v.push_back(SDL_Vertex{SDL_FPoint{p.x - half, p.y - half}, c, SDL_FPoint{0.0f, 0.0f}});
    v.push_back(SDL_Vertex{SDL_FPoint{p.x + half, p.y - half}, c, SDL_FPoint{1.0f, 0.0f}});
    v.push_back(SDL_Vertex{SDL_FPoint{p.x + half, p.y + half}, c, SDL_FPoint{1.0f, 1.0f}});
    v.push_back(SDL_Vertex{SDL_FPoint{p.x - half, p.y + half}, c, SDL_FPoint{0.0f, 1.0f}});
    // Two triangles share the diagonal from top left to bottom right, so four vertices do for six
    // corners.
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    idx.insert(idx.end(), quad, quad + 6);
  }
  if (v.empty()) return;
  SDL_RenderGeometry(m_Renderer, native, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// The first list locks the layer and later ones add to it until FlushPoints. False means that no
// points were taken and nothing is pending.
bool CRenderDevice::DrawPointLayer(const CTexture* texture, const stPointVertex* points, int count, float size) {
  stPointScratch& s = *m_Points;
  if (!s.pending) {
    // Reached only with nothing pending, so a layer that still holds points is not destroyed.
    // After a failed creation the null pointer makes the next call try again.
    if (s.layer == nullptr || s.layerWidth != m_Width || s.layerHeight != m_Height) {
      if (s.layer != nullptr) SDL_DestroyTexture(s.layer);
      s.layer =
          SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_Width, m_Height);
      if (s.layer == nullptr) return false;
      SDL_SetTextureBlendMode(s.layer, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(s.layer, SDL_ScaleModeNearest);
      s.layerWidth = m_Width;
      s.layerHeight = m_Height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.layer, nullptr, &pixels, &pitch) != 0) return false;
    // SDL gives the pitch in bytes; a pixel has four, so 3200 bytes are 800 pixels.
    s.raster.Begin(static_cast<uint32_t*>(pixels), pitch / 4, m_Width, m_Height);
    s.pending = true;
  }
  // Untextured points take the renderer's blending; a texture its own (none when opaque).
  const bool blend = texture == nullptr || !texture->IsOpaque();
  s.raster.Draw(texture != nullptr ? texture->GetPixels() : nullptr, blend, points, count, size);
  return true;
}

void CRenderDevice::FlushPoints() {
  stPointScratch& s = *m_Points;
  if (!s.pending) return;
  s.pending = false;
  // SDL must have the pixels back before the layer can be copied.
  SDL_UnlockTexture(s.layer);
  // Only the bands the raster reports are blended, so points outside them would not show. The
  // layer is as large as the back buffer, so source and destination are the same rectangle.
  for (const stRect& band : s.raster.GetBands()) {
    SDL_Rect r = ToSdlRect(band);
    SDL_RenderCopy(m_Renderer, s.layer, &r, &r);
  }
}

void CRenderDevice::DrawText(CFont* font, const char* text, int x, int y, uint32_t colour) {
  FlushPoints();
  if (font == nullptr) return;
  CTexture* texture = font->GetText(this, text, 0);
  if (texture == nullptr) return;
  SDL_Color c = ToSdlColour(colour);
  // Modulation stays with a texture between draws, so colour and alpha are set before each copy.
  SDL_SetTextureColorMod(texture->GetNative(), c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture->GetNative(), c.a);
  SDL_Rect dst{x, y, texture->GetWidth(), texture->GetHeight()};
  SDL_RenderCopy(m_Renderer, texture->GetNative(), nullptr, &dst);
}

void CRenderDevice::DrawTextInRect(CFont* font, const char* text, const stRect& rect, uint32_t format,
                                   uint32_t colour) {
  FlushPoints();
  if (font == nullptr || rect.IsEmpty()) return;
  int wrap = (format & TEXT_WORD_BREAK) != 0 ? rect.Width() : 0;
  CTexture* texture = font->GetText(this, text, wrap);
  if (texture == nullptr) return;
  int x = rect.left, y = rect.top;
  // Text wider than the rectangle hangs over both sides equally: 140 in a rectangle 100 wide
  // starts 20 to the left of it, and the clip cuts both ends.
  if ((format & TEXT_CENTRE) != 0) x = rect.left + (rect.Width() - texture->GetWidth()) / 2;
  if ((format & TEXT_VCENTRE) != 0) y = rect.top + (rect.Height() - texture->GetHeight()) / 2;

  SDL_Rect previous;
  bool clipped = SDL_RenderIsClipEnabled(m_Renderer) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(m_Renderer, &previous);
  SDL_Rect box = ToSdlRect(rect);
  SDL_Rect clip = box;
  // The text clip is narrowed to the caller's, so text cannot show outside that one. With no
  // overlap the method leaves before the clip is changed, so nothing needs restoring.
  if (clipped && !SDL_IntersectRect(&previous, &box, &clip)) return;
  SDL_RenderSetClipRect(m_Renderer, &clip);

  SDL_Color c = ToSdlColour(colour);
  SDL_SetTextureColorMod(texture->GetNative(), c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture->GetNative(), c.a);
  SDL_Rect dst{x, y, texture->GetWidth(), texture->GetHeight()};
  SDL_RenderCopy(m_Renderer, texture->GetNative(), nullptr, &dst);

  SDL_RenderSetClipRect(m_Renderer, clipped ? &previous : nullptr);
}

void CRenderDevice::SetClipRect(const stRect* rect) {
  // Waiting points were drawn under the old clip, so they are blended before it changes.
  FlushPoints();
  if (rect == nullptr) {
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    return;
  }
  SDL_Rect r = ToSdlRect(*rect);
  // A negative size becomes an empty clip, which hides everything, rather than reaching SDL.
  if (r.w < 0) r.w = 0;
  if (r.h < 0) r.h = 0;
  SDL_RenderSetClipRect(m_Renderer, &r);
}

void CRenderDevice::Clear(uint32_t colour) {
  // Points left waiting would otherwise be blended over the cleared picture later.
  FlushPoints();
  SDL_Rect clip;
  bool clipped = SDL_RenderIsClipEnabled(m_Renderer) == SDL_TRUE;
  if (clipped) {
    SDL_RenderGetClipRect(m_Renderer, &clip);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
  }
  // Alpha is forced to full, so the back buffer stays opaque: 0x00102030 clears to 0xFF102030.
  SetDrawColour(colour | 0xFF000000u);
  SDL_RenderClear(m_Renderer);
  if (clipped) SDL_RenderSetClipRect(m_Renderer, &clip);
}

void CRenderDevice::Flush() {
  FlushPoints();
  SDL_RenderFlush(m_Renderer);
}

// A second request before Present replaces the first, and an empty name cancels it.
void CRenderDevice::RequestScreenshot(const std::string& fileName) { m_ScreenshotFile = fileName; }

void CRenderDevice::Present() {
  FlushPoints();
  // The read comes before SDL_RenderPresent because SDL does not define the back buffer's contents
  // afterwards.
  if (!m_ScreenshotFile.empty()) {
    stImage shot;
    // At the back buffer's size, whatever the display scaled it to.
    if (ReadPixels(shot)) {
      if (shot.width != m_Width || shot.height != m_Height) shot = ResizeImage(shot, m_Width, m_Height);
      SaveImageJpeg(m_ScreenshotFile.c_str(), shot);
    }
    // Forgotten even when the read fails, so a request is tried once and not again every frame.
    m_ScreenshotFile.clear();
  }
  SDL_RenderPresent(m_Renderer);
  Clear();
}

// On failure out is left empty, with no partial picture.
bool CRenderDevice::ReadPixels(stImage& out) {
  FlushPoints();
  out = stImage();
  // The viewport in output pixels. With a logical size SDL scales the picture and centres it;
  // its logical offset is rounded, so the offset is worked out from the centring instead.
  SDL_Rect viewport;
  SDL_RenderGetViewport(m_Renderer, &viewport);
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(m_Renderer, &sx, &sy);
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(m_Renderer, &outW, &outH) != 0) return false;
  // The viewport is in logical units, so the scale turns it into output pixels: 800 x 600 on a
  // 1920 x 1080 output has scale 1.8 and gives 1440 x 1080, centred at x 240. The minimum catches
  // rounding past the output's edge.
  int w = std::min(outW, static_cast<int>(std::lround(viewport.w * sx)));
  int h = std::min(outH, static_cast<int>(std::lround(viewport.h * sy)));
  SDL_Rect area{(outW - w) / 2, (outH - h) / 2, w, h};
  SDL_Rect whole{0, 0, outW, outH};
  if (!SDL_IntersectRect(&area, &whole, &area)) return false;
  out.width = area.w;
  out.height = area.h;
  out.pixels.assign(static_cast<size_t>(area.w) * area.h, 0);
  if (SDL_RenderReadPixels(m_Renderer, &area, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), area.w * 4) != 0) {
    out = stImage();
    return false;
  }
  return true;
}
