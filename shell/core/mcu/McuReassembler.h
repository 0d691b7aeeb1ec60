// Reassembles MCU frames from the received bytes and hands each checked frame to the frame callback.
//
// The frame is assembled in place in a 206-byte slot: [0] 0x55, [1] LEN, [2] ADDR, [3] CMD,
// [4..204] data, zero after the frame's own data, [205] CHK. LEN is checked as soon as it arrives,
// so no frame can run past the slot; a partial frame waits for the next burst of bytes.
#pragma once

#include <windows.h>

// Gets each checked frame: the slot, its length LEN + 3 and the bytes received; the owner is the
// one the reassembler was made with.
typedef void (*McuFrameProc)(void* owner, BYTE* frame, int length, BYTE* raw);

#define MCU_SLOT_SIZE 206
#define MCU_SLOT_DATA 4
#define MCU_SLOT_CHK 205

class CMcuReassembler {
public:
  CMcuReassembler(McuFrameProc callback, void* owner) : m_pfnFrame(callback), m_pOwner(owner) {}
  void Feed(const BYTE* bytes, DWORD count);
  // Drops a frame begun; the next 0x55 starts a new one.
  void Reset() { m_nCount = 0; }

private:
  void Accept();

  McuFrameProc m_pfnFrame;
  void* m_pOwner;
  BYTE m_abSlot[MCU_SLOT_SIZE] = {};
  int m_nCount = 0;
};
