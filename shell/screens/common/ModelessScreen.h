// The lifetime of the shell's modeless screens, which the main window holds one pointer each:
// made with new and Create from their dialog template, with the main window as parent; destroyed
// with DestroyWindow when the window exists, then delete, then the pointer cleared.
#pragma once

#include <afxwin.h>

#include <utility>

template <class Screen, class... Args>
Screen* CreateScreen(Screen*& slot, UINT nTemplate, CWnd* pParent, Args&&... args) {
  slot = new Screen(pParent, std::forward<Args>(args)...);
  slot->Create(nTemplate, pParent);
  return slot;
}

template <class Screen>
void DestroyScreen(Screen*& slot) {
  if (!slot) return;
  if (slot->GetSafeHwnd()) slot->DestroyWindow();
  delete slot;
  slot = nullptr;
}
