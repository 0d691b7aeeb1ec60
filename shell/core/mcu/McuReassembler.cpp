#include "McuReassembler.h"

#include "McuFrame.h"

#include <cstring>

void CMcuReassembler::Feed(const BYTE* bytes, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    const BYTE b = bytes[i];
    if (m_nCount == 0) {
      if (b == MCU_FRAME_START) m_abSlot[m_nCount++] = b;
      continue;
    }
    if (m_nCount == 1 && (b < MCU_FRAME_MIN_LEN || b > MCU_FRAME_MAX_LEN)) {
      // A length no frame can have: this start byte began no frame. The length byte may itself start one.
      m_nCount = b == MCU_FRAME_START ? 1 : 0;
      continue;
    }
    m_abSlot[m_nCount++] = b;
    if (m_nCount == m_abSlot[1] + 3) Accept();
  }
}

void CMcuReassembler::Accept() {
  const int len = m_abSlot[1];
  m_nCount = 0;
  unsigned sum = 0;
  for (int i = 1; i <= len + 2; ++i) sum += m_abSlot[i];
  if ((sum & 0xFF) != 0) return;
  // Receivers read fixed offsets: past this frame's data they find zeros, never an older frame's bytes.
  m_abSlot[MCU_SLOT_CHK] = m_abSlot[len + 2];
  std::memset(m_abSlot + len + 2, 0, MCU_SLOT_CHK - (len + 2));
  if (m_pfnFrame) m_pfnFrame(m_pOwner, m_abSlot, len + 3, m_abSlot);
}
