/*
 * Checks that the module path is the program's folder with its trailing backslash, a prefix of the
 * full file name.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

namespace {

TEST(KalModulePath, EndsWithTheProgramsFolder) {
  char16_t path[GKAL_MAX_PATH];
  ASSERT_EQ(GGetModulePath(path, GKAL_MAX_PATH), 1);
  const uint32_t length = GStrLenW(path);
  ASSERT_GT(length, 1u);
  EXPECT_EQ(path[length - 1], u'\\');
  char16_t full[GKAL_MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, full, GKAL_MAX_PATH), length);
  EXPECT_EQ(GStrNCmpW(full, path, length), 0);

  // Four units cannot hold the path, so the call reports 0.
  char16_t small[4];
  EXPECT_EQ(GGetModulePath(small, 4), 0);
}

}  // namespace
