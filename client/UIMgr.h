#pragma once
#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiResourceManager.h"

union SDL_Event;
class CRenderDevice;
struct stDeviceDesc;

// The client's one GUI dialog, on which the menu screens place their controls. It follows the
// display's device events and takes the window's input before anything else.
class CUIMgr : public CGuiDialog {
 public:
  static constexpr int FONT_LARGE = 1;  // "Trebuchet MS" 24
  static constexpr int FONT_SMALL = 2;  // "Trebuchet MS" 18

  CUIMgr() = default;

  // Registers the dialog with its resource manager and sets fonts 1 and 2.
  void Init();
  bool OnCreateDevice(CRenderDevice* device);
  // Lays the dialog over the whole back buffer.
  bool OnResetDevice(CRenderDevice* device, const stDeviceDesc& desc);
  void OnLostDevice();
  void OnDestroyDevice();
  // True when the resource manager or the dialog took the event.
  bool MsgProc(const SDL_Event& event);

  CGuiResourceManager& GetResourceManager() { return resourcemgr_; }

 private:
  CGuiResourceManager resourcemgr_;
};

// The view's dialog (null before the view's first Init).
extern CUIMgr* g_pUIMgr;
