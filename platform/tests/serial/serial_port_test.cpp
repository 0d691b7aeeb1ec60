#include <windows.h>
#include "hu/serial.h"
#include "hu/text.h"
#include "hu/trace.h"
#include "platform/testing/own_pty.h"
#include "platform/testing/pty_pair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

class SerialPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto object = hu::OpenSerialPort(7);
    ASSERT_TRUE(object);
    m_io = object;
    m_port = hu::AddHandle(object);
  }
  void TearDown() override {
    if (m_port) CloseHandle(m_port);
  }
  // The port's bytes through its read method, as ReadFile gives them.
  Bytes Read(DWORD count, bool* ok = nullptr) {
    Bytes bytes(count);
    DWORD done = 0;
    bool result = m_io->Read(bytes.data(), count, &done);
    if (ok) *ok = result;
    bytes.resize(done);
    return bytes;
  }
  void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant) {
    COMMTIMEOUTS t{interval, multiplier, constant, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(m_port, &t));
  }

  hu::testing::PtyPair m_line{7};
  std::shared_ptr<hu::IoObject> m_io;
  HANDLE m_port = nullptr;
};

TEST(SerialPortName, OnlyDeviceComNamesArePorts) {
  struct Case {
    const char16_t* name;
    int number;
  } cases[] = {
      {u"\\$device\\COM12", 12}, {u"\\$DEVICE\\com3", 3},        {u"\\$device\\COM", -1}, {u"COM12:", -1},
      {u"\\$device\\COM1x", -1}, {u"\\ResidentFlash\\COM1", -1}, {nullptr, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(hu::SerialPortNumber(c.name), c.number);
}

TEST(SerialPortOpen, MissingPortIsNotFound) {
  hu::testing::PtyPair line(3);
  EXPECT_FALSE(hu::OpenSerialPort(4));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

// Any pty linked as a port is its line, whoever made it and however many links lead there,
// unless it came after the link that names it: a link left behind names a number the host has
// since given to a pty of someone else's. Each refusal is said with the port's path and its reason.
TEST(SerialPortOpen, APtyLinkedByAnyoneIsAPortUnlessALinkToItIsOlderThanIt) {
  hu::testing::PtyPair line(5);
  const hu::testing::OwnPty own;
  const std::filesystem::path port = line.Root() / "dev" / "COM6";
  const std::filesystem::path relay = line.Root() / "relay";
  const struct Case {
    const char* name;
    std::function<void()> make;
    const char* said;  // the trace of a refusal, after "serial: dev/COM6 "
  } cases[] = {
      {"a pty linked after it was made", [&] { own.LinkAs(port); }, nullptr},
      {"a link made before the pty",
       [&] {
         own.LinkAs(port);
         hu::testing::SetLinkAnHourBack(port);
       },
       "allocated after the link: a stale link"},
      {"through a second link",
       [&] {
         own.LinkAs(relay);
         std::filesystem::create_symlink(relay, port);
       },
       nullptr},
      {"through a second link made before the pty",
       [&] {
         own.LinkAs(relay);
         hu::testing::SetLinkAnHourBack(relay);
         std::filesystem::create_symlink(relay, port);
       },
       "allocated after the link: a stale link"},
      {"through a link kept from before to one made after the pty",
       [&] {
         own.LinkAs(relay);
         std::filesystem::create_symlink(relay, port);
         hu::testing::SetLinkAnHourBack(port);
       },
       nullptr},
      {"its mode changed after it was linked",
       [&] {
         own.LinkAs(port);
         own.ChangeModeLater();
       },
       nullptr},
      {"a link to nothing", [&] { std::filesystem::create_symlink(line.Root() / "gone", port); }, "not there"},
      {"a file", [&] { std::ofstream(port) << "COM6"; }, "is not a serial line"},
      // Opening it makes a new pty whose line nobody holds: nothing would ever answer there.
      {"a link to the host's pty maker", [&] { std::filesystem::create_symlink("/dev/ptmx", port); },
       "names /dev/ptmx, which is a new pty's master: nobody holds its line"},
      {"nothing", [] {}, "is not there"},
  };
  hu::trace::StartCapture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::filesystem::path& made : {port, relay}) std::filesystem::remove(made);
    c.make();
    const std::shared_ptr<hu::IoObject> opened = hu::OpenSerialPort(6);
    EXPECT_EQ(opened != nullptr, c.said == nullptr);
    const std::vector<std::u16string> said = hu::trace::TakeCaptured();
    if (!c.said) continue;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    ASSERT_EQ(said.size(), 1u);
    const std::string text = hu::ToUtf8(said[0]);
    EXPECT_EQ(text.rfind("serial: dev/COM6 ", 0), 0u) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
  }
  hu::trace::StopCapture();
}

// A port looked for again and again is said once for each new reason, and once more after it
// had opened in between.
TEST(SerialPortOpen, ARefusalIsSaidOnceForEachNewReason) {
  hu::testing::PtyPair line(5);
  const hu::testing::OwnPty own;
  const std::filesystem::path port = line.Root() / "dev" / "COM7";
  hu::trace::StartCapture();
  auto triesSay = [](int tries) {
    for (int i = 0; i < tries; ++i) hu::OpenSerialPort(7);
    return hu::trace::TakeCaptured().size();
  };
  EXPECT_EQ(triesSay(3), 1u) << "not there";
  own.LinkAs(port);
  hu::testing::SetLinkAnHourBack(port);
  EXPECT_EQ(triesSay(3), 1u) << "a stale link";
  own.LinkAs(port);
  EXPECT_EQ(triesSay(1), 0u) << "opened";
  std::filesystem::remove(port);
  EXPECT_EQ(triesSay(3), 1u) << "not there again";
  hu::trace::StopCapture();
}

TEST_F(SerialPortTest, LineSettingsReachTheTty) {
  DCB dcb{};
  ASSERT_TRUE(GetCommState(m_port, &dcb));
  dcb.BaudRate = 38400;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fTXContinueOnXoff = 1;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONE5STOPBITS;
  ASSERT_TRUE(SetCommState(m_port, &dcb));

  DCB back{};
  ASSERT_TRUE(GetCommState(m_port, &back));
  EXPECT_EQ(back.BaudRate, 38400u);
  EXPECT_EQ(back.StopBits, ONE5STOPBITS);
  EXPECT_EQ(back.fRtsControl, unsigned{RTS_CONTROL_ENABLE});

  int fd = open(ptsname(m_line.Master()), O_RDONLY | O_NOCTTY);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&tio), speed_t{B38400});
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t{CS8});
  EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB));  // 1.5 stop bits is one stop bit on this line
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));

  DCB wrongs[3] = {dcb, dcb, dcb};
  wrongs[0].ByteSize = 9;
  wrongs[1].BaudRate = 12345;
  wrongs[2].Parity = 7;
  for (DCB& wrong : wrongs) {
    EXPECT_FALSE(SetCommState(m_port, &wrong));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
}

