/*
 * Turns Bluetooth stack messages into application state: the profile mask and connection flags in
 * g_pBtAppPacket, the session and known device lists, and broadcasts that tell windows to refresh.
 * HandleEvent is the entry point. A connect event of a profile that is tracked per device runs
 * through ConnectProfile, which flags the device and remembers its address, and then MakeKnown,
 * which copies it to the lasting list. The matching disconnect finds the device again by that
 * remembered address. State is generally updated before the broadcast, so that receivers read the
 * new values.
 */
#include "bt/include/GPhoneApp.h"

#include <common.h>
#include <windows.h>
#include "bt/include/BtAddress.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtFiles.h"
#include "bt/include/BtMessages.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"
#include "bt/include/PBLocalFiles.h"
#include "shell/messages/BtToHome.h"

#include <cstdlib>
#include <cstring>

GPhoneApp g_PhoneApp;
// Set when the headset link drops and cleared when the hands-free link drops. While it is set, an
// A2DP connect or disconnect also re-evaluates the headset audio through AdjustHeadsetAudio.
uint8_t g_fgMusicReconnect = 0;
// Follows the audio on and off indications, not the requests, so AdjustHeadsetAudio compares
// against what the stack last reported.
uint8_t g_fgHspAudio = 0;
uint32_t g_u4A2dpPlaying = 0;

namespace {

// These helpers dereference g_pBtAppPacket unchecked, so it must be set before the first event is
// handled.
BtAppPacket& Core() { return *g_pBtAppPacket; }
uint32_t& Mask() { return g_pBtAppPacket->m_u4ProfileMask; }
BtCommand& Stack() { return g_pBtAppPacket->GetCommand(); }

void PostAll(UINT message, WPARAM wParam, LPARAM lParam) { PostMessageW(HWND_BROADCAST, message, wParam, lParam); }

// Reads the address out of the message block, so lParam must not be null; HandleEvent tests it
// before each call.
uint64_t AddressOf(LPARAM lParam) { return *reinterpret_cast<const uint64_t*>(lParam); }

void DisconnectAvrcp() {
  const uint64_t address = AutoConnectAddress();
  Stack().AVRCP_Disconnect(&address);
}

}  // namespace

int GPhoneApp::Init() {
  GetDeviceList();
  GetKnownList();
  return 1;
}

// If the known list was never loaded there is nothing to write, and the stored list is left as it
// is.
void GPhoneApp::Save() {
  if (m_pKnownList) m_pKnownList->SaveToIni();
}

BtDeviceList* GPhoneApp::GetDeviceList() {
  if (!m_pDeviceList) m_pDeviceList = std::make_unique<BtDeviceList>();
  return m_pDeviceList.get();
}

// The stored list is read once, on first use; later calls return the same object, which this class
// owns.
BtDeviceList* GPhoneApp::GetKnownList() {
  if (!m_pKnownList) {
    m_pKnownList = std::make_unique<BtDeviceList>();
    m_pKnownList->LoadFromIni();
  }
  return m_pKnownList.get();
}

