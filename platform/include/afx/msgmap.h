// Message tables: BEGIN_MESSAGE_MAP(CMyDlg, CBaseDlg) ... END_MESSAGE_MAP() in the class's source,
// DECLARE_MESSAGE_MAP() in its declaration. Each entry sends one message (or command id) to an
// On... member; messages without an entry go to the base class's table, then to DefWindowProc.
// Commands name their handler as &CMyDlg::OnBtnBack; the standard messages call the fixed names
// (ON_WM_PAINT() calls OnPaint()). See docs/mfc.md.
#pragma once

#include "geometry.h"
#include "win/user.h"

// Enough for the thunk's signature. The macros below also call CWnd::FromHandle, CDC::FromHandle
// and members of the window class, so a source that expands them needs the full definitions.
class CWnd;
class CDC;

// Calls the handler of one entry on the window object.
typedef LRESULT (*AFX_MSG_THUNK)(CWnd* wnd, WPARAM wParam, LPARAM lParam);

// One row of a table. The macros fill the rows by position, so a change in the order of these
// fields has to be made in each macro that writes a row.
struct AFX_MSGMAP_ENTRY {
  // ON_REGISTERED_MESSAGE rows hold 0 here too. The end of the table is therefore the row whose
  // pnRegistered is null as well.
  UINT nMessage;  // 0 ends the table; WM_COMMAND for command entries
  UINT nCode;     // command notification code
  // Both ends belong to the range: ON_COMMAND writes the same id into nID and nLastID to match
  // just that one.
  UINT nID;       // command id range
  UINT nLastID;
  // An address and not the number, because a registered message gets its number at run time,
  // possibly after this table has been built. It has to be read when a message is looked up.
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable that holds the number
  AFX_MSG_THUNK pfn;
};

// The link to the base is a function, not a pointer to its table. Each table is a static inside
// its function and is reached by calling it, so the order in which source files are initialised
// does not matter.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// GetThisMessageMap is static so that a derived class's table can refer to it without an object.
// GetMessageMap is virtual so that a lookup through a CWnd pointer starts at the most derived
// class. The macro leaves the access at protected, so what follows it in the class needs its own
// label if it is to be public.
#define DECLARE_MESSAGE_MAP()                   \
protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const;

// Opens a function body and an array that only END_MESSAGE_MAP closes, so nothing but entry macros
// may stand between the two. The typedefs give those macros fixed names for the class and its
// base. baseClass must have a GetThisMessageMap of its own or inherit one; naming the wrong base
// skips the handlers of the classes between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {
// Adds the all-zero end row, without which a search would run past the array, then closes it and
// builds the map that links to the base. Both are function statics, so the returned pointer stays
// good for the rest of the program. The static_assert uses ThisClass even when the table has no
// entries.
#define END_MESSAGE_MAP()                                                                  \
  { 0, 0, 0, 0, nullptr, nullptr }                                                         \
  }                                                                                        \
  ;                                                                                        \
  static_assert(sizeof(ThisClass) > 0);                                                    \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
  return &messageMap;                                                                      \
  }

// The lambda captures nothing, which is what lets it convert to the plain function pointer in pfn.
// The static_cast is unchecked: it holds because a table is reached only from objects of its class
// or of a derived one, and it would not compile if CWnd were a virtual base. The call argument
// must return a value on its own, so entries for void handlers add "return 0".
#define HU_AFX_ENTRY(message, call)                                                     \
  {message, 0, 0, 0, nullptr, [](CWnd* pWnd, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     ThisClass* self = static_cast<ThisClass*>(pWnd);                                   \
     (void)self, (void)wParam, (void)lParam;                                            \
     call;                                                                              \
   }},

// OnCreate's result is passed back, because -1 from WM_CREATE makes the window's creation fail.
#define ON_WM_CREATE() HU_AFX_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() HU_AFX_ENTRY(WM_DESTROY, self->OnDestroy(); return 0)
#define ON_WM_NCDESTROY() HU_AFX_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0)
#define ON_WM_CLOSE() HU_AFX_ENTRY(WM_CLOSE, self->OnClose(); return 0)
#define ON_WM_PAINT() HU_AFX_ENTRY(WM_PAINT, self->OnPaint(); return 0)
// The handler's result is the message's answer: nonzero says that the background has been erased.
// The DC arrives as a raw handle in wParam and is wrapped by FromHandle, so the handler must not
// delete it.
#define ON_WM_ERASEBKGND() \
  HU_AFX_ENTRY(WM_ERASEBKGND, return self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_TIMER() HU_AFX_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0)
// CPoint takes the coordinates from lParam as signed 16-bit halves, so a low half of 0xFFFB is x =
// -5. The other mouse entries unpack them the same way.
#define ON_WM_LBUTTONDOWN() \
  HU_AFX_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0)
#define ON_WM_LBUTTONUP() \
  HU_AFX_ENTRY(WM_LBUTTONUP, self->OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0)
#define ON_WM_LBUTTONDBLCLK() \
  HU_AFX_ENTRY(WM_LBUTTONDBLCLK, self->OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0)
#define ON_WM_MOUSEMOVE() \
  HU_AFX_ENTRY(WM_MOUSEMOVE, self->OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0)
#define ON_WM_SHOWWINDOW() \
  HU_AFX_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0)
// Three values in two parameters: the low word of wParam is the activation state, the high word
// tells whether the window is minimised, and lParam is the other window.
#define ON_WM_ACTIVATE()                                                                                           \
  HU_AFX_ENTRY(WM_ACTIVATE,                                                                                        \
               self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)); \
               return 0)
// The result goes back to the sender. The COPYDATASTRUCT and its data are valid only during the
// call, so a handler copies what it wants to keep.
#define ON_WM_COPYDATA()                                                                              \
  HU_AFX_ENTRY(WM_COPYDATA, return self->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                    reinterpret_cast<COPYDATASTRUCT*>(lParam)))
#define ON_WM_SIZE() \
  HU_AFX_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0)
// The position is signed, as a window can lie to the left of or above the origin.
#define ON_WM_MOVE() HU_AFX_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0)

// LRESULT Handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) HU_AFX_ENTRY(message, return (self->*(memberFxn))(wParam, lParam))
// Stores the variable's address, so it must be an object that outlives the table, not a constant
// or a temporary.
#define ON_REGISTERED_MESSAGE(variable, memberFxn)                                    \
  {0, 0, 0, 0, &(variable), [](CWnd* pWnd, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     return (static_cast<ThisClass*>(pWnd)->*(memberFxn))(wParam, lParam);            \
   }},
// void Handler()
#define ON_COMMAND(id, memberFxn)                     \
  {WM_COMMAND,                                        \
   BN_CLICKED,                                        \
   static_cast<UINT>(id),                             \
   static_cast<UINT>(id),                             \
   nullptr,                                           \
   [](CWnd* pWnd, WPARAM, LPARAM) -> LRESULT {        \
     (static_cast<ThisClass*>(pWnd)->*(memberFxn))(); \
     return 0;                                        \
   }},
// The same entry serves both, since BN_CLICKED is 0 and so is the notification code of a menu
// command.
#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)
// void Handler(UINT id)
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn)                \
  {WM_COMMAND,                                                      \
   BN_CLICKED,                                                      \
   static_cast<UINT>(firstId),                                      \
   static_cast<UINT>(lastId),                                       \
   nullptr,                                                         \
   [](CWnd* pWnd, WPARAM wParam, LPARAM) -> LRESULT {               \
     (static_cast<ThisClass*>(pWnd)->*(memberFxn))(LOWORD(wParam)); \
     return 0;                                                      \
   }},
