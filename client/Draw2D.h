#pragma once
#include <cstdint>
#include <memory>

#include "platform/sdl/Display.h"
#include "platform/sdl/RenderDevice.h"

// Draws textured, scaled and rotated rectangles and text on a render device and ends each frame.
// Short-lived: the view makes a new one whenever the device is created or reset.
class CDraw2D {
 public:
  CDraw2D();
  ~CDraw2D();
  CDraw2D(const CDraw2D&) = delete;
  CDraw2D& operator=(const CDraw2D&) = delete;

  // Uses the device (not owned) and makes the text font; on a failure the object stays
  // uninitialised and every call below does nothing or returns null.
  void Init(CRenderDevice* device);
  // Makes a device of its own for the window (owned, released with the object).
  void InitWindow(WindowHandle window, bool windowed, int width, int height);
  void Release();
  bool IsInitialised() const { return m_Initialised != 0; }
  CRenderDevice* GetDevice() const { return m_Device; }

  // Textures, owned by the caller; null on failure or when not initialised.
  CTexture* LoadTextureKeyed(const char* fileName, uint32_t colourKey);
  CTexture* LoadTexture(const char* fileName);  // no colour key
  // A 32 x 32 picture (the file's top-left corner, unscaled) for a cursor; caller owns.
  stImage* LoadSurface(const char* fileName, uint32_t colourKey);

  // World position of the screen's top-left corner.
  void SetCamera(int x, int y);
  int GetCameraX() const { return m_CameraX; }
  int GetCameraY() const { return m_CameraY; }
  // The window's cursor from a picture, moved to (0, 0) and shown.
  void SetCursor(const stImage* surface, int hotSpotX, int hotSpotY);

  // The (source part of the) texture stretched to w x h, rotated about its own centre, its
  // unrotated top-left at (x, y) on the screen (screenSpace) or in the world (minus the camera).
  void DrawSprite(const CTexture* texture, int x, int y, int w, int h, float rotation, bool screenSpace,
                  const stRect* source);
  // Text at a screen position (the camera does not apply).
  void DrawText(const char* text, int x, int y, uint32_t colour);
  void DrawText(const wchar_t* text, int x, int y, uint32_t colour);
  void Flush();
  // Presents the frame and starts the next one on black.
  void EndFrame();

 private:
  uint8_t m_Initialised = 0;
  uint8_t m_OwnsDevice = 0;
  std::unique_ptr<CRenderDevice> m_OwnDevice;
  CRenderDevice* m_Device = nullptr;
  std::unique_ptr<CFont> m_Font;
  int m_CameraX = 0;
  int m_CameraY = 0;
};

// The view's drawing object (re-created by its device callbacks; null without a device).
extern CDraw2D* g_pDraw2D;
