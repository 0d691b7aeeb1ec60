// Dialogs: windows made from a template number, with a dialog procedure behind DefDlgProcW, and
// the modal loop that disables the owner until EndDialog.
#include "hu/dialog_template.h"
#include "win/errors.h"
#include "window_lifetime.h"

#include <mutex>
#include <unordered_map>

using namespace hu::user;

namespace {

struct Templates {
  std::mutex lock;
  std::unordered_map<int, hu::DialogTemplate> byId;
};

Templates& TheTemplates() {
  static Templates* t = new Templates;
  return *t;
}

hu::DialogTemplate FindTemplate(LPCWSTR name) {
  Templates& t = TheTemplates();
  std::lock_guard<std::mutex> g(t.lock);
  if (IS_INTRESOURCE(name)) {
    auto it = t.byId.find(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    if (it != t.byId.end()) return it->second;
  }
  return hu::DialogTemplate{};
}

struct DialogSetup {
  DLGPROC proc;
  bool modal;
};

void PrepareDialog(Window& w, const void* context) {
  const auto* setup = static_cast<const DialogSetup*>(context);
  w.dialog = std::make_unique<DialogState>();
  w.dialog->modal = setup->modal;
  w.extra[DWL_DLGPROC] = reinterpret_cast<LONG_PTR>(setup->proc);
}

void SetInitialising(HWND hwnd, bool initialising) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (w && w->dialog) w->dialog->initialising = initialising;
}

// Creates the dialog hidden and sends WM_INITDIALOG; NULL when creation failed or the
// dialog was destroyed during its initialisation.
HWND CreateDialogWindow(HINSTANCE instance, const hu::DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        bool modal) {
  DialogSetup setup{proc, modal};
  const RECT& r = t.rect;
  HWND hwnd = CreateWindowPrepared(t.exStyle, t.className.empty() ? WC_DIALOG : t.className.c_str(), t.title.c_str(),
                                   t.style & ~WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                                   nullptr, instance, nullptr, PrepareDialog, &setup);
  if (!hwnd) return nullptr;
  SetInitialising(hwnd, true);
  SendMessageW(hwnd, WM_INITDIALOG, 0, param);
  SetInitialising(hwnd, false);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Whether the dialog has been ended, and with what; lock-free for callers.
bool Ended(HWND hwnd, INT_PTR* result) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w || !w->dialog) return true;
  *result = w->dialog->result;
  return w->dialog->ended;
}

// Whether the dialog is to be shown once initialised: not when it has ended, nor when its
// initialisation hid it.
bool ShowsAfterInit(HWND hwnd) {
  INT_PTR ignored;
  if (Ended(hwnd, &ignored)) return false;
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return w && w->dialog && !w->dialog->hiddenInInit;
}

}  // namespace

namespace hu {

void RegisterDialogTemplate(int id, DialogTemplate dialogTemplate) {
  Templates& t = TheTemplates();
  std::lock_guard<std::mutex> g(t.lock);
  t.byId[id] = std::move(dialogTemplate);
}

}  // namespace hu

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  hu::DialogTemplate t = FindTemplate(templateName);
  HWND hwnd = CreateDialogWindow(instance, t, TopLevelOf(parent), proc, param, false);
  if (hwnd && (t.style & WS_VISIBLE) && ShowsAfterInit(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  HWND owner = TopLevelOf(parent);
  // The owner takes no input while the dialog runs; it was disabled by us only if it was enabled.
  bool ownerDisabled = owner && IsWindowEnabled(owner) && !EnableWindow(owner, FALSE);
  HWND hwnd = CreateDialogWindow(instance, FindTemplate(templateName), owner, proc, param, true);
  INT_PTR result = -1;
  if (hwnd) {
    result = 0;
    if (ShowsAfterInit(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG msg;
    while (!Ended(hwnd, &result)) {
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // the enclosing loop ends too
        break;
      }
      if (!IsDialogMessageW(hwnd, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  if (ownerDisabled) EnableWindow(owner, TRUE);
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);  // its activation goes back to the enabled owner
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool modal;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(dialog);
    if (!w || !w->dialog) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->dialog->ended = true;
    w->dialog->result = result;
    modal = w->dialog->modal;
  }
  if (modal)
    PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop to see the end
  else
    ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC));
  if (proc) {
    INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (handled) return msg == WM_INITDIALOG ? handled : GetWindowLongW(dialog, DWL_MSGRESULT);
    if (!IsWindow(dialog)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE:
      // As the Cancel button would.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
  }
  return DefWindowProcW(dialog, msg, wParam, lParam);
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  // No keyboard here to navigate with: the dialog's messages are simply delivered.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
