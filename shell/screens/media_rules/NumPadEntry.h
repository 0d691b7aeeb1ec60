// The number pad's typed number and its rules, apart from the pad's window: digits are taken
// only while the number stays within the maximum, leading zeros only while they are fewer than
// the maximum's digits, and enter gives a number from 1 to the maximum or nothing.
//
// The number travels to the MCU in two bytes, so the maximum is held to 0..65535 whatever the
// opener's count says: a larger one would send a number with its high byte cut off.
#pragma once

#include <windows.h>

#define NUMPAD_MAX_NUMBER 65535

class CNumPadEntry {
public:
  explicit CNumPadEntry(int nMaximum = 0) { SetMaximum(nMaximum); }

  // A new maximum (held to 0..65535); the typed number is cleared.
  void SetMaximum(int nMaximum);
  int Maximum() const { return m_nMaximum; }

  // Appends the digit 0..9. FALSE when it is refused: the number would pass the maximum, or a
  // zero would make as many leading zeros as the maximum has digits. The number is then as before.
  BOOL AppendDigit(int digit);
  // Removes the last digit; FALSE when there was none.
  BOOL Backspace();
  // The typed number when it lies in 1..maximum, else 0; the typed number is cleared either way.
  int Enter();

  LPCWSTR Typed() const { return m_szTyped; }
  // "typed / maximum", as the pad shows it (" / maximum" while nothing is typed).
  void Format(LPWSTR out, int chars) const;

private:
  // The value of the typed digits, or a value above 65535 once it passes that.
  int Value() const;

  WCHAR m_szTyped[260] = {};
  int m_nLength = 0;
  int m_nMaximum = 0;
};