// The handlers receive references into the block, which is freed on return, so they must copy
// whatever they keep. IsBtBlockMessage may accept only messages whose lParam is null or memory
// from malloc: for WM_BT_MODE_IND, for example, lParam is a plain number and must not be freed.
void GPhoneApp::HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  // Every block is this handler's to free, whatever it does with it.
  std::unique_ptr<void, decltype(&std::free)> block(
      IsBtBlockMessage(message) ? reinterpret_cast<void*>(lParam) : nullptr, &std::free);
  switch (message) {
    case GAPP_MSG_VALIDATE: ValidateMainWindow(); break;
    case WM_BT_PAIR_CNF:
      // Zero means success. The device stored for auto-connect is the one OnLinkKey put into
      // m_CurDevice, so the link key has to arrive before this confirmation.
      if (wParam == 0) {
        Mask() |= BT_PROFILE_PAIRED;
        g_BtAutoConnect.Update(m_CurDevice.m_u8Address, m_CurDevice.m_szName);
      }
      break;
    case WM_BT_SERVICES_CNF:
      if (lParam) OnServices(*reinterpret_cast<const BtServicesCnf*>(lParam));
      break;
    case WM_BT_SETMODE_CNF: OnSetModeConfirmed(); break;
    case WM_BT_LINKKEY_IND:
      if (lParam) OnLinkKey(*reinterpret_cast<const BtLinkKeyInd*>(lParam));
      break;
    case WM_BT_HFP_DISCONNECT_IND: OnHfpDisconnect(); break;
    case WM_BT_HFP_CONNECT_IND:
      PBMGR_SetPauseFileName(BT_PAUSE_FILE);
      if (lParam) {
        Mask() |= BT_PROFILE_HFP_CONNECTED;
        // The call history of the previous connection is dropped and marked for loading before
        // OnHfpConnect runs. WM_BT_HFP_CONNECTED is posted last, when the contacts and device
        // lists are already up to date.
        Core().m_fgHistoryToLoad = 1;
        if (GPBMgrCommon* all = GPBMgrContext::GetAllHistoryMgr()) all->RemoveAll();
        OnHfpConnect(AddressOf(lParam));
        PostAll(WM_BT_HFP_CONNECTED, 1, 0);
      }
      break;
    case WM_BT_A2DP_CONNECT_IND:
      if (lParam) OnA2dpConnect(AddressOf(lParam));
      break;
    case WM_BT_A2DP_DISCONNECT_IND:
      Mask() &= ~BT_PROFILE_A2DP_STREAM;
      DisconnectProfile(BT_DEVICE_A2DP, m_u8A2dpAddr);
      Core().m_fgA2dpConnected = 0;
      PostAll(WM_BT_PROFILE_STATE, 0, 1);
      if (g_fgMusicReconnect) AdjustHeadsetAudio();
      break;
    case EVT_A2DP_IND_STREAMING:
      Mask() |= BT_PROFILE_A2DP_STREAM;
      // SendMessageW returns only after the windows have handled the message, so they run while
      // g_u4A2dpPlaying still has its old value. The posted WM_BT_A2DP_STATE comes after the
      // change.
      SendMessageW(HWND_BROADCAST, MSG_BT_A2DP_STREAMING, 0, 0);
      g_u4A2dpPlaying = 1;
      PostAll(WM_BT_A2DP_STATE, 0, 0);
      break;
    case WM_BT_A2DP_SUSPEND_IND:
      Mask() |= BT_PROFILE_A2DP_STREAM;
      g_u4A2dpPlaying = 0;
      PostAll(WM_BT_A2DP_STATE, 0, 0);
      break;
    case WM_BT_AVRCP_CONNECT_CNF:
      // A confirmation carries a result and changes state only when that is zero; the AVRCP
      // indications further down carry none and apply at once.
      if (wParam == 0) {
        Mask() |= BT_PROFILE_AVRCP_CONNECTED;
        PostAll(WM_BT_PROFILE_STATE, 0, 1);
      }
      break;
    case WM_BT_AVRCP_DISCONNECT_CNF:
      if (wParam == 0) {
        Mask() &= ~BT_PROFILE_AVRCP_CONNECTED;
        g_u4A2dpPlaying = 0;
        PostAll(WM_BT_PROFILE_STATE, 0, 1);
      }
      break;
    case WM_BT_AVRCP_CONNECT_IND:
      Mask() |= BT_PROFILE_AVRCP_CONNECTED;
      Core().m_fgAvrcpConnected = 1;
      PostAll(WM_BT_PROFILE_STATE, 0, 1);
      break;
    case WM_BT_AVRCP_DISCONNECT_IND:
      Mask() &= ~BT_PROFILE_AVRCP_CONNECTED;
      g_u4A2dpPlaying = 0;
      Core().m_fgAvrcpConnected = 0;
      PostAll(WM_BT_PROFILE_STATE, 0, 1);
      break;
    case WM_BT_DUN_CONNECT_IND:
      if (lParam) OnDunConnect(AddressOf(lParam));
      break;
    case WM_BT_DUN_DISCONNECT_IND:
      Mask() &= ~BT_PROFILE_DUN_CONNECTED;
      Core().m_fgDunConnected = 0;
      DisconnectProfile(BT_DEVICE_DUN, m_u8DunAddr);
      PostAll(WM_BT_PROFILE_STATE, 0, 0);
      break;
    case WM_BT_HSP_CONNECT_IND:
      Mask() |= BT_PROFILE_HSP_CONNECTED;
      if (g_BtSettings.m_fgTestMode) HSP_SendCKPD(0);
      break;
    case WM_BT_HSP_DISCONNECT_IND:
      Mask() &= ~BT_PROFILE_HSP_CONNECTED;
      Core().m_fgHspConnected = 0;
      DisconnectProfile(BT_DEVICE_HSP, m_u8HspAddr);
      g_fgMusicReconnect = 1;
      break;
    case WM_BT_HSP_AUDIO_ON_IND: g_fgHspAudio = 1; break;
    case WM_BT_HSP_AUDIO_OFF_IND: g_fgHspAudio = 0; break;
    case WM_BT_MODE_IND:
      // The old mode is kept because OnSetModeConfirmed looks at the transition, not just at the
      // mode reached.
      Core().m_u4PrevMode = Core().m_u4CurMode;
      Core().m_u4CurMode = static_cast<uint32_t>(lParam);
      break;
  }
}

