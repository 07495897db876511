/*
 * Joins a dialog and its resource manager: device events go to the manager, and window events are
 * unwrapped to their native form and offered to it before the dialog.
 */
#include "client/UIMgr/UIMgr.h"

#include "platform/Log.h"

CUIMgr* g_pUIMgr = nullptr;

namespace {
constexpr const char* MENU_FACE = "Trebuchet MS";
}  // namespace

void CUIMgr::Init() {
  CGuiDialog::Init(&resourcemgr_);
  SetFont(1, MENU_FACE, 24, 400);
  SetFont(2, MENU_FACE, 18, 400);
}

bool CUIMgr::OnCreateDevice(CRenderDevice* device) {
  if (!resourcemgr_.OnCreateDevice(device)) {
    LogPrint("UIMgr(14): resourcemgr_.OnCreateDevice( pd3dDevice ) failed\n");
    return false;
  }
  return true;
}

// The layout follows desc only after the manager has reset, so a failed reset leaves position and
// size as they were.
bool CUIMgr::OnResetDevice(CRenderDevice* /*device*/, const stDeviceDesc& desc) {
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

void CUIMgr::OnRender(float elapsedSeconds) { CGuiDialog::OnRender(elapsedSeconds); }

long CUIMgr::MsgProc(const CWindowEvent& event, bool* noFurtherProcessing) {
  bool taken = resourcemgr_.MsgProc(event.GetNative());
  if (!taken) taken = CGuiDialog::MsgProc(event.GetNative());
  // Written for both outcomes, so a true left from an earlier event cannot linger; a null pointer
  // is accepted when the caller does not need the answer.
  if (noFurtherProcessing != nullptr) *noFurtherProcessing = taken;
  return 0;
}
