/*
 * Owns the painter made for the device and lists the registered dialogs, so that the destructor
 * can clear their pointers back to the manager.
 */
#include "platform/gui/GuiResourceManager.h"

#include <algorithm>

#include "platform/gui/GuiDialog.h"
#include "platform/gui/SdlGuiPainter.h"

CGuiResourceManager::~CGuiResourceManager() {
  for (CGuiDialog* dialog : m_Dialogs) dialog->m_pManager = nullptr;
}

void CGuiResourceManager::Register(CGuiDialog* dialog) {
  if (std::find(m_Dialogs.begin(), m_Dialogs.end(), dialog) == m_Dialogs.end()) m_Dialogs.push_back(dialog);
}

void CGuiResourceManager::Unregister(CGuiDialog* dialog) {
  m_Dialogs.erase(std::remove(m_Dialogs.begin(), m_Dialogs.end(), dialog), m_Dialogs.end());
}

bool CGuiResourceManager::OnCreateDevice(CRenderDevice* device) {
  // The old painter goes first, so a null device leaves none from an earlier device.
  OnDestroyDevice();
  if (device == nullptr) return false;
  m_pDevicePainter = std::make_unique<CSdlGuiPainter>(device);
  m_pPainter = m_pDevicePainter.get();
  return true;
}

void CGuiResourceManager::OnDestroyDevice() {
  // Compared before the reset, while the painter still exists; one given to SetPainter stays in
  // use.
  if (m_pPainter == m_pDevicePainter.get()) m_pPainter = nullptr;
  m_pDevicePainter.reset();
}
