/*
 * Ties a texture's life to its device: construction links it into the device's list, destruction
 * unlinks it and frees the SDL texture, and Detach covers the device going first.
 */
#include "platform/sdl/Texture.h"

#include <SDL.h>

#include "platform/sdl/RenderDevice.h"

namespace {
uint64_t g_NextTextureId = 1;
}  // namespace

CTexture::CTexture(CRenderDevice* device, SDL_Texture* native, int width, int height, bool opaque,
                   std::unique_ptr<stImage> pixels)
    : m_Device(device), m_Native(native), m_Width(width), m_Height(height), m_Id(g_NextTextureId++),
      m_Opaque(opaque), m_Pixels(std::move(pixels)) {
  if (m_Device != nullptr) m_Device->Link(this);
}

CTexture::~CTexture() {
  if (m_Device != nullptr) m_Device->Unlink(this);
  if (m_Native != nullptr) SDL_DestroyTexture(m_Native);
}

void CTexture::Detach() {
  if (m_Native != nullptr) SDL_DestroyTexture(m_Native);
  // With both pointers null, the destructor later neither unlinks from the lost device nor frees
  // the SDL texture a second time.
  m_Native = nullptr;
  m_Device = nullptr;
  m_Prev = m_Next = nullptr;
}
