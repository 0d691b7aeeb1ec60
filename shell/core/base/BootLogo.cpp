/*
 * Composes the boot picture in memory and sends it to the disk driver. WriteBootLogo picks the
 * path: the default file goes out whole, header included, while a numbered logo loses its header
 * and passes to WriteLogoOverBackground, which lays it into the background and can compare what
 * the device returns. Both take the same recursive lock, so the nested call does not block itself.
 * The device is opened only after the needed files are read.
 */
#include "BootLogo.h"

#include <diskio.h>

#include <cstring>
#include <mutex>
#include <new>

namespace {

// The boot-picture driver's own requests.
constexpr DWORD IOCTL_BOOTLOGO_WRITE = CTL_CODE(FILE_DEVICE_DISK, 2027, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD IOCTL_BOOTLOGO_READ = CTL_CODE(FILE_DEVICE_DISK, 2028, METHOD_BUFFERED, FILE_ANY_ACCESS);

constexpr DWORD kHeaderBytes = 8;
constexpr DWORD kScreenRowBytes = 800 * 2;
constexpr DWORD kPictureBytes = kScreenRowBytes * 480;
constexpr DWORD kPictureFileBytes = kHeaderBytes + kPictureBytes;
constexpr DWORD kLogoFileBytes = kHeaderBytes + BOOT_LOGO_ROW_BYTES * BOOT_LOGO_HEIGHT;
// 100 rows of 1600 bytes plus 400 bytes give 160400. The logo's last row ends at 160400 + 249 *
// 1600 + 800 = 559600, inside the 768000 bytes of pixels.
constexpr DWORD kLogoOffset = 100 * kScreenRowBytes + 200 * 2;  // x 200, y 100 in the picture
// No picture file of the store comes near this; a bigger one is not read at all.
constexpr DWORD kLargestStoreFile = 2 * 1024 * 1024;

std::recursive_mutex& BootLogoMutex() {
  static auto* mutex = new std::recursive_mutex;  // the SD-card thread may outlive static destructors
  return *mutex;
}

HANDLE OpenBootDisk() {
  return CreateFileW(u"DSK9:", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

BOOL SendPicture(HANDLE hDisk, BYTE* pData, DWORD size) {
  SG_REQ request = {};
  request.sr_num_sg = 1;
  request.sr_sglist[0].sb_buf = pData;
  request.sr_sglist[0].sb_len = size;
  return DeviceIoControl(hDisk, IOCTL_BOOTLOGO_WRITE, &request, sizeof request, nullptr, 0, nullptr, nullptr);
}

// The caller sizes the buffer first; a driver that returns fewer bytes counts as failed, so a
// partly filled buffer is never compared.
BOOL ReadPictureBack(HANDLE hDisk, std::vector<BYTE>& back) {
  DWORD returned = 0;
  return DeviceIoControl(hDisk, IOCTL_BOOTLOGO_READ, nullptr, 0, back.data(), static_cast<DWORD>(back.size()),
                         &returned, nullptr) &&
         returned == back.size();
}

// Turns a failed allocation into FALSE, so no exception leaves the store's functions for want of
// memory.
BOOL Allocate(std::vector<BYTE>& buffer, DWORD size) {
  try {
    buffer.assign(size, 0);
    return TRUE;
  } catch (const std::bad_alloc&) {
    NKDbgPrintfW(u"LocalAlloc faild. err %d\r\n", ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace

CBootLogoLock::CBootLogoLock() { BootLogoMutex().lock(); }
CBootLogoLock::~CBootLogoLock() { BootLogoMutex().unlock(); }

BOOL ReadLogoFile(LPCWSTR pszPath, DWORD minSize, DWORD maxSize, std::vector<BYTE>& data) {
  HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    NKDbgPrintfW(u"Open LOGO File Failed!\r\n");
    return FALSE;
  }
  DWORD sizeHigh = 0;
  const DWORD size = GetFileSize(hFile, &sizeHigh);
  DWORD read = 0;
  BOOL ok = FALSE;
  // A nonzero high part means 4 GB or more, where the low part alone could pass as a small size.
  if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size < minSize || size > maxSize) {
    NKDbgPrintfW(u"fread faild. err %d\r\n", GetLastError());
  } else if (Allocate(data, size)) {
    // ReadFile can succeed with fewer bytes than asked, so the count is checked too.
    ok = ReadFile(hFile, data.data(), size, &read, nullptr) && read == size;
    if (!ok) NKDbgPrintfW(u"fread faild. err %d\r\n", GetLastError());
  }
  CloseHandle(hFile);
  return ok;
}

BOOL WriteLogoOverBackground(const BYTE* pLogoRows, BOOL bReadBack) {
  CBootLogoLock lock;
  std::vector<BYTE> picture;
  std::vector<BYTE> back;
  if (!ReadLogoFile(u"\\ResidentFlash2\\app\\logo\\logobg.bin", kPictureFileBytes, kLargestStoreFile, picture)) {
    return FALSE;
  }
  // Reserved before the device is opened, so a lack of memory fails while the old picture is still
  // untouched.
  if (bReadBack && !Allocate(back, kPictureBytes)) return FALSE;
  BYTE* pImage = picture.data() + kHeaderBytes;
  for (DWORD row = 0; row < BOOT_LOGO_HEIGHT; ++row) {
    // The two strides differ: row 1 is taken from byte 800 of the logo and lands at 162000 in the
    // picture, leaving the background on both sides as it was.
    std::memcpy(pImage + kLogoOffset + row * kScreenRowBytes, pLogoRows + row * BOOT_LOGO_ROW_BYTES,
                BOOT_LOGO_ROW_BYTES);
  }
  HANDLE hDisk = OpenBootDisk();
  if (hDisk == INVALID_HANDLE_VALUE) return FALSE;
  BOOL written = SendPicture(hDisk, pImage, kPictureBytes);
  if (written && bReadBack) {
    written = ReadPictureBack(hDisk, back) && std::memcmp(back.data(), pImage, kPictureBytes) == 0;
  }
  CloseHandle(hDisk);
  return written;
}

BOOL WriteBootLogo(int nLogo, BOOL bDefault) {
  CBootLogoLock lock;
  std::vector<BYTE> file;
  if (bDefault) {
    if (!ReadLogoFile(u"\\ResidentFlash2\\app\\logo\\default.bin", kPictureFileBytes, kLargestStoreFile, file)) {
      return FALSE;
    }
    HANDLE hDisk = OpenBootDisk();
    if (hDisk == INVALID_HANDLE_VALUE) return FALSE;
    const BOOL written = SendPicture(hDisk, file.data(), static_cast<DWORD>(file.size()));
    CloseHandle(hDisk);
    return written;
  }
  WCHAR szPath[64];
  // Pads to four digits: logo 7 is 0007.bin.
  wsprintfW(szPath, u"\\ResidentFlash2\\app\\logo\\%04d.bin", nLogo);
  if (!ReadLogoFile(szPath, kLogoFileBytes, kLargestStoreFile, file)) return FALSE;
  return WriteLogoOverBackground(file.data() + kHeaderBytes, TRUE);
}
