#include "McuDispatcher.h"

#include <atomic>

#include "McuFrame.h"
#include "McuPostedData.h"
#include "McuReassembler.h"
#include "ShellMessages.h"

namespace {

std::atomic<HWND> s_hRadioWnd{NULL};

void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0) { PostMessageW(HWND_BROADCAST, msg, wParam, lParam); }

}  // namespace

void SetMcuRadioWindow(HWND hWnd) { s_hRadioWnd = hWnd; }
HWND GetMcuRadioWindow() { return s_hRadioWnd; }

void McuFrameCallback(void* owner, BYTE* frame, int length, BYTE* raw) {
  const BYTE* data = frame + MCU_SLOT_DATA;
  if (frame[3] == COM_CPU_TO_MCU_KEY && data[0] == 0x81 && data[1] == 0) {
    // The radio's frequency while tuning: straight to the radio screen, dropped when there is none.
    if (HWND radio = GetMcuRadioWindow()) PostMessageW(radio, WM_MCU_RADIO, data[2] << 8 | data[3], 0x81);
    Sleep(1);
    return;
  }
  DispatchMcuFrame(frame[1], frame[2], frame[3], data);
}

void DispatchMcuFrame(BYTE len, BYTE addr, BYTE cmd, const BYTE* data) {
  if (addr != MCU_FRAME_ADDR || cmd > 0x49) return;
  const BYTE d0 = data[0];
  switch (cmd) {
    case 0x00: DecodeMcuStatus(len, data); break;
    case 0x01: Post(WM_MCU_INFO1, d0); break;
    case 0x02: Post(WM_MCU_POWEROFF2, d0); break;
    case 0x03: Post(WM_MCU_POWEROFF, d0); break;
    case 0x04: Post(WM_MCU_BTKEY, d0); break;
    case 0x06: PostMcuData(WM_MCU_VIDEOSIGNAL, data); break;
    case 0x07: Post(WM_MCU_GPSCARD_QUERY, 0); break;
    case 0x08: PostMcuData(WM_MCU_BTSTATUS, data); break;
    case 0x09: Post(WM_MCU_BACKLIGHT, d0); break;
    case 0x10: Post(WM_MCU_MENU, d0); break;
    case 0x11: Post(WM_MCU_CMD11, d0); break;
    case 0x12: SendMessageW(HWND_BROADCAST, WM_MCU_CMD12, 0, d0); break;
    case 0x20: PostMcuData(WM_MCU_EQKEY, data); break;
    case 0x21: Post(WM_MCU_BACKSIGHT, d0); break;
    case 0x22: Post(WM_MCU_TIME_QUERY, 0); break;
    case 0x23: PostMcuData(WM_MCU_TOUCHCALI, data); break;
    case 0x40: PostMcuData(WM_MCU_VOLUME, data); break;
    case 0x41: PostMcuData(WM_MCU_MEDIASTATE, data); break;
    case 0x42: DecodeMcuRadio(len, data); break;
    case 0x43: DecodeMcuIpod(len, data); break;
    // The slot stays as it is until the send returns, zero past the frame's data; lParam is the
    // number of data bytes, so that a receiver copies a block only from a frame that holds it.
    case 0x44:
      SendMessageW(HWND_BROADCAST, WM_MCU_AUDIO, reinterpret_cast<WPARAM>(data), len - MCU_FRAME_MIN_LEN);
      break;
    case 0x45: DecodeMcuWheel(len, data); break;
    case 0x48: PostMcuData(WM_MCU_OPTION, data); break;
    case 0x49: DecodeMcuMedia(len, data); break;
    default: break;  // 0x05, 0x0A to 0x0F, 0x13 to 0x1F, 0x24 to 0x3F, 0x46, 0x47
  }
}
