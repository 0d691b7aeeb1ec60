/*
 * Keeps the known Bluetooth devices in memory, one owned record per device, and stores them in an
 * ini file. Loading reads the numbered sections, skips those without an address and gives every
 * record both to this list and, as a copy, to the phone application's list. Saving writes the
 * records back under numbers that start at 1, with the link key going through ProtectConnectKey.
 * Services are held as a short list but stored as one bit mask, and two functions convert between
 * these forms. Where no name is known, one is built from the address digits.
 */
#include "bt/include/BtDeviceList.h"

#include <common.h>
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"
#include "bt/include/BtAddress.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtConnectKey.h"
#include "bt/include/BtFiles.h"
#include "bt/include/GPhoneApp.h"
#include "libs/ini/ini_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The file comes from flash that anything may have written: the count is not trusted, and a
// list longer than this would be more than any head unit pairs with.
constexpr int kMaxFileDevices = 64;

void ItemSection(int n, char (&section)[32]) { std::snprintf(section, sizeof section, "%s%d", "DeviceItem", n); }

void WriteInt(const char* section, const char* key, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  WriteIniString(section, key, text, BT_DEVICE_INI);
}

// Reads section number n, counted from 1, into a new record, or returns null when it holds no
// usable address. The one text buffer serves every key in turn; the empty default keeps a missing
// key from inheriting the text of the one before.
std::unique_ptr<BtDeviceInfo> ReadItem(int n) {
  char section[32];
  ItemSection(n, section);
  char text[256] = {};
  ReadIniString(section, "DeviceAddress", text, sizeof text, "", BT_DEVICE_INI);
  const uint64_t address = ParseAddressText(text);
  // A missing section, or one without an address, describes no device.
  if (address == 0) return nullptr;

  auto record = std::make_unique<BtDeviceInfo>();
  record->m_u8Address = address;
  ReadIniString(section, "Devicename", text, sizeof text, "", BT_DEVICE_INI);
  Multi_ToUnicode(record->m_szName, text);
  ReadIniString(section, "ConnectKey", text, sizeof text, "", BT_DEVICE_INI);
  UnprotectConnectKey(text, record->m_szConnectKey);
  record->m_u4Cod = static_cast<uint32_t>(ReadIniInt(section, "DeviceCod", 0, BT_DEVICE_INI));
  record->m_fgDefaultKey = static_cast<uint8_t>(ReadIniInt(section, "DefaultKey", 0, BT_DEVICE_INI));
  const uint32_t mask = static_cast<uint32_t>(ReadIniInt(section, "ServiceMask", 0, BT_DEVICE_INI));
  record->m_u8ServiceAddr = address;
  ServiceMaskToList(mask, record.get());
  // Has to follow ServiceMaskToList, which sets the count. A mask with none of the known bits,
  // such as 1, gives a count of 0 and so services that are not known.
  record->m_fgServicesKnown = record->m_u4ServiceCount != 0;
  record->m_fgFromFile = 1;
  record->m_fgValid = 1;
  record->m_fgNameKnown = 1;
  std::memset(text, 0, sizeof text);
  return record;
}

}  // namespace

// Any index outside the list gives null, so Find can hand over the -1 of IndexOf unchecked. The
// list owns the record; the pointer stays good when the list grows, because the vector moves only
// the owning pointers.
BtDeviceInfo* BtDeviceList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_Devices[static_cast<size_t>(index)].get();
}

BtDeviceInfo* BtDeviceList::Find(uint64_t address) const { return GetAt(IndexOf(address)); }

int BtDeviceList::IndexOf(uint64_t address) const {
  for (size_t i = 0; i < m_Devices.size(); ++i)
    if (m_Devices[i]->m_u8Address == address) return static_cast<int>(i);
  return -1;
}

// Takes ownership and returns the number of devices, not an index, or -1 for a null record. An
// address already in the list is not added again: the new record is freed, and at most its name is
// kept, when the present one has no known name.
int BtDeviceList::Add(std::unique_ptr<BtDeviceInfo> record) {
  if (!record) return -1;
  if (BtDeviceInfo* present = Find(record->m_u8Address)) {
    if (!present->m_fgNameKnown && record->m_fgNameKnown)
      std::memcpy(present->m_szName, record->m_szName, sizeof present->m_szName);
    return GetCount();
  }
  m_Devices.push_back(std::move(record));
  return GetCount();
}

// Asks the stack for the name and returns the index of the new record. The address is not looked
// up first, so a caller that wants it in the list only once must check with IndexOf before.
int BtDeviceList::AddByAddress(uint64_t address) {
  auto record = std::make_unique<BtDeviceInfo>();
  record->m_u8Address = address;
  record->m_fgValid = 1;
  BtLocalInfo remote{};
  if (g_pBtAppPacket &&
      g_pBtAppPacket->GetCommand().SDP_GetRemoteInfo(AddressLow(address), AddressHigh(address), &remote) == 0) {
    std::memcpy(record->m_szName, remote.szName, sizeof record->m_szName);
    record->m_fgNameKnown = 1;
  } else {
    // The name made from the address leaves m_fgNameKnown at 0, so Add can still replace it with a
    // real one.
    FormatAddressName(address, record->m_szName);
  }
  m_Devices.push_back(std::move(record));
  return GetCount() - 1;
}

