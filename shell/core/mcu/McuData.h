// The data bytes of one MCU frame, read with the frame's own length as the bound:
// a field past the end reads 0, a text is cut where the frame ends.
#pragma once

#include <windows.h>

struct McuData {
  const BYTE* pData;
  int nCount;  // LEN - 2

  BYTE operator[](int i) const { return i >= 0 && i < nCount ? pData[i] : 0; }
  WORD Word(int i) const { return static_cast<WORD>((*this)[i] << 8 | (*this)[i + 1]); }  // high byte first
  DWORD Dword(int i) const { return DWORD{Word(i)} << 16 | Word(i + 2); }
  // The text of `bytes` bytes from byte `offset` on: UTF-16 high byte first, an odd last byte
  // ignored; NUL-terminated and cut to room - 1 characters.
  void Text(int offset, int bytes, WCHAR* out, int room) const;
};
