// "DSK9:" as the shell uses it: a write request record with one buffer, a read-back into the
// caller's buffer, the picture kept in the device root, and the faults a test can ask for.
#include <diskio.h>
#include <windows.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CTL_CODE packs device type, access, function and method into one number. With FILE_DEVICE_DISK
// being 7, function 2027 gives 0x71FAC and 2028 gives 0x71FB0.
constexpr DWORD kWrite = CTL_CODE(FILE_DEVICE_DISK, 2027, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kRead = CTL_CODE(FILE_DEVICE_DISK, 2028, METHOD_BUFFERED, FILE_ANY_ACCESS);

class BootPictureDisk : public ::testing::Test {
protected:
  void SetUp() override {
    // Opened for writing only, yet reads go through this handle too: both codes are built with
    // FILE_ANY_ACCESS, so neither asks for a particular access right.
    disk = CreateFileW(u"DSK9:", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  }
  void TearDown() override { CloseHandle(disk); }

  // The record borrows the string's storage and copies nothing, so the string must stay alive and
  // unresized until the request has been sent. Taking a non-const reference keeps temporaries from
  // being passed.
  static SG_REQ Request(std::string& bytes) {
    SG_REQ request = {};
    request.sr_num_sg = 1;
    request.sr_sglist[0].sb_buf = reinterpret_cast<UCHAR*>(bytes.data());
    request.sr_sglist[0].sb_len = static_cast<DWORD>(bytes.size());
    return request;
  }
  BOOL Write(SG_REQ request) {
    return DeviceIoControl(disk, kWrite, &request, sizeof request, nullptr, 0, nullptr, nullptr);
  }
  // The by-value parameter lives until the inner Write returns, which keeps the borrowed pointer
  // good for the whole call.
  BOOL Write(std::string bytes) { return Write(Request(bytes)); }
  std::string Read(DWORD size, BOOL* ok = nullptr) {
    std::string out(size, '\0');
    // A start value that is no plausible count: if a successful call left it alone, the result
    // would be 57005 bytes long and fail the comparison.
    DWORD returned = 0xDEAD;
    const BOOL done = DeviceIoControl(disk, kRead, nullptr, 0, out.data(), size, &returned, nullptr);
    if (ok) *ok = done;
    // Cutting to the reported count removes the zero padding, and a failed read gives an empty
    // string. Since an empty device gives the same, callers that care pass ok.
    out.resize(done ? returned : 0);
    return out;
  }

  hu::testing::TempDeviceRoot root;
  HANDLE disk = INVALID_HANDLE_VALUE;
};

TEST_F(BootPictureDisk, WrittenPictureIsKeptInTheDeviceRootAndReadsBack) {
  ASSERT_TRUE(Write(std::string("first picture")));
  ASSERT_TRUE(Write(std::string("second")));  // replaces the picture whole
  EXPECT_EQ(root.Read("dev/DSK9"), "second");
  EXPECT_EQ(Read(64), "second");
  // A buffer smaller than the picture gets its first bytes and the call still succeeds; a failure
  // would have come back as "".
  EXPECT_EQ(Read(3), "sec");

  // Another opening, letter case aside, is the same device.
  HANDLE again = CreateFileW(u"dsk9:", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  std::string out(6, '\0');
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(again, kRead, nullptr, 0, out.data(), 6, &returned, nullptr));
  EXPECT_EQ(out, "second");
  CloseHandle(again);
}

TEST_F(BootPictureDisk, DeviceThatNeverTookAPictureReadsBackNothing) {
  // Starts FALSE so that only a successful read can turn it TRUE.
  BOOL ok = FALSE;
  EXPECT_EQ(Read(16, &ok), "");
  EXPECT_TRUE(ok);
}

// The record comes from another program: the driver checks what it relies on.
TEST_F(BootPictureDisk, MalformedWriteRequestsAreRefusedAndKeepThePicture) {
  ASSERT_TRUE(Write(std::string("kept")));
  std::string bytes = "new picture";
  // One byte over 1 MiB, 1048577 in all, to land just past the length the driver takes.
  std::string huge(1024 * 1024 + 1, 'x');
  struct Case {
    const char* name;
    SG_REQ request;
    DWORD size;
  };
  // Each record starts out valid and then has one thing spoiled, so a refusal has a single cause.
  // The copies still point into bytes and huge, which therefore must outlive the loop.
  SG_REQ noBuffers = Request(bytes), twoBuffers = Request(bytes), nullBuffer = Request(bytes),
         emptyBuffer = Request(bytes), tooLong = Request(huge);
  noBuffers.sr_num_sg = 0;
  twoBuffers.sr_num_sg = 2;
  nullBuffer.sr_sglist[0].sb_buf = nullptr;
  emptyBuffer.sr_sglist[0].sb_len = 0;
  const Case cases[] = {{"no buffer", noBuffers, sizeof(SG_REQ)},
                        {"two buffers", twoBuffers, sizeof(SG_REQ)},
                        {"null buffer", nullBuffer, sizeof(SG_REQ)},
                        {"empty buffer", emptyBuffer, sizeof(SG_REQ)},
                        {"longer than the device", tooLong, sizeof(SG_REQ)},
                        {"short record", Request(bytes), sizeof(SG_REQ) - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SG_REQ request = c.request;
    // Cleared for each case, or the ERROR_INVALID_PARAMETER left by the previous one would satisfy
    // the check below.
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(disk, kWrite, &request, c.size, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The size is right but there is no record at all, so the pointer has to be checked apart from
  // the length.
  EXPECT_FALSE(DeviceIoControl(disk, kWrite, nullptr, sizeof(SG_REQ), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(root.Read("dev/DSK9"), "kept");
}

TEST_F(BootPictureDisk, FaultFileMakesWritesOrReadsFail) {
  ASSERT_TRUE(Write(std::string("old")));

  // The handle was opened in SetUp, before this file existed, so the fault must be looked up after
  // opening. The word counts with a newline, as here, or without one, as below.
  root.Write("dev/DSK9.fault", "write\n");
  EXPECT_FALSE(Write(std::string("new")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(root.Read("dev/DSK9"), "old");

  root.Write("dev/DSK9.fault", "drop");
  EXPECT_TRUE(Write(std::string("new")));  // acknowledged, but the old picture stays
  EXPECT_EQ(Read(16), "old");

  root.Write("dev/DSK9.fault", "read");
  BOOL ok = TRUE;
  Read(16, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
}

TEST_F(BootPictureDisk, OtherCodesAndOtherHandlesAreNotTheDriversRequests) {
  DWORD returned = 0;
  // 0x71FB4 is function 2029 in the same packing, the one right after kRead: the device is right
  // and only the code is unknown.
  EXPECT_FALSE(DeviceIoControl(disk, 0x71FB4, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));

  HANDLE file = CreateFileW(u"plain.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string out(4, '\0');
  // The same code that works on the device is refused on an ordinary file, so the handle decides
  // who answers, not the code alone.
  EXPECT_FALSE(DeviceIoControl(file, kRead, nullptr, 0, out.data(), 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(file);

  EXPECT_FALSE(DeviceIoControl(nullptr, kRead, nullptr, 0, out.data(), 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