void GPhoneApp::OnSetModeConfirmed() {
  BtAppPacket& core = Core();
  // Auto-connect starts only on the step from off to connectable. The wish is used up even when
  // g_fgHfpOperation holds the connection back, so a later confirmation does not start it.
  if (core.m_u4PrevMode == BT_MODE_OFF && core.m_u4CurMode == BT_MODE_CONNECTABLE && core.m_fgAutoConnectWanted) {
    if (!g_fgHfpOperation) g_BtAutoConnect.Connect();
    core.m_fgAutoConnectWanted = 0;
  }
  core.m_fgModeConfirmed = 1;
  core.m_fgModePending = 0;
}

void GPhoneApp::OnLinkKey(const BtLinkKeyInd& record) {
  char16_t name[BT_NAME_UNITS] = {};
  const BtDeviceInfo* known = nullptr;
  if (m_pDeviceList && m_pKnownList) {
    // The session list is asked before the stored one. A device found in neither is named by its
    // address.
    known = m_pDeviceList->Find(record.u8Address);
    if (!known) known = m_pKnownList->Find(record.u8Address);
  }
  if (known) {
    std::memcpy(name, known->m_szName, sizeof name);
  } else {
    FormatAddressName(record.u8Address, name);
  }
  std::memcpy(m_CurDevice.m_szName, name, sizeof name);
  m_CurDevice.m_u8Address = record.u8Address;
  Multi_ToUnicode(m_CurDevice.m_szConnectKey, record.szLinkKey);
  m_fgLinkKeySeen = 1;
  if (!m_pDeviceList && !m_pKnownList) Init();
  // Must follow the assignments above, since SetPin takes its target from m_CurDevice.
  SetPin();
}

// The PIN from the settings wins over the built-in one, and the current device over the
// auto-connect address. Without a target or a PIN nothing is sent to the stack.
void GPhoneApp::SetPin() {
  char16_t pin[BT_PIN_UNITS];
  std::memcpy(pin, g_BtSettings.m_szPinCode, sizeof pin);
  if (!pin[0]) ReadBuiltInPin(pin);
  uint64_t target = m_CurDevice.m_u8Address;
  if (!target) g_BtAutoConnect.GetAddress(&target);
  if (!target) return;
  if (!pin[0]) {
    OutputDebugStringW(u"[KESTROM] no PIN is set for pairing\r\n");
    return;
  }
  char text[11] = {};
  UnicodeToMulti(text, pin);
  Stack().BM_SetPIN(target, text);
  std::memset(text, 0, sizeof text);
}

void GPhoneApp::OnServices(const BtServicesCnf& record) {
  m_ServiceScratch.m_u8ServiceAddr = record.u8Address;
  ServiceMaskToList(record.u4ServiceMask, &m_ServiceScratch);
  if (m_pKnownList) {
    if (BtDeviceInfo* known = m_pKnownList->Find(record.u8Address)) {
      known->m_u8ServiceAddr = record.u8Address;
      ServiceMaskToList(record.u4ServiceMask, known);
      // An empty service list does not mark the services as known, nor does it take back a mark
      // set earlier.
      if (known->m_u4ServiceCount) known->m_fgServicesKnown = 1;
    }
  }
  if (BtDeviceInfo* selected = GetDeviceList()->GetAt(m_nSelDevice)) {
    selected->m_u8ServiceAddr = m_ServiceScratch.m_u8ServiceAddr;
    selected->m_u4ServiceCount = m_ServiceScratch.m_u4ServiceCount;
    std::memcpy(selected->m_au4Services, m_ServiceScratch.m_au4Services, sizeof selected->m_au4Services);
    if (selected->m_u4ServiceCount) selected->m_fgServicesKnown = 1;
  }
}

