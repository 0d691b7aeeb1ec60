// The commands whose data become records: status, radio, iPod, wheel and media.
#include "McuData.h"
#include "McuDispatcher.h"
#include "McuFrame.h"
#include "McuRecords.h"
#include "shell/messages/ShellMessages.h"

#include <cstring>
#include <memory>

namespace {

// LEN also counts ADDR and CMD, so LEN 2 gives a view of no data, where every field reads 0.
McuData View(BYTE len, const BYTE* data) { return McuData{data, len - 2}; }

// A send returns only after the windows have handled the message, so lParam may point at the
// caller's stack.
LRESULT SendAll(UINT msg, WPARAM wParam, const void* lParam) {
  return SendMessageW(HWND_BROADCAST, msg, wParam, reinterpret_cast<LPARAM>(lParam));
}

}  // namespace

void DecodeMcuStatus(BYTE len, const BYTE* data) {
  const McuData d = View(len, data);
  McuStatusRecord status{};
  status.bFlag = d[0];
  status.wYear = d.Word(1);
  status.bMonth = d[3];
  status.bDay = d[4];
  status.bHour = d[5];
  status.bMinute = d[6];
  status.bSecond = d[7];
  status.bUnused8 = d[8];
  status.bVolume = d[9];
  status.bUnused10 = d[10];
  status.bKeyBeep = d[11];
  for (int i = 0; i < 4; ++i) {
    status.abMcuVersion[i] = d[12 + i];
    status.abDvdVersion[i] = d[16 + i];
  }
  status.bUnused20 = d[20];
  status.bLoudness = d[21];
  status.bIapVersion = d[22];
  status.abUnused23[0] = d[23];
  status.abUnused23[1] = d[24];
  // Low byte first, unlike Word: d25 0x34 and d26 0x12 give 0x1234.
  status.wTftVersion = static_cast<WORD>(d[25] | d[26] << 8);
  // The record travels in wParam here, not in lParam as SendAll would pass it.
  SendMessageW(HWND_BROADCAST, WM_MCU_STATUS, reinterpret_cast<WPARAM>(&status), 0);
}

void DecodeMcuRadio(BYTE len, const BYTE* data) {
  const McuData d = View(len, data);
  // Sub-code in the low byte, d1 above it: 0x82 with d1 3 gives 0x0382.
  const LPARAM codes = d[1] << 8 | d[0];
  switch (d[0]) {
    case 0x80: {
      // Only the radio screen reads and deletes the block: with no radio screen nobody would free it.
      if (!GetMcuRadioWindow()) return;
      auto block = std::make_unique<RadioInfoBlock>();
      block->bPreset = d[1];
      block->bBand = d[2];
      block->bStatus = d[3];
      block->bReserved = 0;
      // The words lie at d4, d6 and so on up to d16, so a full block takes 18 data bytes, LEN 20;
      // words missing from a shorter frame become 0.
      for (int k = 0; k < 7; ++k) block->awFreq[k] = d.Word(4 + 2 * k);
      // LEN goes above the sub-code: LEN 20 gives 0x1480.
      const LPARAM lParam = ((len * 256) % 65536) + 0x80;
      // A posted block belongs to the receiver; when the post fails, the unique_ptr still owns it
      // and frees it.
      if (PostMessageW(HWND_BROADCAST, WM_MCU_RADIO, reinterpret_cast<WPARAM>(block.get()), lParam)) block.release();
      return;
    }
    case 0x81:
    case 0x83: PostMessageW(HWND_BROADCAST, WM_MCU_RADIO, d.Word(2), codes); return;
    case 0x82:
    case 0x85:
    case 0x86:
    case 0x90:
    case 0x91: PostMessageW(HWND_BROADCAST, WM_MCU_RADIO, 0, codes); return;
    default: return;
  }
}

