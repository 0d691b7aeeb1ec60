/*
 * Creates modal and modeless dialogs from resource templates and ties each to its CDialog.
 * HookNextCreation marks the object, the creation hook binds it to the new window, and AfxDlgProc
 * can then find it through the window to run OnInitDialog.
 */
#include <afxwin.h>
#include "hu/window_binding.h"

namespace {

// The dialog procedure behind every CDialog: DefDlgProcW calls it from the class's DefWindowProc.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  // FALSE leaves the message to DefDlgProcW's own handling.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(static_cast<CWnd*>(hu::WindowBinding(hwnd)));
  return dialog ? dialog->OnInitDialog() : TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

HWND CDialog::OwnerWindow() const {
  const CWnd* owner = m_pParentWnd;
  if (!owner && AfxGetMainWnd() != this) owner = AfxGetMainWnd();
  // A child window cannot own a dialog, so the loop climbs to the nearest ancestor without
  // WS_CHILD.
  HWND hwnd = owner ? owner->m_hWnd : nullptr;
  while (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  return hwnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParentWnd;
  HookNextCreation();
  ::CreateDialogParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(nIDTemplate), pParentWnd ? pParentWnd->m_hWnd : nullptr,
                       AfxDlgProc, 0);
  // Binding set m_hWnd during the creation, and it is null again if the window has already been
  // destroyed.
  return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;
  HookNextCreation();
  return ::DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), OwnerWindow(), AfxDlgProc, 0);
}
