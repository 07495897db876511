/*
 * Connects the menu dialog to the display device and the window's input. Device events go to the
 * resource manager, and an input event it takes never reaches the dialog.
 */
#include "client/UIMgr.h"

#include "platform/Log.h"
#include "platform/sdl/Display.h"

CUIMgr* g_pUIMgr = nullptr;

namespace {
constexpr const char* FONT_FACE = "Trebuchet MS";
constexpr int FONT_WEIGHT = 400;
}  // namespace

void CUIMgr::Init() {
  CGuiDialog::Init(&resourcemgr_);
  SetFont(FONT_LARGE, FONT_FACE, 24, FONT_WEIGHT);
  SetFont(FONT_SMALL, FONT_FACE, 18, FONT_WEIGHT);
}

bool CUIMgr::OnCreateDevice(CRenderDevice* device) {
  if (!resourcemgr_.OnCreateDevice(device)) {
    LogPrint("UIMgr(14): resourcemgr_.OnCreateDevice( pd3dDevice ) failed\n");
    return false;
  }
  return true;
}

// The resource manager is reset first; if that fails, the method returns before touching the
// layout, so the dialog keeps its former position and size.
bool CUIMgr::OnResetDevice(CRenderDevice*, const stDeviceDesc& desc) {
  if (!resourcemgr_.OnResetDevice()) {
    LogPrint("UIMgr(23): resourcemgr_.OnResetDevice() failed\n");
    return false;
  }
  SetLocation(0, 0);
  SetSize(desc.width, desc.height);
  return true;
}

void CUIMgr::OnLostDevice() { resourcemgr_.OnLostDevice(); }

void CUIMgr::OnDestroyDevice() { resourcemgr_.OnDestroyDevice(); }

bool CUIMgr::MsgProc(const SDL_Event& event) {
  if (resourcemgr_.MsgProc(event)) return true;
  return CGuiDialog::MsgProc(event);
}