void GPhoneApp::OnHfpConnect(uint64_t u8Address) {
  if (u8Address != 0) {
    // A phone the stack cannot describe is named by its address, as every unknown device is.
    m_fgRemoteInfo = Stack().SDP_GetRemoteInfo(AddressLow(u8Address), AddressHigh(u8Address), &m_RemoteInfo) == 0;
    if (!m_fgRemoteInfo) FormatAddressName(u8Address, m_RemoteInfo.szName);
    // Must run before the address is saved and before ConnectProfile overwrites m_u8HfpAddr. It
    // compares the new phone with the previous one, and after either step the previous address
    // could already be the new one, so another phone's contacts would be kept.
    LoadPhoneBookOf(u8Address);
    g_BtAutoConnect.Update(u8Address, m_RemoteInfo.szName);
    std::memcpy(m_CurDevice.m_szName, m_RemoteInfo.szName, sizeof m_CurDevice.m_szName);
  }
  SaveIniInt64("DeviceIpAddr", "devaddr", u8Address, BT_CONFIG_INI);
  Core().m_fgHfpConnected = 1;
  const BtDeviceInfo* device = ConnectProfile(u8Address, BT_DEVICE_HFP, m_u8HfpAddr);
  lstrcpynW(Core().m_HfpDevice.szName, device->m_szName, BT_NAME_UNITS);
  Core().m_HfpDevice.u8Address = device->m_u8Address;
  GetDeviceList()->SaveToIni();
  MakeKnown(u8Address);
  g_CallApp.OnLinkUp();
  Core().SetMode(BT_MODE_ON);
  PostAll(WM_BT_PROFILE_STATE, 0, 0);
}

// The phone whose phone book is stored gets it from the local files; another phone's would be
// the wrong one, so the stored contacts go.
void GPhoneApp::LoadPhoneBookOf(uint64_t u8Address) {
  // On the first connection after a start no address is remembered yet, so the one saved by the
  // last connection is used. If there is none either, the contacts are left alone and only the
  // history may be marked for loading.
  if (m_u8HfpAddr == 0) {
    m_u8HfpAddr = ReadIniInt64("DeviceIpAddr", "devaddr", 0, BT_CONFIG_INI);
    if (m_u8HfpAddr == 0) {
      g_BtAutoConnect.Load();
      char text[17];
      FormatAddressText(u8Address, text);
      char16_t wide[17];
      Multi_ToUnicode(wide, text);
      // The addresses are compared as text, so FormatAddressText and GetAddressText must write the
      // same format.
      if (lstrcmpW(wide, g_BtAutoConnect.GetAddressText()) == 0) Core().m_fgHistoryToLoad = 1;
      return;
    }
  }
  GPBMgrCommon* contacts = GPBMgrContext::GetContactMgr();
  if (!contacts) return;
  if (u8Address == m_u8HfpAddr) {
    g_fgPBLoadNeeded = 1;
    g_u4PBLoaderToUse = PB_LOADER_LOCAL;
    g_ePBCurType = E_PB_CONTACT;
    // Set before Load, because LoadList reads the loader mode at the moment it runs and with no
    // valid mode would only empty the list.
    GPBMgrContext::SetLoaderMode(PB_LOADER_LOCAL);
    contacts->Load();
    g_nLocalContacts = contacts->GetCount();
  } else {
    contacts->RemoveAll();
    g_nLocalContacts = 0;
    // The stored list goes as well as the one in memory, or the former phone's contacts could be
    // loaded for this one next time.
    PBDeleteLocalList(E_PB_CONTACT);
  }
}

void GPhoneApp::OnHfpDisconnect() {
  Mask() &= ~BT_PROFILE_HFP_CONNECTED;
  Core().m_fgHfpConnected = 0;
  DisconnectProfile(BT_DEVICE_HFP, m_u8HfpAddr);
  Core().SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE);
  g_CallApp.OnLinkLost();
  // Sent rather than posted: the windows have handled the loss of the phone before the audio and
  // remote control links are taken down.
  SendMessageW(HWND_BROADCAST, WM_BT_PROFILE_STATE, 0, 0);
  g_fgMusicReconnect = 0;
  Stack().HSPG_RemoveConnection();
  Stack().A2DP_Disconnect();
  Core().m_fgA2dpConnected = 0;
  // The mask bit is left for the AVRCP disconnect events to clear.
  if (Mask() & BT_PROFILE_AVRCP_CONNECTED) DisconnectAvrcp();
  PostAll(WM_BT_HFP_DISCONNECTED, 0, 0);
}

void GPhoneApp::OnA2dpConnect(uint64_t u8Address) {
  // The stream bit has to be tested before the next line clears it. Clearing it also steers
  // AdjustHeadsetAudio at the end: with a headset connected and its audio off, that call then asks
  // for the audio to be turned on.
  if (!(Mask() & BT_PROFILE_A2DP_STREAM)) Stack().AVRCP_Connect(&u8Address);
  Mask() &= ~BT_PROFILE_A2DP_STREAM;
  const BtDeviceInfo* device = ConnectProfile(u8Address, BT_DEVICE_A2DP, m_u8A2dpAddr);
  BtProfileDevice& kept = Core().m_A2dpDevice;
  std::memcpy(kept.szName, device->m_szName, sizeof kept.szName);
  kept.u8Address = device->m_u8Address;
  kept.u4Cod = device->m_u4Cod;
  MakeKnown(u8Address);
  Core().m_fgA2dpConnected = 1;
  PostAll(WM_BT_PROFILE_STATE, 0, 1);
  if (g_fgMusicReconnect) AdjustHeadsetAudio();
}