TEST_F(SerialPortTest, ZeroTimeoutsWaitForEveryByte) {
  SetTimeouts(0, 0, 0);
  Bytes got;
  std::thread reader([&] { got = Read(5); });
  m_line.Send({1, 2});
  m_line.Send({3, 4, 5});
  reader.join();
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5}));  // one read: it did not return after the first two
}

TEST_F(SerialPortTest, MaxIntervalReturnsAtOnceWithWhatIsThere) {
  SetTimeouts(MAXDWORD, 0, 0);
  EXPECT_TRUE(Read(8).empty());
  m_line.Send({9, 8, 7});
  DWORD events = 0;
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
  ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
  EXPECT_EQ(Read(8), (Bytes{9, 8, 7}));
}

TEST_F(SerialPortTest, TotalAndIntervalTimeoutsEndShortReads) {
  SetTimeouts(0, 0, 5);
  bool ok = false;
  EXPECT_TRUE(Read(4, &ok).empty());
  EXPECT_TRUE(ok);

  SetTimeouts(5, 0, 0);
  m_line.Send({1, 2});
  EXPECT_EQ(Read(10, &ok), (Bytes{1, 2}));
  EXPECT_TRUE(ok);
}

TEST_F(SerialPortTest, WaitCommEventReportsReceivedBytesAndQueue) {
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR | EV_CTS | EV_DSR));
  DWORD events = 0;
  std::thread sender([&] { m_line.Send({0x55, 0x02, 0x10}); });
  ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
  sender.join();
  EXPECT_EQ(events, DWORD{EV_RXCHAR});

  DWORD errors = 1;
  COMSTAT stat{};
  SetTimeouts(0, 0, 0);
  Read(1);  // at least the first byte is there; the rest arrive with it or soon after
  Bytes rest = Read(2);
  ASSERT_EQ(rest.size(), 2u);
  ASSERT_TRUE(ClearCommError(m_port, &errors, &stat));
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(stat.cbInQue, 0u);
  m_line.Send({1, 2, 3, 4});
  ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
  Bytes four = Read(4);
  EXPECT_EQ(four, (Bytes{1, 2, 3, 4}));
}

