#pragma once
#include <cstdint>

struct SDL_Texture;
class CRenderDevice;

// A picture on the render device: 32-bit ARGB, alpha blended, linear filtering.
// Owned by whoever loaded it; deleting it releases it. A texture outlives its device safely:
// when the device goes, the texture becomes empty (GetNative() null) and draws nothing.
class CTexture {
 public:
  ~CTexture();
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // The real size of the picture in pixels.
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }

  SDL_Texture* GetNative() const { return m_Native; }

 private:
  friend class CRenderDevice;
  CTexture(CRenderDevice* device, SDL_Texture* native, int width, int height);
  void Detach();  // the device is going away

  CRenderDevice* m_Device;
  SDL_Texture* m_Native;
  int m_Width;
  int m_Height;
  CTexture* m_Prev = nullptr;  // the device's list of live textures
  CTexture* m_Next = nullptr;
};
