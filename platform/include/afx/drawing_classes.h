// The MFC drawing classes: GDI objects and device contexts owned by C++ objects.
//
// An object created or attached through a class is that handle's permanent wrapper: FromHandle
// and SelectObject give it back. A handle without one (a stock object, or one selected by plain
// GDI) gets a temporary wrapper of the calling thread, which never deletes the handle.
#pragma once

#include "geometry.h"
#include "string.h"
#include "win/gdi.h"
#include "win/user.h"

class CWnd;

// The common base of the pen, brush, font and bitmap classes. Those add no data, only typed
// creation, conversion and lookup around the one handle kept here.
class CGdiObject {
public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // Not copyable, because two objects would then hold the same handle and each would act as its
  // owner.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null while the object has no handle, as after the default constructor. It is public, but a
  // handle written here directly bypasses Attach, which is what makes this object the handle's
  // wrapper.
  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  // Reads the member without testing this, so the object pointer must not be null.
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Fills lpObject with up to nCount bytes describing the object. The result is a byte count, with
  // 0 for failure, not a plain BOOL.
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }
  static CGdiObject* FromHandle(HGDIOBJ hObject);
};

class CPen : public CGdiObject {
public:
  CPen() = default;
  // A constructor has no result to return, so a caller that must notice a failed creation should
  // default-construct the pen and test what CreatePen returns.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    // The :: is required: an unqualified CreatePen would find this member again instead of the GDI
    // function. The new handle goes straight to Attach, so there is no moment when the caller has
    // to free it.
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
  }
  // The static_cast does not check the kind of object; a handle of another kind attached here
  // would be passed on as a pen.
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN hPen);
};

class CBrush : public CGdiObject {
public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  // Same path as CPen::CreatePen: the GDI call makes the handle and Attach takes it over, its
  // result being the caller's only sign of failure.
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH hBrush);
};

class CFont : public CGdiObject {
public:
  // CFont has no creating constructor. A font object starts with a null handle and needs one of
  // the two create calls, or Attach, before it is of use.
  BOOL CreateFontIndirect(const LOGFONTW* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename) {
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
  }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT hFont);
};

// Declared ahead because CreateCompatibleBitmap takes a CDC pointer while CDC's own SelectObject
// takes a CBitmap pointer. The type is still incomplete inside CBitmap, so that method cannot be
// written inline here.
class CDC;

class CBitmap : public CGdiObject {
public:
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  // Returns the byte count from GetObject, so 0 means that pBitMap was not filled in.
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP hBitmap);
};

// Wraps one HDC. The inline drawing methods pass m_hDC straight to the GDI function of the same
// name and return its result unchanged, so errors are reported the GDI way and nothing is cached
// in the object.
class CDC {
public:
  CDC() = default;
  virtual ~CDC();
  // Not copyable for the same reason as CGdiObject: one handle, one owner.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC* pDC);
  static CDC* FromHandle(HDC hDC);

  // Each overload gives back the object selected before, in the matching type. Keep that pointer
  // and select it again before the new object is destroyed, so that the DC is not left holding a
  // deleted handle.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  CGdiObject* SelectObject(CGdiObject* pObject);

  // The number returned identifies this saved state; pass it to RestoreDC to come back to it, even
  // when further states were saved in between.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

  // pSrcDC may be null for a raster operation that uses no source, such as PATCOPY; the null is
  // passed on instead of being dereferenced.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
  }
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                  DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
  }
  // As MFC does it: the background colour becomes clr.
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
  }

  int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  // Passes the stored length, so the text need not be measured by looking for its terminator.
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
  }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
  CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  // Unpacks the four edges, so lpRect must not be null. Ellipse does the same.
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

  // Returns the colour that was set before, which lets the caller put it back after drawing.
  // SetBkColor and SetBkMode follow the same pattern.
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
};

// A DC of a window's client area (or of the screen for NULL), released when the object ends.
class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* pWnd);
  // Runs before ~CDC, while both m_hDC and m_hWnd are still there to release the DC with. A DC
  // obtained from a window has to be released, not deleted.
  ~CClientDC() override;

protected:
  // Kept because releasing a DC takes the window handle as well as the DC.
  HWND m_hWnd;
};

// A DC of a whole window, released when the object ends.
class CWindowDC : public CDC {
public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

protected:
  HWND m_hWnd;
};

// The DC of a WM_PAINT handler: BeginPaint when made, EndPaint when it ends, so the update
// region is validated even by a handler that draws nothing.
class CPaintDC : public CDC {
public:
  // For use inside a WM_PAINT handler only, and once for each message, since BeginPaint already
  // validates the update region that a second one would ask for.
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  // Filled by BeginPaint and needed again by EndPaint, so leave it unchanged. A handler can read
  // rcPaint from it to limit its drawing.
  PAINTSTRUCT m_ps{};

protected:
  HWND m_hWnd;
};
