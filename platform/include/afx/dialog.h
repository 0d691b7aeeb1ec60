// CDialog: modal (DoModal) and modeless (Create) dialogs on a template number.
// WM_INITDIALOG goes through the class's DefWindowProc before OnInitDialog is called, so a base
// class can set itself up there before the derived class's initialisation runs.
#pragma once

#include "wnd.h"

class CDialog : public CWnd {
public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

  // Modeless; shown when the template has WS_VISIBLE. The dialog never deletes itself.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Runs the modal loop with the owner (the parent, else the main window) disabled.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog() { return TRUE; }
  void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

protected:
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  DECLARE_MESSAGE_MAP()

private:
  HWND OwnerWindow() const;
};
