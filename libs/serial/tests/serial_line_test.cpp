// The serial-line helper on a pty: what reaches the tty, what the port keeps, what is purged.
#include "libs/serial/SerialLine.h"
#include "platform/testing/pty_pair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The two lines of the device: the MCU's and the GPS receiver's.
const SerialLineSettings kMcuLine{9, 38400, NOPARITY, 8, ONE5STOPBITS, {0, 0, 0, 0, 0}, 4096};
// The read time-outs stand in the order interval, multiplier per byte, constant: a read of one
// byte gives up after 1 * 1 + 100 = 101 ms. The MCU line's zeros set no time-out.
const SerialLineSettings kGpsLine{9, 9600, NOPARITY, 8, ONE5STOPBITS, {100, 1, 100, 0, 0}, 1024};

// Reads the settings back through a second descriptor on the slave side. They belong to the
// terminal, not to the descriptor that set them, so this shows what Open did; O_NOCTTY keeps the
// pty from becoming the controlling terminal.
termios TtyOf(const hu::testing::PtyPair& line) {
  termios tio{};
  int fd = open(ptsname(line.Master()), O_RDONLY | O_NOCTTY);
  EXPECT_EQ(tcgetattr(fd, &tio), 0);
  close(fd);
  return tio;
}

TEST(SerialLine, OpensWithTheLineSettingsAndTimeOutsItIsGiven) {
  struct Case {
    const SerialLineSettings& settings;
    speed_t speed;
  } cases[] = {{kMcuLine, B38400}, {kGpsLine, B9600}};
  for (const Case& c : cases) {
    hu::testing::PtyPair line(9);
    CSerialLine serial;
    ASSERT_TRUE(serial.Open(c.settings));
    const termios tio = TtyOf(line);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_FALSE(tio.c_cflag & PARENB);

    DCB dcb{};
    ASSERT_TRUE(GetCommState(serial.Handle(), &dcb));
    // termios knows only one or two stop bits, so one and a half can be checked only in the DCB.
    EXPECT_EQ(dcb.StopBits, ONE5STOPBITS) << "the DCB value as given";
    EXPECT_EQ(dcb.fDtrControl, unsigned{DTR_CONTROL_ENABLE});
    EXPECT_EQ(dcb.fRtsControl, unsigned{RTS_CONTROL_ENABLE});
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(serial.Handle(), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, c.settings.timeouts.ReadIntervalTimeout);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, c.settings.timeouts.ReadTotalTimeoutMultiplier);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, c.settings.timeouts.ReadTotalTimeoutConstant);
  }
}

TEST(SerialLine, WhatWaitedOnTheLineBeforeItOpenedIsPurged) {
  hu::testing::PtyPair line(9);
  line.Send({0x55, 0x03, 0x10});
  CSerialLine serial;
  ASSERT_TRUE(serial.Open(kGpsLine));
  // Sent after Open, so the one-byte read below must give this byte; 0x55 would mean that the
  // earlier three had stayed in the queue.
  line.Send({0x42});
  BYTE byte = 0;
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(serial.Handle(), &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(byte, 0x42);
}

TEST(SerialLine, OpenOnAnOpenLineKeepsIt) {
  hu::testing::PtyPair line(9);
  CSerialLine serial;
  ASSERT_TRUE(serial.Open(kMcuLine));
  const HANDLE first = serial.Handle();
  EXPECT_TRUE(serial.Open(kGpsLine));
  // The second call asked for 9600 instead of 38400 baud and still reports success; the same
  // handle shows that the port was not reopened.
  EXPECT_EQ(serial.Handle(), first);
}

TEST(SerialLine, ALineThatCannotBeSetUpStaysClosedAndCanBeOpenedAgain) {
  hu::testing::PtyPair line(9);
  CSerialLine serial;
  SerialLineSettings wrong = kMcuLine;
  wrong.byByteSize = 9;
  EXPECT_FALSE(serial.Open(wrong));
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_EQ(serial.Handle(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(serial.Open(kMcuLine));

  hu::testing::PtyPair other(3);
  CSerialLine missing;
  EXPECT_FALSE(missing.Open(kMcuLine)) << "no COM9 on this device";
  EXPECT_FALSE(missing.IsOpen());
}

TEST(SerialLine, InterruptingTheReaderEndsItsWait) {
  hu::testing::PtyPair line(9);
  CSerialLine serial;
  ASSERT_TRUE(serial.Open(kMcuLine));
  serial.ArmReader(EV_RXCHAR | EV_CTS | EV_DSR);
  // The non-zero start value makes the zero below prove that the wait wrote its result.
  DWORD events = 0xFF;
  // Before or during its wait, the reader comes back with no event.
  std::thread reader([&] { WaitCommEvent(serial.Handle(), &events, nullptr); });
  serial.InterruptReader();
  // The thread writes events by reference, so the check must follow the join; a wait that never
  // ended would hang here.
  reader.join();
  EXPECT_EQ(events, 0u);
}

}  // namespace
