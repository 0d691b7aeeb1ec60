// CString over WCHAR. Letter case is ASCII only, as everywhere in the layer.
// Pass a CString to Format and the other variadic functions as (LPCTSTR)str.
#pragma once

#include "win/types.h"

#include <cstdarg>
#include <string>

class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCTSTR text) : m_str(text ? text : u"") {}
  CString(LPCTSTR text, int length)
      : m_str(text ? std::u16string(text, static_cast<size_t>(length > 0 ? length : 0)) : u"") {}
  // 8-bit text in the system code page.
  CString(LPCSTR text);
  explicit CString(TCHAR ch, int repeat = 1) : m_str(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCTSTR text) {
    m_str = text ? text : u"";
    return *this;
  }
  CString& operator=(TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(LPCTSTR text) {
    if (text) m_str += text;
    return *this;
  }
  CString& operator+=(TCHAR ch) {
    m_str += ch;
    return *this;
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  TCHAR GetAt(int i) const { return m_str.at(static_cast<size_t>(i)); }
  TCHAR operator[](int i) const { return GetAt(i); }
  void SetAt(int i, TCHAR ch) { m_str.at(static_cast<size_t>(i)) = ch; }
  operator LPCTSTR() const { return m_str.c_str(); }
  LPCTSTR GetString() const { return m_str.c_str(); }

  int Compare(LPCTSTR text) const;
  int CompareNoCase(LPCTSTR text) const;

  CString Mid(int first) const { return Mid(first, GetLength()); }
  CString Mid(int first, int count) const;
  CString Left(int count) const { return Mid(0, count); }
  CString Right(int count) const;
  // -1 when not found.
  int Find(TCHAR ch, int start = 0) const;
  int Find(LPCTSTR sub, int start = 0) const;
  int ReverseFind(TCHAR ch) const;
  // The number of replacements.
  int Replace(TCHAR from, TCHAR to);
  int Replace(LPCTSTR from, LPCTSTR to);
  int Remove(TCHAR ch);
  int Insert(int index, LPCTSTR text);
  int Delete(int index, int count = 1);
  CString& MakeUpper();
  CString& MakeLower();
  // Without an argument: white space (space, tab, CR, LF).
  CString& TrimLeft(LPCTSTR chars = nullptr);
  CString& TrimRight(LPCTSTR chars = nullptr);
  CString& Trim(LPCTSTR chars = nullptr) { return TrimRight(chars).TrimLeft(chars); }

  // wsprintf's formats (win/strings.h), without its 1024-character limit.
  void Format(LPCTSTR format, ...);
  void FormatV(LPCTSTR format, va_list args);
  void AppendFormat(LPCTSTR format, ...);

  // A writable buffer of at least minLength characters plus a terminator, valid until the
  // next change; ReleaseBuffer(-1) takes the length up to the first NUL.
  LPTSTR GetBuffer(int minLength = 0);
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

private:
  void AppendFormatV(LPCTSTR format, va_list args);
  std::u16string m_str;
};

inline CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
inline CString operator+(const CString& a, LPCTSTR b) {
  CString r(a);
  r += b;
  return r;
}
inline CString operator+(LPCTSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
inline CString operator+(const CString& a, TCHAR b) {
  CString r(a);
  r += b;
  return r;
}
inline CString operator+(TCHAR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCTSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCTSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
