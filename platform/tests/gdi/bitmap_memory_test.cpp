// Pictures of legal size that the memory left cannot hold: every way of making a bitmap fails
// as any failed load or creation does, and the program goes on.
#include <windows.h>
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_bitmaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 2048;  // 16 MiB a picture: a few fill the room the test leaves

// The address space the process holds now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

struct Maker {
  const char* name;
  std::function<HBITMAP()> make;
};

// Makes bitmaps of every kind, keeping them, until each kind has failed; 0 when each did and the
// program could go on to load a picture again once they were freed.
int MakeBitmapsUntilEachKindFails() {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const Maker makers[] = {
      {"SHLoadDIBitmap", [] { return SHLoadDIBitmap(u"\\big.bmp"); }},
      {"LoadImageW",
       [] { return static_cast<HBITMAP>(LoadImageW(nullptr, u"\\big.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)); }},
      {"CreateCompatibleBitmap", [] { return CreateCompatibleBitmap(nullptr, kSide, kSide); }},
      {"CreateBitmap", [] { return CreateBitmap(kSide, kSide, 1, 32, nullptr); }},
      {"CreateDIBSection",
       [&] {
         void* bits = nullptr;
         return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
       }},
  };
  std::vector<HBITMAP> kept;
  if (HBITMAP first = SHLoadDIBitmap(u"\\big.bmp")) {
    kept.push_back(first);
  } else {
    return 2;  // the picture itself must load while there is room
  }
  const rlim_t room = AddressSpaceInUse() + 96u * 1024 * 1024;
  const rlimit limit{room, room};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  bool failed[std::size(makers)] = {};
  for (int round = 0; round < 16; ++round) {
    for (size_t i = 0; i < std::size(makers); ++i) {
      if (HBITMAP bitmap = makers[i].make()) {
        kept.push_back(bitmap);
      } else {
        failed[i] = true;
      }
    }
  }
  for (size_t i = 0; i < std::size(makers); ++i) {
    if (!failed[i]) {
      std::fprintf(stderr, "%s never failed\n", makers[i].name);
      return 4;
    }
  }
  for (HBITMAP bitmap : kept) DeleteObject(bitmap);
  return SHLoadDIBitmap(u"\\big.bmp") ? 0 : 5;
}

// Whether a limit of the address space holds in this process: qemu-user, which runs the ARM build,
// takes no such limit on its guest (its own mappings would fail by it), so nothing runs out there.
bool AddressSpaceLimitsHold() {
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t room = AddressSpaceInUse() + 16u * 1024 * 1024;
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(1);
    constexpr size_t kBeyond = 64u * 1024 * 1024;
    _exit(mmap(nullptr, kBeyond, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a process of its own, which takes away the memory the bitmaps would need.
[[noreturn]] void RunWithLittleMemory() {
  int code;
  {
    hu::testing::TempDeviceRoot root;
    hu::testing::WriteBmp(root.Path() / "big.bmp", kSide, kSide, RGB(10, 20, 30));
    code = MakeBitmapsUntilEachKindFails();
  }
  std::exit(code);
}

TEST(BitmapMemory, PicturesBeyondTheMemoryLeftAreNotMadeAndNothingIsThrown) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the program on exhaustion by design";
#endif
  if (!AddressSpaceLimitsHold()) GTEST_SKIP() << "this processor's emulator keeps no limit of the address space";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
