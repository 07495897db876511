#include "platform/sdl/Texture.h"

#include <SDL.h>

#include "platform/sdl/RenderDevice.h"

CTexture::CTexture(CRenderDevice* device, SDL_Texture* native, int width, int height)
    : m_Device(device), m_Native(native), m_Width(width), m_Height(height) {
  if (m_Device != nullptr) m_Device->Link(this);
}

CTexture::~CTexture() {
  if (m_Device != nullptr) m_Device->Unlink(this);
  if (m_Native != nullptr) SDL_DestroyTexture(m_Native);
}

void CTexture::Detach() {
  if (m_Native != nullptr) SDL_DestroyTexture(m_Native);
  m_Native = nullptr;
  m_Device = nullptr;
  m_Prev = m_Next = nullptr;
}
