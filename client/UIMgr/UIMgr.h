#pragma once
#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiResourceManager.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/WindowEvent.h"

class CRenderDevice;

// The GUI dialog the menu screens put their controls on, with its resource manager. The view
// forwards the device events and the window events to it.
class CUIMgr : public CGuiDialog {
 public:
  CUIMgr() = default;

  // Registers the dialog with its resource manager; fonts 1 and 2 of the menu screens.
  void Init();
  // False when the resource manager cannot use the device (traced through LogPrint).
  bool OnCreateDevice(CRenderDevice* device);
  // The dialog covers the whole back buffer.
  bool OnResetDevice(CRenderDevice* device, const stDeviceDesc& desc);
  void OnLostDevice();
  void OnDestroyDevice();
  void OnRender(float elapsedSeconds);
  // The resource manager sees the event first, then the dialog; *noFurtherProcessing tells
  // whether one of them took it. The result is always 0.
  long MsgProc(const CWindowEvent& event, bool* noFurtherProcessing);

  CGuiResourceManager& GetResourceManager() { return resourcemgr_; }

 private:
  CGuiResourceManager resourcemgr_;
};

extern CUIMgr* g_pUIMgr;
