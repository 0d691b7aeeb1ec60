/*
 * Keeps the typed number as text and checks it by value: AppendDigit adds the digit first, then
 * takes it back if the result breaks a rule. Enter and SetMaximum both empty the text.
 */
#include "NumPadEntry.h"

#include <algorithm>
#include <iterator>

namespace {

int DecimalDigits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace

void CNumPadEntry::SetMaximum(int nMaximum) {
  m_nMaximum = std::clamp(nMaximum, 0, NUMPAD_MAX_NUMBER);
  m_nLength = 0;
  m_szTyped[0] = 0;
}

int CNumPadEntry::Value() const {
  int value = 0;
  // Stopping once the value passes 65535 keeps it at 655359 or less, so the int cannot overflow.
  for (int i = 0; i < m_nLength && value <= NUMPAD_MAX_NUMBER; ++i) value = value * 10 + (m_szTyped[i] - u'0');
  return value;
}

BOOL CNumPadEntry::AppendDigit(int digit) {
  // Leading zeros and digits beyond the maximum are refused long before the room runs out.
  if (digit < 0 || digit > 9 || m_nLength + 1 >= static_cast<int>(std::size(m_szTyped))) return FALSE;
  m_szTyped[m_nLength++] = static_cast<WCHAR>(u'0' + digit);
  m_szTyped[m_nLength] = 0;
  const int value = Value();
  // With a maximum of 120, which has three digits, "0" and "00" are taken and "000" is refused;
  // "12" is taken and "121" is not.
  const BOOL refused = digit == 0 && value == 0 ? m_nLength >= DecimalDigits(m_nMaximum) : value > m_nMaximum;
  if (refused) m_szTyped[--m_nLength] = 0;
  return !refused;
}

BOOL CNumPadEntry::Backspace() {
  if (m_nLength == 0) return FALSE;
  m_szTyped[--m_nLength] = 0;
  return TRUE;
}

int CNumPadEntry::Enter() {
  const int value = Value();
  m_nLength = 0;
  m_szTyped[0] = 0;
  return value > 0 && value <= m_nMaximum ? value : 0;
}

void CNumPadEntry::Format(LPWSTR out, int chars) const {
  if (chars > 0) swprintf(out, static_cast<size_t>(chars), u"%s / %d", m_szTyped, m_nMaximum);
}
