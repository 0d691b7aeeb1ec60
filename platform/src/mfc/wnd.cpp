// Binding window objects to windows and routing messages through them.
#include <afxwin.h>
#include "hu/window_binding.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// One call of a window object's WindowProc on this thread; the innermost is the current message.
struct DispatchFrame {
  CWnd* wnd;
  void* object;  // the whole object's address, as operator delete receives it
  MSG msg;
  bool freePending;  // deleted while running: operator delete left the memory to this frame
  DispatchFrame* outer;
};
thread_local DispatchFrame* t_frames = nullptr;
thread_local CWnd* t_creating = nullptr;

bool InDispatch(const void* object) {
  for (DispatchFrame* f = t_frames; f; f = f->outer)
    if (f->object == object) return true;
  return false;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wnd = static_cast<CWnd*>(hu::WindowBinding(hwnd));
  if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  DispatchFrame frame{wnd, dynamic_cast<void*>(wnd), MSG{hwnd, message, wParam, lParam, 0, {}}, false, t_frames};
  t_frames = &frame;
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  t_frames = frame.outer;
  // Deleted during its own handler: the memory goes once no handler of it is left running.
  if (frame.freePending && !InDispatch(frame.object)) ::operator delete(frame.object);
  return result;
}

const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (message == WM_COMMAND) {
        if (e->nMessage == WM_COMMAND && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
        continue;
      }
      UINT number = e->pnRegistered ? *e->pnRegistered : e->nMessage;
      if (number == message && number != WM_COMMAND && number != 0) return e;
    }
  }
  return nullptr;
}

void InstallHookOnce() {
  static const bool installed = [] {
    hu::SetCreationHook(AfxBindCreatedWindow);
    return true;
  }();
  (void)installed;
}

}  // namespace

// Runs on the creating thread before the window's first message.
void AfxBindCreatedWindow(HWND hWnd) {
  CWnd* wnd = t_creating;
  if (!wnd) return;
  t_creating = nullptr;
  wnd->Bind(hWnd);
}

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  typedef CWnd ThisClass;
  static const AFX_MSGMAP_ENTRY messageEntries[] = {ON_WM_NCDESTROY(){0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP messageMap = {nullptr, messageEntries};
  return &messageMap;
}

CWnd::~CWnd() {
  // A window whose object goes first goes with it, handled by its original procedure from now on.
  if (m_hWnd && ::IsWindow(m_hWnd) && hu::WindowBinding(m_hWnd) == this) {
    HWND hwnd = m_hWnd;
    Unbind();
    ::DestroyWindow(hwnd);
  }
}

void* CWnd::operator new(std::size_t size) { return ::operator new(size); }

void CWnd::operator delete(void* object) {
  bool running = false;
  for (DispatchFrame* f = t_frames; f; f = f->outer)
    if (f->object == object) f->freePending = running = true;
  if (!running) ::operator delete(object);
}

void CWnd::Bind(HWND hWnd) {
  m_hWnd = hWnd;
  hu::SetWindowBinding(hWnd, this);
  m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongW(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
}

void CWnd::Unbind() {
  if (m_pfnSuper && ::IsWindow(m_hWnd)) ::SetWindowLongW(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  hu::SetWindowBinding(m_hWnd, nullptr);
  m_pfnSuper = nullptr;
  m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? static_cast<CWnd*>(hu::WindowBinding(hWnd)) : nullptr; }

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
  if (void* temporary = hu::TemporaryBinding(hWnd)) return static_cast<CWnd*>(temporary);
  // Held by the window itself: a temporary object never destroys the window it wraps.
  std::shared_ptr<CWnd> wrapper(new CWnd(hWnd));
  hu::SetTemporaryBinding(hWnd, wrapper);
  if (hu::TemporaryBinding(hWnd) != wrapper.get()) {
    // Another program's window has no record here to hold its wrapper: the process keeps it.
    static std::mutex lock;
    static auto* foreign = new std::map<HWND, std::shared_ptr<CWnd>>();
    std::lock_guard<std::mutex> g(lock);
    return foreign->try_emplace(hWnd, wrapper).first->second.get();
  }
  return wrapper.get();
}

BOOL CWnd::Attach(HWND hWnd) {
  if (m_hWnd || !hWnd || FromHandlePermanent(hWnd)) return FALSE;
  Bind(hWnd);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) Unbind();
  return hwnd;
}

void CWnd::HookNextCreation() {
  InstallHookOnce();
  t_creating = this;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  HookNextCreation();
  HWND hwnd =
      ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr,
                        AfxGetInstanceHandle(), lpParam);
  t_creating = nullptr;
  return hwnd != nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::GetWindowText(CString& rString) const {
  int n = ::GetWindowTextLengthW(m_hWnd);
  ::GetWindowTextW(m_hWnd, rString.GetBufferSetLength(n), n + 1);
  rString.ReleaseBuffer(n);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Once a handler has run, this object may be gone: nothing here touches it afterwards.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), message, 0, 0);
  if (!entry) return FALSE;
  *pResult = entry->pfn(this, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
  if (!entry) return FALSE;
  entry->pfn(this, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  if (!t_frames) return 0;
  const MSG& m = t_frames->msg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

void CWnd::OnNcDestroy() {
  Default();
  // The application ends when its main window is gone, as MFC does.
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    ::PostQuitMessage(0);
    app->m_pMainWnd = nullptr;
  }
  Unbind();
  PostNcDestroy();
}

void CWnd::PostNcDestroy() {}
