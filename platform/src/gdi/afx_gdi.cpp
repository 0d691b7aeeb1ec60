// The MFC drawing classes' handle maps: permanent wrappers (objects made or attached through a
// class) and per-thread temporary wrappers for handles that have none.
#include "afx/drawing_classes.h"
#include "afx/wnd.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

template <class Object>
struct HandleMaps {
  std::mutex lock;
  // Not owned. An object is entered when it attaches a handle and must detach before it ends, as
  // the destructors below see to.
  std::unordered_map<void*, Object*> permanent;
};

// The maps are allocated once and never freed, so a wrapper destroyed during static destruction
// still finds a live map and lock.
HandleMaps<CGdiObject>& ObjectMaps() {
  static auto* maps = new HandleMaps<CGdiObject>;
  return *maps;
}
HandleMaps<CDC>& DcMaps() {
  static auto* maps = new HandleMaps<CDC>;
  return *maps;
}

// A temporary wrapper lets go of its handle before it ends: the handle is not its own.
struct ReleaseObject {
  void operator()(CGdiObject* o) const {
    // With the handle left in place, the destructor would go on to delete the GDI object itself.
    o->m_hObject = nullptr;
    delete o;
  }
};
struct ReleaseDc {
  void operator()(CDC* dc) const {
    dc->m_hDC = nullptr;
    delete dc;
  }
};
// Being per thread, these need no lock. A wrapper stays until its thread ends or, for objects,
// until the handle is asked for as another type.
thread_local std::unordered_map<void*, std::unique_ptr<CGdiObject, ReleaseObject>> t_tempObjects;
thread_local std::unordered_map<void*, std::unique_ptr<CDC, ReleaseDc>> t_tempDcs;

// Looks among the permanent wrappers, then among this thread's temporary ones, and makes a
// temporary one when neither has the handle as a T. The caller does not own the result and must
// not delete it.
template <class T>
T* ObjectFromHandle(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  {
    auto& maps = ObjectMaps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(handle);
    if (it != maps.permanent.end()) {
      // A wrapper of another class does not serve: a handle attached to a plain CGdiObject but
      // asked for as a CPen falls through to a temporary CPen.
      if (auto* typed = dynamic_cast<T*>(it->second)) return typed;
    }
  }
  auto it = t_tempObjects.find(handle);
  if (it != t_tempObjects.end()) {
    if (auto* typed = dynamic_cast<T*>(it->second.get())) return typed;
  }
  auto wrapper = std::unique_ptr<CGdiObject, ReleaseObject>(new T);
  // Set directly and not through Attach, which would enter the wrapper in the permanent map.
  wrapper->m_hObject = handle;
  T* typed = static_cast<T*>(wrapper.get());
  // Replaces, and so destroys, a temporary wrapper of another type for the same handle; pointers
  // to that one end here.
  t_tempObjects[handle] = std::move(wrapper);
  return typed;
}

// A wrapper takes a handle only while it holds none, and becomes its permanent wrapper.
template <class Object, class Handle>
BOOL AttachHandle(HandleMaps<Object>& maps, Handle& held, Handle handle, Object* object) {
  // Refusing null lets the Create methods pass a failed creation straight to Attach and return its
  // FALSE.
  if (handle == nullptr || held != nullptr) return FALSE;
  held = handle;
  std::lock_guard<std::mutex> guard(maps.lock);
  // The latest wrapper to attach a handle is the one FromHandle finds.
  maps.permanent[handle] = object;
  return TRUE;
}

// Only the handle's own wrapper unregisters it: another may have attached the handle since.
template <class Object, class Handle>
Handle DetachHandle(HandleMaps<Object>& maps, Handle& held, Object* object) {
  Handle handle = held;
  if (handle) {
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(handle);
    if (it != maps.permanent.end() && it->second == object) maps.permanent.erase(it);
  }
  held = nullptr;
  return handle;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return AttachHandle(ObjectMaps(), m_hObject, hObject, this); }

HGDIOBJ CGdiObject::Detach() { return DetachHandle(ObjectMaps(), m_hObject, this); }

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // Detach runs first, so the map no longer names this object by the time the handle is deleted
  // and its value may be given out again.
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return ObjectFromHandle<CGdiObject>(hObject); }
CPen* CPen::FromHandle(HPEN hPen) { return ObjectFromHandle<CPen>(hPen); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return ObjectFromHandle<CBrush>(hBrush); }
CFont* CFont::FromHandle(HFONT hFont) { return ObjectFromHandle<CFont>(hFont); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return ObjectFromHandle<CBitmap>(hBitmap); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CDC::~CDC() {
  // The window DC classes below detach in their own destructors, which run before this one, so
  // their handles are not deleted here.
  if (m_hDC) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC) { return AttachHandle(DcMaps(), m_hDC, hDC, this); }

HDC CDC::Detach() { return DetachHandle(DcMaps(), m_hDC, this); }

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

CDC* CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  {
    auto& maps = DcMaps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(hDC);
    if (it != maps.permanent.end()) return it->second;
  }
  // The first request leaves an empty slot, filled just below; later ones on this thread get the
  // same CDC back.
  auto& temp = t_tempDcs[hDC];
  if (!temp) {
    temp.reset(new CDC);
    temp->m_hDC = hDC;
  }
  return temp.get();
}

// Returns the wrapper of the pen that was selected before, for the caller to select back later. It
// may be a temporary one, good on this thread only. The overloads below work alike.
CPen* CDC::SelectObject(CPen* pPen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject ? pObject->m_hObject : nullptr));
}

// Fills by drawing an empty string with an opaque background, so the DC's background colour is
// left set to clr.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Right and bottom are exclusive: x = 10 with cx = 5 covers columns 10 to 14.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
  CSize size;
  ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
  return size;
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint previous;
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}

// The window is kept because ReleaseDC needs it again; a null pWnd asks for the DC of the whole
// screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detaching here leaves the base destructor nothing to delete: a DC from GetDC is to be released,
// not deleted.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// BeginPaint fills m_ps, which must stay unchanged until EndPaint takes it back.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  // Only lets go of the handle, since EndPaint itself releases the DC.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}