void GPhoneApp::OnDunConnect(uint64_t u8Address) {
  Mask() |= BT_PROFILE_DUN_CONNECTED;
  Core().m_fgDunConnected = 1;
  const BtDeviceInfo* device = ConnectProfile(u8Address, BT_DEVICE_DUN, m_u8DunAddr);
  BtProfileDevice& kept = Core().m_DunDevice;
  std::memcpy(kept.szName, device->m_szName, sizeof kept.szName);
  kept.u8Address = device->m_u8Address;
  kept.u4Cod = device->m_u4Cod;
  kept.u4Extra = device->m_u4Extra;
  MakeKnown(u8Address);
  PostAll(WM_BT_PROFILE_STATE, 0, 0);
}

// Adds the device to the session list if it is not there, so the returned entry can be used to
// fill the kept profile data. The list owns the entry. u8Remembered refers to the caller's member
// for this profile, which DisconnectProfile later needs to find the device.
BtDeviceInfo* GPhoneApp::ConnectProfile(uint64_t u8Address, uint32_t u4Bit, uint64_t& u8Remembered) {
  BtDeviceList* list = GetDeviceList();
  int index = list->IndexOf(u8Address);
  if (index < 0) index = list->AddByAddress(u8Address);
  list->SetFlags(index, u4Bit, 1);
  u8Remembered = u8Address;
  return list->GetAt(index);
}

void GPhoneApp::DisconnectProfile(uint32_t u4Bit, uint64_t u8Remembered) {
  BtDeviceList* list = GetDeviceList();
  // Disconnecting passes every bit except this one, where ConnectProfile passes the bit alone; the
  // last argument tells SetFlags which form it gets.
  list->SetFlags(list->IndexOf(u8Remembered), ~u4Bit, 0);
}

void GPhoneApp::MakeKnown(uint64_t u8Address) {
  BtDeviceList* known = GetKnownList();
  // A device already known keeps its stored entry unchanged, and no duplicate is added.
  if (known->Find(u8Address)) return;
  // The known list takes ownership of what is added, so it gets a copy of its own instead of
  // sharing the session list's entry.
  auto record = std::make_unique<BtDeviceInfo>();
  if (const BtDeviceInfo* device = GetDeviceList()->Find(u8Address)) {
    std::memcpy(record->m_szName, device->m_szName, sizeof record->m_szName);
    record->m_u8Address = device->m_u8Address;
    record->m_u4Cod = device->m_u4Cod;
    record->m_fgValid = device->m_fgValid;
    record->m_fgDefaultKey = device->m_fgDefaultKey;
    std::memcpy(record->m_szConnectKey, device->m_szConnectKey, sizeof record->m_szConnectKey);
    record->m_u8ServiceAddr = device->m_u8ServiceAddr;
    record->m_u4ServiceCount = device->m_u4ServiceCount;
    std::memcpy(record->m_au4Services, device->m_au4Services, sizeof record->m_au4Services);
  } else {
    record->m_u8Address = u8Address;
    FormatAddressName(u8Address, record->m_szName);
  }
  known->Add(std::move(record));
}

// Headset audio and music streaming exclude each other here: streaming with audio on asks for off,
// no streaming with audio off asks for on. In the other two cases the state already fits and no
// request is sent.
void GPhoneApp::AdjustHeadsetAudio() {
  const uint32_t mask = Mask();
  if (!(mask & BT_PROFILE_HSP_CONNECTED)) return;
  if ((mask & BT_PROFILE_A2DP_STREAM) && g_fgHspAudio) {
    Stack().HSPG_AudioConnection(0);
  } else if (!(mask & BT_PROFILE_A2DP_STREAM) && !g_fgHspAudio) {
    Stack().HSPG_AudioConnection(1);
  }
}

// Acts only while the stream bit is set, and makes the headset audio follow the presence of calls.
// u4CallsPresent must be 0 or 1, not a count: a 2 would differ from an audio state of 1 and cause
// a needless request.
void GPhoneApp::AdjustHeadsetAudio(uint32_t u4CallsPresent) {
  const uint32_t mask = Mask();
  if ((mask & BT_PROFILE_HSP_CONNECTED) && (mask & BT_PROFILE_A2DP_STREAM) && g_fgHspAudio != u4CallsPresent)
    Stack().HSPG_AudioConnection(u4CallsPresent);
}