TEST_F(SerialPortTest, ClearingTheMaskWakesAPendingWait) {
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
  DWORD events = 0xFF;
  std::thread waiter([&] { WaitCommEvent(m_port, &events, nullptr); });
  ASSERT_TRUE(SetCommMask(m_port, 0));
  waiter.join();
  EXPECT_EQ(events, 0u);
}

TEST_F(SerialPortTest, ClosingEndsPendingCallsAtOnce) {
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
  SetTimeouts(0, 0, 0);
  bool readOk = true, waitOk = true;
  DWORD readError = 0, waitError = 0;
  std::thread reader([&] {
    Read(4, &readOk);
    readError = GetLastError();
  });
  std::thread waiter([&, port = m_port] {
    DWORD events;
    waitOk = WaitCommEvent(port, &events, nullptr);
    waitError = GetLastError();
  });
  // Both may still be on their way in when the handle closes; either way neither may hang.
  CloseHandle(m_port);
  m_port = nullptr;
  reader.join();
  waiter.join();
  EXPECT_FALSE(readOk);
  EXPECT_EQ(readError, DWORD{ERROR_OPERATION_ABORTED});
  EXPECT_FALSE(waitOk);
  EXPECT_TRUE(waitError == ERROR_OPERATION_ABORTED || waitError == ERROR_INVALID_HANDLE);
}

TEST_F(SerialPortTest, LargeWritesArriveWholeThroughPartialWrites) {
  Bytes sent(200000);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7);
  Bytes arrived;
  std::thread far([&] { arrived = m_line.Receive(sent.size()); });
  DWORD done = 0;
  EXPECT_TRUE(m_io->Write(sent.data(), static_cast<DWORD>(sent.size()), &done));
  far.join();
  EXPECT_EQ(done, sent.size());
  EXPECT_EQ(arrived, sent);
}

TEST_F(SerialPortTest, PurgeDropsQueuedInput) {
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
  m_line.Send({1, 2, 3});
  DWORD events = 0;
  ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
  ASSERT_TRUE(PurgeComm(m_port, PURGE_RXCLEAR | PURGE_TXCLEAR));
  SetTimeouts(MAXDWORD, 0, 0);
  EXPECT_TRUE(Read(3).empty());
  EXPECT_FALSE(PurgeComm(m_port, 0x100));
}

// The far end gone, as a device pulled out: reads and the wait for events fail (the reader may
// open the line anew), also a wait already in progress when it went.
TEST_F(SerialPortTest, HungUpLineFailsReadsAndWaits) {
  ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
  DWORD events = 0xFF;
  BOOL waited = TRUE;
  DWORD waitError = 0;
  std::thread waiter([&] {
    waited = WaitCommEvent(m_port, &events, nullptr);
    waitError = GetLastError();
  });
  m_line.CloseMaster();
  waiter.join();
  EXPECT_FALSE(waited);
  EXPECT_EQ(waitError, DWORD{ERROR_BROKEN_PIPE});
  EXPECT_EQ(events, 0u);

  SetTimeouts(0, 0, 0);
  bool ok = true;
  EXPECT_TRUE(Read(1, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_BROKEN_PIPE});
  EXPECT_FALSE(WaitCommEvent(m_port, &events, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_BROKEN_PIPE});
}

// One user at a time: a second opener is refused while the port is open, in this program as in
// another one, and takes it once the first has closed it.
TEST_F(SerialPortTest, ASecondOpenerIsRefusedUntilTheFirstCloses) {
  EXPECT_EQ(CreateFileW(u"\\$device\\COM7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  const pid_t other = fork();
  if (other == 0) _exit(hu::OpenSerialPort(7) || GetLastError() != ERROR_ACCESS_DENIED ? 1 : 0);
  int status = -1;
  waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another program is refused too";

  CloseHandle(m_port);
  m_port = nullptr;
  m_io.reset();
  HANDLE again = CreateFileW(u"\\$device\\COM7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(SerialPortTest, CallsOnOtherHandlesFail) {
  DCB dcb{};
  EXPECT_FALSE(GetCommState(reinterpret_cast<HANDLE>(0x4), &dcb));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

}  // namespace
