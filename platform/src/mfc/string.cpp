/*
 * Implements a UTF-16 string class on top of the standard string m_str. Positions and counts are
 * ints, and values out of range are clamped or make the call do nothing, depending on the method.
 * Format clears the string and then shares the append path, where AppendFormatV enlarges a scratch
 * buffer until the text fits. A caller that writes through GetBuffer must call ReleaseBuffer
 * afterwards, so that the length matches the text again.
 */
#include "afx/string.h"

#include "hu/ascii_case.h"
#include "win/strings.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kWhiteSpace[] = u" \t\r\n";
constexpr size_t kMaxFormatted = size_t{1} << 22;

// Null chars selects the default white space, whereas an empty string matches nothing and so trims
// nothing.
bool IsIn(char16_t c, LPCTSTR chars) {
  return std::u16string_view(chars ? chars : kWhiteSpace).find(c) != std::u16string_view::npos;
}

}  // namespace

CString::CString(LPCSTR text) {
  if (!text || !*text) return;
  // The length -1 makes the count include the terminator: "abc" gives n = 4, so the string is
  // sized to 4 for the call and then cut to 3.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return;
  m_str.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, m_str.data(), n);
  m_str.resize(static_cast<size_t>(n - 1));
}

int CString::Compare(LPCTSTR text) const {
  int c = m_str.compare(text ? text : u"");
  return (c > 0) - (c < 0);
}

int CString::CompareNoCase(LPCTSTR text) const { return lstrcmpiW(m_str.c_str(), text ? text : u""); }

CString CString::Mid(int first, int count) const {
  // first is clamped before count, whose upper bound depends on it: for length 5, Mid(3, 10) gives
  // the 2 characters from index 3.
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_str.c_str() + first, count);
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

int CString::Find(TCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t at = m_str.find(ch, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub, int start) const {
  // Unlike in the search for a single character, start may equal the length here: an empty sub is
  // found there.
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t at = m_str.find(sub, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
  size_t at = m_str.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(TCHAR from, TCHAR to) {
  int n = 0;
  for (char16_t& c : m_str)
    if (c == from) c = to, ++n;
  return n;
}

int CString::Replace(LPCTSTR from, LPCTSTR to) {
  std::u16string_view f(from ? from : u""), t(to ? to : u"");
  if (f.empty()) return 0;
  int n = 0;
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
  for (size_t at = m_str.find(f); at != std::u16string::npos; at = m_str.find(f, at + t.size())) {
    m_str.replace(at, f.size(), t);
    ++n;
  }
  return n;
}

int CString::Remove(TCHAR ch) {
  size_t before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, LPCTSTR text) {
  if (text) m_str.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // An index out of range deletes nothing, while a count that runs past the end is cut by erase.
  if (index >= 0 && index < GetLength() && count > 0)
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString& CString::MakeUpper() {
  for (char16_t& c : m_str)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return *this;
}

CString& CString::MakeLower() {
  for (char16_t& c : m_str) c = hu::FoldAscii(c);
  return *this;
}

CString& CString::TrimLeft(LPCTSTR chars) {
  auto first = std::find_if(m_str.begin(), m_str.end(), [&](char16_t c) { return !IsIn(c, chars); });
  m_str.erase(m_str.begin(), first);
  return *this;
}

CString& CString::TrimRight(LPCTSTR chars) {
  while (!m_str.empty() && IsIn(m_str.back(), chars)) m_str.pop_back();
  return *this;
}

void CString::FormatV(LPCTSTR format, va_list args) {
  m_str.clear();
  AppendFormatV(format, args);
}

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::AppendFormatV(LPCTSTR format, va_list args) {
  if (!format) return;
  std::vector<WCHAR> buffer(256);
  for (;;) {
    // Formatting uses up a va_list, so each try gets a copy and args stays usable for the next,
    // larger buffer.
    va_list copy;
    va_copy(copy, args);
    int n = _vsnwprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    // An n equal to the size leaves no room for the terminator and counts as too small, as does a
    // negative n.
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
      m_str.append(buffer.data(), static_cast<size_t>(n));
      return;
    }
    if (buffer.size() >= kMaxFormatted) {  // a runaway format: keep what fits
      m_str.append(buffer.data(), buffer.size() - 1);
      return;
    }
    buffer.resize(buffer.size() * 2);
  }
}

LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<size_t>(std::max(length, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means up to the first null: if GetBuffer(10) extended a short string and the
  // caller wrote "xyz" with its terminator, the length drops from 10 to 3.
  if (newLength < 0) newLength = static_cast<int>(std::char_traits<char16_t>::length(m_str.c_str()));
  m_str.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}
