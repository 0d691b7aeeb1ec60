// What the settings screen's keys do: the connect window, the last phone, the links dropped and the
// auto-answer switch; and the unit's own address that test mode shows.
#include "BtSetting.h"
#include "BtSettingLayout.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/GPhoneApp.h"
#include "phone/common/BtLinks.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"

#include <cstring>
#include <iterator>

using namespace btsetting;

namespace {

constexpr UINT kCountMs = 1000;
// Before the stack has confirmed any mode, the links are left a moment to settle.
constexpr UINT kUnconfirmedWaitMs = 3000;
constexpr int kCountEnd = 61;
constexpr LPCWSTR kAddressKey = u"SOFTWARE\\Microsoft\\Bluetooth\\Transports\\BDADDR";
constexpr LPCWSTR kAddressBytes[] = {u"BD_ADDR_5", u"BD_ADDR_4", u"BD_ADDR_3",
                                     u"BD_ADDR_2", u"BD_ADDR_1", u"BD_ADDR_0"};

BtAppPacket& Core() { return *g_pBtAppPacket; }

// The hands-free, dial-up and headset links the profile bits show.
void DropVoiceLinks(uint32_t profiles) {
  if (profiles & BT_PROFILE_HFP_CONNECTED) DropHandsFreeLink();
  if (profiles & BT_PROFILE_DUN_CONNECTED) DropDunLink();
  if (profiles & BT_PROFILE_HSP_CONNECTED) DropHeadsetLink();
}

bool ReadAddressByte(HKEY key, LPCWSTR name, DWORD& value) {
  DWORD type = 0;
  DWORD size = sizeof value;
  return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
         type == REG_DWORD;
}

}  // namespace

void CBtSetting::SaveSettings() {
  g_BtSettings.m_fgAutoConnect = m_fgAutoConnect ? 1 : 0;
  g_BtSettings.m_fgAutoAnswer = m_fgAutoAnswer ? 1 : 0;
  g_BtSettings.Save();
}

void CBtSetting::OnBtnAutoAnswer() {
  m_fgAutoAnswer = !m_fgAutoAnswer;
  g_BtSettings.m_fgAutoAnswer = m_fgAutoAnswer ? 1 : 0;
  for (int i = 0; g_pBtSkin && i < g_pBtSkin->m_lstSetting.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstSetting, i);
    if (std::strcmp(button.szName, kCheckButton) != 0) continue;
    EraseFromClean(button.rc);
    DrawSettingButton(i, m_fgAutoAnswer);
    UpdateRect(&button.rc);
  }
  DrawAutoAnswerText();
  // The call display reads the setting as a call comes in; the file keeps it for the next start.
  SaveSettings();
}

void CBtSetting::OnBtnConnect() {
  if (HfpConnected()) {
    DrawState(2);
    return;
  }
  // The count shows 0 through the window's first second: a second press then must not start it
  // again.
  if (m_bConnectRunning) return;
  SetTimer(kTimerCount, kCountMs, nullptr);
  m_nConnectCount = 0;
  m_bConnectRunning = TRUE;
  // A wait here would hold the shell's every synchronous broadcast: a timer waits instead.
  if (!Core().m_fgModeConfirmed) {
    SetTimer(kTimerDropLinks, kUnconfirmedWaitMs, nullptr);
    return;
  }
  Reconnect();
}

void CBtSetting::Reconnect() {
  const uint32_t profiles = Core().GetProfileFlags();
  DropVoiceLinks(profiles);
  if (profiles & BT_PROFILE_A2DP_STREAM) DropMusicLinks();
  if (profiles & BT_PROFILE_AVRCP_CONNECTED) DropRemoteControlLink();
  BtCommand& stack = Core().GetCommand();
  uint64_t address = 0;
  if (g_BtAutoConnect.GetAddress(&address)) stack.BM_RevokePIN(address);
  if (g_fgHfpOperation) stack.HFP_StopConnection();
  Core().SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
}

void CBtSetting::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerCount) OnConnectTick();
  if (nIDEvent == kTimerDropLinks) {
    KillTimer(kTimerDropLinks);
    if (m_bConnectRunning) Reconnect();
  }
  Default();
}

void CBtSetting::OnConnectTick() {
  EraseFromClean(kCountRect);
  if (++m_nConnectCount == kCountEnd) {
    EndConnectWindow();
    return;
  }
  WCHAR count[12];
  wsprintfW(count, u"%d", m_nConnectCount);
  DrawTextAtEx(&m_dcMem, count, kCountRect.left, kCountRect.top, kCountRect.right, kCountRect.bottom, &g_fontTitle);
  InvalidateRect(&kCountRect, TRUE);
}

void CBtSetting::EndConnectWindow() {
  if (!m_bConnectRunning) return;
  StopConnectTimers();
  m_bConnectRunning = FALSE;
  m_nConnectCount = 0;
  Core().SetMode(BT_MODE_CONNECTABLE);
  EraseCount();
}

void CBtSetting::StopConnectTimers() {
  KillTimer(kTimerCount);
  KillTimer(kTimerDropLinks);
}

void CBtSetting::OnBtnConnectLast() {
  OutputDebugStringW(u"---------点击连接\r\n");
  if (g_fgHfpOperation) {
    OutputDebugStringW(u"---------点击连接1\r\n");
    return;
  }
  if (HfpConnected()) {
    OutputDebugStringW(u"---------点击连接2\r\n");
    DrawState(2);
    return;
  }
  if (g_BtAutoConnect.Load()) g_BtAutoConnect.Connect();
  g_fgMusicReconnect = 1;
}

void CBtSetting::OnBtnDisconnect() {
  if (g_fgHfpOperation) return;
  if (!HfpConnected()) {
    Core().SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
    DrawState(0);
    return;
  }
  BtCommand& stack = Core().GetCommand();
  // A call in progress goes back to the phone before the link goes.
  if (CallInProgress()) {
    if (Core().m_fgCallAudio) stack.HFP_AudioConnection(0);
    stack.HFP_TerminateCall();
  }
  const uint32_t profiles = Core().GetProfileFlags();
  DropVoiceLinks(profiles);
  DropMusicLinks();
  if (profiles & BT_PROFILE_AVRCP_CONNECTED) DropRemoteControlLink();
}

// Each byte present is written as two hexadecimal digits, the following ones after a colon; a
// missing one is left out.
void CBtSetting::DrawLocalAddress() {
  m_szLocalAddress[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAddressKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (size_t i = 0; i < std::size(kAddressBytes); ++i) {
      DWORD value = 0;
      if (!ReadAddressByte(key, kAddressBytes[i], value)) continue;
      WCHAR part[4];
      wsprintfW(part, i == 0 ? u"%02x" : u":%02x", value & 0xFF);
      const int length = lstrlenW(m_szLocalAddress);
      lstrcpynW(m_szLocalAddress + length, part, static_cast<int>(std::size(m_szLocalAddress)) - length);
    }
    RegCloseKey(key);
  }
  DrawLocalAddressText();
}