void DecodeMcuIpod(BYTE len, const BYTE* data) {
  const McuData d = View(len, data);
  const BYTE code = d[0];
  switch (code) {
    case 0:
    case 16: SendMessageW(HWND_BROADCAST, WM_MCU_IPOD, code, 0); return;
    case 1:
    case 6:
    case 7:
    case 17:
    case 18:
    case 32:
    case 33:
    case 34: SendMessageW(HWND_BROADCAST, WM_MCU_IPOD, code, d[1]); return;
    case 2:
    case 8: {
      const DWORD values[2] = {d.Dword(1), d.Dword(5)};
      SendAll(WM_MCU_IPOD, code, values);
      return;
    }
    case 3:
    case 4:
    case 5: {
      WCHAR text[101];
      // d1 counts bytes, not characters: 20 gives 10 characters. Sub-code 5 is cut to 59
      // characters, the others to 100.
      d.Text(2, d[1], text, code == 5 ? 60 : 101);
      SendAll(WM_MCU_IPOD, code, text);
      return;
    }
    case 19: {
      McuIpodTrackRecord track{};
      track.dwFirst = d[1];
      track.dwSecond = d[2];
      d.Text(4, d[3], track.szText, 101);
      SendAll(WM_MCU_IPOD, code, &track);
      return;
    }
    case 20: {
      const WORD values[2] = {d.Word(1), d.Word(3)};
      SendAll(WM_MCU_IPOD, code, values);
      return;
    }
    default: return;
  }
}

void DecodeMcuWheel(BYTE len, const BYTE* data) {
  const McuData d = View(len, data);
  BYTE keys[12] = {};
  // d0 goes out as wParam; the keys are d1 to d12, 0 where the frame ends earlier.
  for (int i = 0; i < 12; ++i) keys[i] = d[1 + i];
  SendAll(WM_MCU_WHEEL, d[0], keys);
}

void DecodeMcuMedia(BYTE len, const BYTE* data) {
  const McuData d = View(len, data);
  switch (d[0]) {
    case 0:
      // Sub-code 0 becomes a menu notification, 42 or 43; with another d1 it is dropped.
      if (d[1] == 0)
        SendMessageW(HWND_BROADCAST, WM_MCU_MENU, 42, 0);
      else if (d[1] == 1)
        SendMessageW(HWND_BROADCAST, WM_MCU_MENU, 43, 0);
      return;
    case 1:
    case 5: {
      const BYTE bytes[4] = {d[1], d[2], 0, 0};
      SendAll(WM_MCU_MEDIA, d[0], bytes);
      return;
    }
    case 2: {
      const DWORD values[3] = {d[1], d[2], d[3]};
      SendAll(WM_MCU_MEDIA, 2, values);
      return;
    }
    case 3: {
      BYTE bytes[13];
      for (int i = 0; i < 13; ++i) bytes[i] = d[1 + i];
      SendAll(WM_MCU_MEDIA, 3, bytes);
      return;
    }
    // d1 picks the form, and each goes out under its own code instead of 4: 1 as 19, 2 as 17, 3 as
    // 18.
    case 4:
      if (d[1] == 1) {
        WCHAR text[255];
        d.Text(3, d[2], text, 255);
        SendAll(WM_MCU_MEDIA, 19, text);
      } else if (d[1] == 2) {
        MediaItemRecord item{};
        item.bKind = 2;
        item.wFileIndex = d.Word(2);
        // A row outside 1 to 6 drops the whole item before its text is read.
        if (item.wFileIndex == 0 || item.wFileIndex > 6) return;
        item.wValue = d.Word(4);
        item.bType = d[6];
        item.bPlaying = d[7];
        // The byte count d8 is at most 255, so the name has at most 127 characters and fits
        // szName.
        d.Text(9, d[8], item.szName, 255);
        SendAll(WM_MCU_MEDIA, 17, &item);
      } else if (d[1] == 3) {
        McuMediaTextRecord text{};
        text.bKind = d[2];
        d.Text(4, d[3], text.szText, 255);
        SendAll(WM_MCU_MEDIA, 18, &text);
      }
      return;
    // Posted, as d1 travels by value and the reader thread need not wait; 7 and 8 are sent and
    // hold it until handled.
    case 6: PostMessageW(HWND_BROADCAST, WM_MCU_MEDIA, 6, d[1]); return;
    case 7:
    case 8: SendMessageW(HWND_BROADCAST, WM_MCU_MEDIA, d[0], d[1]); return;
    case 9: {
      const BYTE bytes[3] = {d[1], d[2], 0};
      SendAll(WM_MCU_MEDIA, 9, bytes);
      return;
    }
    default: return;
  }
}
