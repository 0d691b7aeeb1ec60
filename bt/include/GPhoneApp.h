// The phone application: it follows the Bluetooth connections (pairing and link keys, service
// searches, the hands-free, headset, music, remote-control and dial-up links, the stack's mode and
// the reconnection at start), keeps the core's profile bits and each device's up to date, and
// tells every window about changes.
#pragma once

#include <blueman.h>
#include "BtDeviceList.h"
#include "GApp.h"

#include <cstdint>
#include <memory>

class GPhoneApp : public GApp {
public:
  GPhoneApp() : GApp(GAPP_PHONE) {}

  // Creates the device list, and the known list from the device file; 1.
  int Init() override;
  // Writes the known list to the device file, when it exists.
  void Save() override;
  void HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The paired-device list the settings screen shows, made empty on first use.
  BtDeviceList* GetDeviceList();
  // The devices seen in this run, loaded from the device file on first use.
  BtDeviceList* GetKnownList();
  // Hands the stored PIN (or the built-in one) to the stack for the current device.
  void SetPin();
  // While music streams over the headset link, its audio follows the calls: on (1) while the
  // phone has calls, off (0) when it has none.
  void AdjustHeadsetAudio(uint32_t u4CallsPresent);

  std::unique_ptr<BtDeviceList> m_pDeviceList;
  std::unique_ptr<BtDeviceList> m_pKnownList;
  uint8_t m_fgLinkKeySeen = 0;
  BtDeviceInfo m_ServiceScratch{};
  BtDeviceInfo m_CurDevice{};  // the device of the last pairing or hands-free connection
  int32_t m_nSelDevice = -1;   // the device selected on the settings screen
  uint64_t m_u8A2dpAddr = 0;
  uint64_t m_u8DunAddr = 0;
  uint64_t m_u8HspAddr = 0;
  uint64_t m_u8HfpAddr = 0;  // also the phone whose phone book is stored
  uint8_t m_fgRemoteInfo = 0;
  BtLocalInfo m_RemoteInfo{};

private:
  void OnHfpConnect(uint64_t u8Address);
  void OnHfpDisconnect();
  void OnLinkKey(const BtLinkKeyInd& record);
  void OnServices(const BtServicesCnf& record);
  void OnSetModeConfirmed();
  void OnA2dpConnect(uint64_t u8Address);
  void OnDunConnect(uint64_t u8Address);
  void LoadPhoneBookOf(uint64_t u8Address);
  // The device's index in the device list, adding it when missing, with the profile's bit set.
  BtDeviceInfo* ConnectProfile(uint64_t u8Address, uint32_t u4Bit, uint64_t& u8Remembered);
  void DisconnectProfile(uint32_t u4Bit, uint64_t u8Remembered);
  void MakeKnown(uint64_t u8Address);
  void AdjustHeadsetAudio();
};

extern GPhoneApp g_PhoneApp;

// Set when the headset link drops, cleared when the hands-free link drops.
extern uint8_t g_fgMusicReconnect;
// Follows the headset audio indications.
extern uint8_t g_fgHspAudio;
// The phone is playing music (the music screen reads and writes it).
extern uint32_t g_u4A2dpPlaying;
