// The devices the phone program has paired with or connected to, as records in lists and in the
// device file HU_BlueDevice.ini.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#define BT_NAME_UNITS 32
#define BT_KEY_UNITS 20
#define BT_MAX_SERVICES 50

// Profile bits of a device (m_u4ProfileFlags).
#define BT_DEVICE_HFP 4u
#define BT_DEVICE_A2DP 8u
#define BT_DEVICE_DUN 128u
#define BT_DEVICE_HSP 256u

struct BtDeviceInfo {
  char16_t m_szName[BT_NAME_UNITS];
  uint64_t m_u8Address;
  uint32_t m_u4Cod;    // class of device
  uint32_t m_u4Extra;  // copied with the device from the stack's records
  uint64_t m_u8ServiceAddr;
  uint32_t m_au4Services[BT_MAX_SERVICES];
  uint32_t m_u4ServiceCount;
  char16_t m_szConnectKey[BT_KEY_UNITS];  // link key text
  uint8_t m_fgDefaultKey;
  uint8_t m_fgFromFile;
  uint32_t m_u4ProfileFlags;  // BT_DEVICE_ bits
  uint8_t m_fgServicesKnown;
  uint8_t m_fgValid;      // paired or connected; set whenever a profile bit is
  uint8_t m_fgNameKnown;  // the name is the device's own, not made from its address
};

// Records in insertion order, unique by address; the list owns them.
class BtDeviceList {
public:
  BtDeviceList() = default;
  BtDeviceList(const BtDeviceList&) = delete;
  BtDeviceList& operator=(const BtDeviceList&) = delete;

  int GetCount() const { return static_cast<int>(m_Devices.size()); }
  BtDeviceInfo* GetAt(int index) const;  // NULL outside 0..count-1
  BtDeviceInfo* Find(uint64_t address) const;
  int IndexOf(uint64_t address) const;  // -1 when missing
  // -1 for NULL; otherwise the count after it. A record whose address is present is released,
  // and only gives the list's record its name when that name was made from the address.
  int Add(std::unique_ptr<BtDeviceInfo> record);
  // The index of a new valid record for the address, named by the stack when it knows the device.
  int AddByAddress(uint64_t address);
  // flags := flags | bits when set, else flags & bits (callers pass the complement to clear).
  void SetFlags(int index, uint32_t bits, int set);
  void RemoveAll() { m_Devices.clear(); }

  // The whole list into the device file.
  void SaveToIni() const;
  // The device file into this list, and a copy of each record into the phone application's
  // device list; 0 when the file does not exist.
  int LoadFromIni();

private:
  std::vector<std::unique_ptr<BtDeviceInfo>> m_Devices;
};

// Six upper-case pairs joined by ':' from the last twelve digits of the address text, missing
// leading digits as '0': "abc" gives "00:00:00:00:0A:BC". name holds at least 18 units.
void FormatAddressName(const char* addressText, char16_t* name);
// The device's name made from its address.
void FormatAddressName(uint64_t address, char16_t (&name)[BT_NAME_UNITS]);
// The service list of a stack service mask: 64 for hands-free or headset, 2048 for music, then
// 136, 8 or 128 for dial-up and the phone book; a zero mask leaves the record as it is.
void ServiceMaskToList(uint32_t mask, BtDeviceInfo* record);
// The OR of the record's services.
uint32_t ServiceListToMask(const BtDeviceInfo& record);
