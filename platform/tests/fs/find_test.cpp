/*
 * Tests wildcard searches over a small folder: which names match, in what order, what each entry
 * carries, and how a search ends. A search opens with FindFirstFileW, which already delivers the
 * first entry, continues with FindNextFileW until ERROR_NO_MORE_FILES, and needs FindClose at the
 * end. Each test starts with the same five entries, so the expected lists are fixed.
 */
#include <windows.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class FindFiles : public ::testing::Test {
protected:
  // The sizes 1, 2, 3 and 0 all differ, so a size alone tells which file an entry describes.
  void SetUp() override {
    root.Write("skin/a.txt", "1");
    root.Write("skin/B.TXT", "22");
    root.Write("skin/c.bmp", "333");
    root.Write("skin/noext", "");
    std::filesystem::create_directories(root.Path() / "skin/Sub");
  }

  // Every name a search returns, in order, or the error that ended it before the first.
  static std::vector<std::string> Search(const char16_t* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    // The error takes the place of the names, so that failures and matches fit in one table.
    if (h == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
    do {
      // Narrows each 16-bit unit to a char, which holds only for ASCII names such as these.
      names.emplace_back(data.cFileName, data.cFileName + std::char_traits<char16_t>::length(data.cFileName));
    } while (FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  hu::testing::TempDeviceRoot root;
};

TEST_F(FindFiles, WildcardsIgnoreCaseAndListNoDotEntries) {
  const struct {
    const char16_t* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {u"\\skin\\*", {"a.txt", "B.TXT", "c.bmp", "noext", "Sub"}},
      {u"\\SKIN\\*.*", {"a.txt", "B.TXT", "c.bmp", "noext", "Sub"}},
      {u"skin/*.txt", {"a.txt", "B.TXT"}},
      {u"\\skin\\?.BMP", {"c.bmp"}},
      {u"\\skin\\b.txt", {"B.TXT"}},
      {u"\\skin\\*e*", {"noext"}},
      {u"\\skin\\??", {"error " + std::to_string(ERROR_FILE_NOT_FOUND)}},
      {u"\\skin\\*.x", {"error " + std::to_string(ERROR_FILE_NOT_FOUND)}},
      {u"\\skin\\", {"error " + std::to_string(ERROR_FILE_NOT_FOUND)}},
      {u"\\none\\*", {"error " + std::to_string(ERROR_PATH_NOT_FOUND)}},
      {u"\\skin\\a.txt\\*", {"error " + std::to_string(ERROR_PATH_NOT_FOUND)}},
      {u"*", {"skin"}},
  };
  for (const auto& c : cases) { EXPECT_EQ(Search(c.pattern), c.names); }
}

TEST_F(FindFiles, EntriesCarryAttributesAndSizes) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"\\skin\\*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<std::pair<DWORD, DWORD>> seen;
  do {
    seen.emplace_back(data.dwFileAttributes, data.nFileSizeLow);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  const std::vector<std::pair<DWORD, DWORD>> expected = {{FILE_ATTRIBUTE_NORMAL, 1},
                                                         {FILE_ATTRIBUTE_NORMAL, 2},
                                                         {FILE_ATTRIBUTE_NORMAL, 3},
                                                         {FILE_ATTRIBUTE_NORMAL, 0},
                                                         {FILE_ATTRIBUTE_DIRECTORY, 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(FindFiles, EntriesRemovedDuringTheSearchAreSkipped) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"\\skin\\*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The search stands on a.txt and B.TXT would be next, so the following call has to pass over it
  // to c.bmp.
  std::filesystem::remove(root.Path() / "skin/B.TXT");
  ASSERT_TRUE(FindNextFileW(h, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"c.bmp");
  // A made-up handle is refused without disturbing the open search, which still closes properly.
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x12345)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindNextFileW(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
