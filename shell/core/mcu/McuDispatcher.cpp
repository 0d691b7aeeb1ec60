#include "McuDispatcher.h"

#include "McuCommands.h"
#include "McuFrame.h"
#include "McuPostedData.h"
#include "McuReassembler.h"
#include "shell/messages/ShellMessages.h"

#include <atomic>

namespace {

std::atomic<HWND> s_hRadioWnd{NULL};

void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0) { PostMessageW(HWND_BROADCAST, msg, wParam, lParam); }

}  // namespace

void SetMcuRadioWindow(HWND hWnd) { s_hRadioWnd = hWnd; }
HWND GetMcuRadioWindow() { return s_hRadioWnd; }

void McuFrameCallback(void* owner, BYTE* frame, int length, BYTE* raw) {
  const BYTE* data = frame + MCU_SLOT_DATA;
  if (frame[3] == COM_MCU_TO_CPU_MEDIASTATE && data[0] == 0x81 && data[1] == 0) {
    // The radio's frequency while tuning: straight to the radio screen, dropped when there is none.
    if (HWND radio = GetMcuRadioWindow()) PostMessageW(radio, WM_MCU_RADIO, data[2] << 8 | data[3], 0x81);
    Sleep(1);
    return;
  }
  DispatchMcuFrame(frame[1], frame[2], frame[3], data);
}

void DispatchMcuFrame(BYTE len, BYTE addr, BYTE cmd, const BYTE* data) {
  if (addr != MCU_FRAME_ADDR || cmd > COM_MCU_TO_CPU_LAST) return;
  const BYTE d0 = data[0];
  switch (cmd) {
    case COM_MCU_TO_CPU_STATUS: DecodeMcuStatus(len, data); break;
    case COM_MCU_TO_CPU_INFO1: Post(WM_MCU_INFO1, d0); break;
    case COM_MCU_TO_CPU_POWEROFF2: Post(WM_MCU_POWEROFF2, d0); break;
    case COM_MCU_TO_CPU_POWEROFF: Post(WM_MCU_POWEROFF, d0); break;
    case COM_MCU_TO_CPU_BTKEY: Post(WM_MCU_BTKEY, d0); break;
    case COM_MCU_TO_CPU_VIDEOSIGNAL: PostMcuData(WM_MCU_VIDEOSIGNAL, data); break;
    case COM_MCU_TO_CPU_GPSCARD_QUERY: Post(WM_MCU_GPSCARD_QUERY, 0); break;
    case COM_MCU_TO_CPU_BTSTATUS: PostMcuData(WM_MCU_BTSTATUS, data); break;
    case COM_MCU_TO_CPU_BACKLIGHT: Post(WM_MCU_BACKLIGHT, d0); break;
    case COM_MCU_TO_CPU_MENU: Post(WM_MCU_MENU, d0); break;
    case COM_MCU_TO_CPU_CMD11: Post(WM_MCU_CMD11, d0); break;
    case COM_MCU_TO_CPU_CMD12: SendMessageW(HWND_BROADCAST, WM_MCU_CMD12, 0, d0); break;
    case COM_MCU_TO_CPU_EQKEY: PostMcuData(WM_MCU_EQKEY, data); break;
    case COM_MCU_TO_CPU_BACKSIGHT: Post(WM_MCU_BACKSIGHT, d0); break;
    case COM_MCU_TO_CPU_TIME_QUERY: Post(WM_MCU_TIME_QUERY, 0); break;
    case COM_MCU_TO_CPU_TOUCHCALI: PostMcuData(WM_MCU_TOUCHCALI, data); break;
    case COM_MCU_TO_CPU_VOLUME: PostMcuData(WM_MCU_VOLUME, data); break;
    case COM_MCU_TO_CPU_MEDIASTATE: PostMcuData(WM_MCU_MEDIASTATE, data); break;
    case COM_MCU_TO_CPU_RADIO: DecodeMcuRadio(len, data); break;
    case COM_MCU_TO_CPU_IPOD: DecodeMcuIpod(len, data); break;
    // The slot stays as it is until the send returns, zero past the frame's data; lParam is the
    // number of data bytes, so that a receiver copies a block only from a frame that holds it.
    case COM_MCU_TO_CPU_AUDIO:
      SendMessageW(HWND_BROADCAST, WM_MCU_AUDIO, reinterpret_cast<WPARAM>(data), len - MCU_FRAME_MIN_LEN);
      break;
    case COM_MCU_TO_CPU_WHEEL: DecodeMcuWheel(len, data); break;
    case COM_MCU_TO_CPU_OPTION: PostMcuData(WM_MCU_OPTION, data); break;
    case COM_MCU_TO_CPU_MEDIA: DecodeMcuMedia(len, data); break;
    default: break;  // the commands without a name
  }
}
