#pragma once
#include <cstdint>
#include <memory>

#include "platform/sdl/Image.h"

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
  uint64_t GetId() const { return m_Id; }  // unique for the process's life
  bool IsOpaque() const { return m_Opaque; }
  // A copy of the pixels, kept by devices that transform sprites themselves; else null.
  const stImage* GetPixels() const { return m_Pixels.get(); }

 private:
  friend class CRenderDevice;
  CTexture(CRenderDevice* device, SDL_Texture* native, int width, int height, bool opaque,
           std::unique_ptr<stImage> pixels);
  void Detach();  // the device is going away

  CRenderDevice* m_Device;
  SDL_Texture* m_Native;
  int m_Width;
  int m_Height;
  uint64_t m_Id;
  bool m_Opaque;
  std::unique_ptr<stImage> m_Pixels;
  CTexture* m_Prev = nullptr;  // the device's list of live textures
  CTexture* m_Next = nullptr;
};
