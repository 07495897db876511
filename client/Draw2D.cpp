/*
 * Draws sprites and text through a render device that is either lent by the caller or made here
 * for a window. The initialised flag is set only once the font exists, and the loading and drawing
 * calls test it first, so an object whose start failed does nothing. The camera shifts world
 * sprites alone; text and screen sprites keep their coordinates.
 */
#include "client/Draw2D.h"

#include <algorithm>

CDraw2D* g_pDraw2D = nullptr;

namespace {
constexpr const char* TEXT_FACE = "Microsoft Sans Serif";
constexpr int TEXT_HEIGHT = 18;
constexpr int TEXT_WEIGHT = 700;
constexpr int SURFACE_SIDE = 32;
}  // namespace

CDraw2D::CDraw2D() = default;

CDraw2D::~CDraw2D() { Release(); }

void CDraw2D::Init(CRenderDevice* device) {
  if (device == nullptr) return;
  // Kept even if the font then fails, so GetDevice can return a device while IsInitialised is
  // false.
  m_Device = device;
  m_Font.reset(device->CreateFont(TEXT_FACE, TEXT_HEIGHT, TEXT_WEIGHT));
  if (m_Font == nullptr) return;
  m_Initialised = 1;
  m_Device->Clear();
}

void CDraw2D::InitWindow(WindowHandle window, bool windowed, int width, int height) {
  std::unique_ptr<CRenderDevice> device = CRenderDevice::CreateForWindow(window);
  // A failure here leaves the members as they were, and the local owner deletes the new device on
  // return.
  if (device == nullptr || !ApplyWindowMode(window, device.get(), windowed, width, height)) return;
  m_OwnDevice = std::move(device);
  m_OwnsDevice = 1;
  Init(m_OwnDevice.get());
}

// The font goes before an owned device, and m_Device is cleared first so that it never points at a
// destroyed one. A lent device is only forgotten.
void CDraw2D::Release() {
  m_Font.reset();
  m_Device = nullptr;
  m_OwnDevice.reset();
  m_OwnsDevice = 0;
  m_Initialised = 0;
}

CTexture* CDraw2D::LoadTextureKeyed(const char* fileName, uint32_t colourKey) {
  if (!m_Initialised) return nullptr;
  return m_Device->LoadTexture(fileName, colourKey);
}

CTexture* CDraw2D::LoadTexture(const char* fileName) { return LoadTextureKeyed(fileName, 0); }

stImage* CDraw2D::LoadSurface(const char* fileName, uint32_t colourKey) {
  if (!m_Initialised) return nullptr;
  stImage file;
  if (!LoadImageFile(fileName, file)) return nullptr;
  ApplyColourKey(file, colourKey);
  auto* surface = new stImage;
  surface->width = surface->height = SURFACE_SIDE;
  surface->pixels.assign(SURFACE_SIDE * SURFACE_SIDE, 0);
  // The smaller side bounds each loop, so a 16 x 16 file fills rows and columns 0 to 15 and the
  // rest stays 0. Its pixel (3, 2) is read at 2 * 16 + 3 = 35 and written at 2 * 32 + 3 = 67.
  for (int y = 0; y < std::min(SURFACE_SIDE, file.height); ++y) {
    for (int x = 0; x < std::min(SURFACE_SIDE, file.width); ++x) {
      surface->pixels[y * SURFACE_SIDE + x] = file.pixels[static_cast<size_t>(y) * file.width + x];
    }
  }
  return surface;
}

void CDraw2D::SetCamera(int x, int y) {
  m_CameraX = x;
  m_CameraY = y;
}

void CDraw2D::SetCursor(const stImage* surface, int hotSpotX, int hotSpotY) {
  if (!m_Initialised || surface == nullptr) return;
  GetDisplay().SetCursorImage(*surface, hotSpotX, hotSpotY);
}

void CDraw2D::DrawSprite(const CTexture* texture, int x, int y, int w, int h, float rotation, bool screenSpace,
                         const stRect* source) {
  if (!m_Initialised) return;
  // With the camera at (100, 50), a world sprite at (120, 80) is drawn at (20, 30).
  float offsetX = screenSpace ? 0.0f : -static_cast<float>(m_CameraX);
  float offsetY = screenSpace ? 0.0f : -static_cast<float>(m_CameraY);
  m_Device->DrawSprite(texture, source, static_cast<float>(x) + offsetX, static_cast<float>(y) + offsetY,
                       static_cast<float>(w), static_cast<float>(h), rotation);
}

void CDraw2D::DrawText(const char* text, int x, int y, uint32_t colour) {
  if (!m_Initialised) return;
  m_Device->DrawText(m_Font.get(), text, x, y, colour);
}

void CDraw2D::DrawText(const wchar_t* text, int x, int y, uint32_t colour) {
  if (!m_Initialised) return;
  std::string utf8 = WideTextToUtf8(text);
  m_Device->DrawText(m_Font.get(), utf8.c_str(), x, y, colour);
}

void CDraw2D::Flush() {
  if (m_Initialised) m_Device->Flush();
}

void CDraw2D::EndFrame() {
  if (m_Initialised) m_Device->Present();
}
