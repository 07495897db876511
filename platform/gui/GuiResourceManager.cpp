#include "platform/gui/GuiResourceManager.h"

#include <algorithm>

#include "platform/gui/GuiDialog.h"

CGuiResourceManager::~CGuiResourceManager() {
  for (CGuiDialog* dialog : m_Dialogs) dialog->m_pManager = nullptr;
}

void CGuiResourceManager::Register(CGuiDialog* dialog) {
  if (std::find(m_Dialogs.begin(), m_Dialogs.end(), dialog) == m_Dialogs.end()) m_Dialogs.push_back(dialog);
}

void CGuiResourceManager::Unregister(CGuiDialog* dialog) {
  m_Dialogs.erase(std::remove(m_Dialogs.begin(), m_Dialogs.end(), dialog), m_Dialogs.end());
}
