// Fuzz entry of the paired-device file: the bytes are HU_BlueDevice.ini of a device of their own.
#include "bt/include/BtDeviceList.h"
#include "bt/include/GPhoneApp.h"
#include "hu/device_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

char g_szRoot[] = "/tmp/hu-device-file-fuzz-XXXXXX";

void RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_szRoot, ignored);
}

// The device's own folder, made once for the process and removed at its end.
const std::filesystem::path& DeviceFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path root = mkdtemp(g_szRoot);
    std::atexit(RemoveRoot);
    hu::SetDeviceRoot(root.string());
    std::filesystem::create_directories(root / "ResidentFlash" / "config");
    return root / "ResidentFlash" / "config" / "HU_BlueDevice.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  std::ofstream(DeviceFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(size));
  BtDeviceList list;
  list.LoadFromIni();
  uint64_t u8Sum = 0;
  for (int i = 0; i < list.GetCount(); ++i) u8Sum += list.GetAt(i)->m_u8Address + list.GetAt(i)->m_szName[0];
  g_PhoneApp.GetDeviceList()->RemoveAll();
  return u8Sum == 1;  // keeps the walk
}
