#pragma once
#include <vector>

#include "platform/gui/GuiTypes.h"

class CGuiDialog;

// What the dialogs of one window share: the painter they draw with. A dialog without a
// painter (no device yet, or a lost one) takes input but draws nothing.
class CGuiResourceManager {
 public:
  CGuiResourceManager() = default;
  ~CGuiResourceManager();
  CGuiResourceManager(const CGuiResourceManager&) = delete;
  CGuiResourceManager& operator=(const CGuiResourceManager&) = delete;

  // Not owned; null: none.
  void SetPainter(IGuiPainter* painter) { m_pPainter = painter; }
  IGuiPainter* GetPainter() const { return m_pPainter; }

 private:
  friend class CGuiDialog;
  void Register(CGuiDialog* dialog);
  void Unregister(CGuiDialog* dialog);

  IGuiPainter* m_pPainter = nullptr;
  std::vector<CGuiDialog*> m_Dialogs;
};
