#pragma once
#include <memory>
#include <vector>

#include "platform/gui/GuiTypes.h"

union SDL_Event;
class CGuiDialog;
class CRenderDevice;

// What the dialogs of one window share: the painter they draw with. A dialog without a
// painter (no device yet, or a lost one) takes input but draws nothing.
class CGuiResourceManager {
 public:
  CGuiResourceManager() = default;
  ~CGuiResourceManager();
  CGuiResourceManager(const CGuiResourceManager&) = delete;
  CGuiResourceManager& operator=(const CGuiResourceManager&) = delete;

  // Device lifetime, from the display's device events. Created: the dialogs draw on that
  // device from now on. Reset and lost change nothing (the renderer, and with it the fonts'
  // textures, lives on). Destroyed: no more drawing until the next device.
  bool OnCreateDevice(CRenderDevice* device);
  bool OnResetDevice() { return true; }
  void OnLostDevice() {}
  void OnDestroyDevice();
  // The manager takes no input of its own.
  bool MsgProc(const SDL_Event&) { return false; }

  // Draws with another painter (not owned; null: none) instead of the device's.
  void SetPainter(IGuiPainter* painter) { m_pPainter = painter; }
  IGuiPainter* GetPainter() const { return m_pPainter; }

 private:
  friend class CGuiDialog;
  void Register(CGuiDialog* dialog);
  void Unregister(CGuiDialog* dialog);

  IGuiPainter* m_pPainter = nullptr;
  std::unique_ptr<IGuiPainter> m_pDevicePainter;
  std::vector<CGuiDialog*> m_Dialogs;
};