void BtDeviceList::SetFlags(int index, uint32_t bits, int set) {
  BtDeviceInfo* record = GetAt(index);
  if (!record) return;
  record->m_u4ProfileFlags = set ? (record->m_u4ProfileFlags | bits) : (record->m_u4ProfileFlags & bits);
  if (record->m_u4ProfileFlags) record->m_fgValid = 1;
}

void BtDeviceList::SaveToIni() const {
  WriteInt("Device", "DeviceCount", static_cast<uint32_t>(GetCount()));
  for (int i = 0; i < GetCount(); ++i) {
    const BtDeviceInfo& record = *m_Devices[static_cast<size_t>(i)];
    char section[32];
    // Sections count from 1 while the list counts from 0: the record at index 0 goes to
    // DeviceItem1, as LoadFromIni expects.
    ItemSection(i + 1, section);
    char text[BT_NAME_UNITS * 2] = {};
    UnicodeToMulti(text, record.m_szName);
    // A line break in a name chosen on the remote device would otherwise split the ini line in
    // two.
    MakeIniValue(text);
    WriteIniString(section, "Devicename", text, BT_DEVICE_INI);
    char address[17];
    FormatAddressText(record.m_u8Address, address);
    WriteIniString(section, "DeviceAddress", address, BT_DEVICE_INI);
    WriteInt(section, "DeviceCod", record.m_u4Cod);
    WriteIniString(section, "ConnectKey", ProtectConnectKey(record.m_szConnectKey).c_str(), BT_DEVICE_INI);
    WriteInt(section, "DefaultKey", record.m_fgDefaultKey);
    WriteInt(section, "ServiceMask", ServiceListToMask(record));
  }
}

// Returns 0 only when the file is missing, and 1 otherwise, even if no device was read.
int BtDeviceList::LoadFromIni() {
  if (!GIsFileExist(BT_DEVICE_INI_W)) return 0;
  // A count of -3 becomes 0 and one of 500 becomes 64.
  const int count = std::clamp(ReadIniInt("Device", "DeviceCount", 0, BT_DEVICE_INI), 0, kMaxFileDevices);
  BtDeviceList* deviceList = g_PhoneApp.GetDeviceList();
  for (int n = 1; n <= count; ++n) {
    std::unique_ptr<BtDeviceInfo> record = ReadItem(n);
    if (!record) continue;
    // Each list owns its records, so the second needs its own copy, made before the move empties
    // the pointer.
    auto copy = std::make_unique<BtDeviceInfo>(*record);
    Add(std::move(record));
    deviceList->Add(std::move(copy));
  }
  return 1;
}

// Writes six upper-case pairs with colons. The ten digits "1a2b3c4d5e" are filled up to
// "001a2b3c4d5e" and give "00:1A:2B:3C:4D:5E"; a text of sixteen loses its first four. The name
// must have room for 18 units: 12 digits, 5 colons and the zero.
void FormatAddressName(const char* addressText, char16_t* name) {
  const size_t length = std::strlen(addressText);
  // The twelve digits, right-aligned: the last ones of a longer text, '0' before a shorter one.
  char digits[12];
  for (size_t i = 0; i < 12; ++i) {
    const size_t fromEnd = 12 - i;
    digits[i] = fromEnd <= length ? addressText[length - fromEnd] : '0';
  }
  for (size_t pair = 0, out = 0; pair < 6; ++pair) {
    for (size_t d = 0; d < 2; ++d) {
      const char c = digits[2 * pair + d];
      name[out++] = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (pair < 5) name[out++] = u':';
  }
  name[17] = 0;
}

void FormatAddressName(uint64_t address, char16_t (&name)[BT_NAME_UNITS]) {
  char text[17];
  FormatAddressText(address, text);
  FormatAddressName(text, name);
}

// Reduces groups of mask bits to one service value each, in a fixed order, overwriting the list
// from its start. Mask 0x1028 has a bit in 0x60, one in 0x1800 and bit 8 without 0x180, so the
// list becomes 64, 2048, 8. A mask of 0 leaves the record untouched.
void ServiceMaskToList(uint32_t mask, BtDeviceInfo* record) {
  if (!mask) return;
  uint32_t count = 0;
  if (mask & 0x60) record->m_au4Services[count++] = 64;
  if (mask & 0x1800) record->m_au4Services[count++] = 2048;
  if ((mask & 8) && (mask & 0x180)) {
    // Bit 8 together with a bit of 0x180 becomes the single entry 136, which is 128 + 8, and not
    // two entries.
    record->m_au4Services[count++] = 136;
  } else if (mask & 8) {
    record->m_au4Services[count++] = 8;
  } else if (mask & 0x180) {
    record->m_au4Services[count++] = 128;
  }
  record->m_u4ServiceCount = count;
}

// Joins the entries back into one mask: 64, 2048 and 136 give 0x8C8, which ServiceMaskToList turns
// into the same three. The second bound keeps a count that is too large from reading past the
// array.
uint32_t ServiceListToMask(const BtDeviceInfo& record) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < record.m_u4ServiceCount && i < BT_MAX_SERVICES; ++i) mask |= record.m_au4Services[i];
  return mask;
}
