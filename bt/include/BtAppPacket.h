// The one Bluetooth core object: it starts the stack, keeps the connection state that the screens
// read, owns the stack wrappers, and turns the stack's events (its two callbacks, on the stack's
// thread) into messages posted to the main window, with the data that must outlive the callback
// copied into heap blocks that the handlers free.
#pragma once

#include "BtCommand.h"
#include "GApp.h"
#include "win/types.h"

#include <atomic>
#include <cstdint>

// Profile bits of the core (m_u4ProfileMask).
#define BT_PROFILE_PAIRED 1u
#define BT_PROFILE_A2DP_STREAM 2u
#define BT_PROFILE_HFP_CONNECTED 4u
#define BT_PROFILE_AVRCP_CONNECTED 8u
#define BT_PROFILE_DUN_CONNECTED 16u
#define BT_PROFILE_HSP_CONNECTED 32u

// The device a profile last connected with.
struct BtProfileDevice {
  char16_t szName[32];
  uint64_t u8Address;
  uint32_t u4Cod;
  uint32_t u4Extra;
};

struct BtHfpDevice {
  uint64_t u8Address;
  char16_t szName[32];
};

// A copy of the local device record, applied again with every mode change once valid.
struct BtLocalCopy {
  uint32_t u4Valid;
  BtLocalInfo Info;
};

class BtAppPacket {
public:
  BtAppPacket() = default;
  BtAppPacket(const BtAppPacket&) = delete;
  BtAppPacket& operator=(const BtAppPacket&) = delete;

  // Start-up worker thread: binds the stack with the main window as receiver of its events; 1.
  int Init(HWND* pMainWnd);
  // 0..4; another value applies the flags as they are.
  void SetMode(uint32_t u4Mode);
  uint32_t GetProfileFlags() const { return m_u4ProfileMask; }
  BtCommand& GetCommand() { return m_Command; }
  void SetDunConnected(uint32_t u4Connected) { m_fgDunConnected = u4Connected; }

  // The core translation tables (stack thread).
  void OnConfirm(uint32_t u4Event, uint32_t u4Param, void* pData);
  void OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData);

  uint8_t m_fgAutoConnectWanted = 0;
  uint32_t m_u4AutoConnectTried = 0;
  HWND m_hMainWnd = nullptr;
  BtRepaintApp m_RepaintApp;
  uint32_t m_fgA2dpConnected = 0;
  uint32_t m_fgDunConnected = 0;
  uint32_t m_fgHfpConnected = 0;
  uint32_t m_fgHspConnected = 0;
  uint32_t m_fgAvrcpConnected = 0;
  std::atomic<uint32_t> m_fgLinkLost{0};  // written on the stack thread
  BtProfileDevice m_A2dpDevice{};
  BtProfileDevice m_DunDevice{};
  uint32_t m_u4ProfileMask = 0;
  uint32_t m_fgModeConfirmed = 0;
  uint8_t m_fgModePending = 0;
  uint32_t m_fgHistoryToLoad = 0;
  BtCommand m_Command;
  uint32_t m_u4CurMode = 0;
  uint32_t m_u4PrevMode = 0;
  BtHfpDevice m_HfpDevice{};
  uint8_t m_fgCallAudio = 0;
  uint8_t m_fgModeOn = 0;
  uint8_t m_fgModeB = 0;
  uint8_t m_fgModeC = 0;
  BtLocalCopy m_LocalInfo{};

private:
  void ApplyMode();
};

// The core object, made at start and never freed; NULL until then.
extern BtAppPacket* g_pBtAppPacket;
// The stack mode last applied (0..4).
extern uint32_t g_u4BtMode;
// Set while a hands-free connection or removal is under way; any confirmation clears it.
extern std::atomic<uint8_t> g_fgHfpOperation;

// The callbacks registered with the stack.
uint32_t BtCnfCallback(uint32_t u4Reserved, uint32_t u4Event, uint32_t u4Param, void* pData);
uint32_t BtIndCallback(uint32_t u4Reserved, uint32_t u4Event, uint32_t u4Param, void* pData);

// Posts a translated event to the main window. With a block size, data (size bytes) is copied
// into a new heap block that the handler frees, or lParam is 0 when there is no data; an event
// whose block cannot be allocated is dropped. Whether it was posted.
bool PostBtEvent(UINT message, uint32_t u4Param, void* pData, size_t blockSize);
