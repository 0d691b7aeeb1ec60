// The memory status reports the machine's physical memory, free never above total.
#include <windows.h>

#include <gtest/gtest.h>

TEST(MemoryStatus, FreeLiesWithinTotal) {
  MEMORYSTATUS status;
  status.dwLength = 0;
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  EXPECT_GT(status.dwTotalPhys >> 20, 0u) << "at least a megabyte";
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  GlobalMemoryStatus(nullptr);  // nothing to fill, nothing done
}
