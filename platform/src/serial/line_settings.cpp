/*
 * Translates between a Win32 DCB and the termios of an open tty. The reading side changes the line
 * too: it forces raw mode and reports 8 data bits, no parity and one stop bit at the speed found.
 * The applying side checks the DCB first, then edits the current termios, so the raw settings made
 * earlier stay.
 */
#include "line_settings.h"

#include "win/errors.h"

#include <array>
#include <termios.h>
#include <utility>

namespace hu {
namespace {

constexpr std::array<std::pair<DWORD, speed_t>, 17> kSpeeds{{
    {50, B50},
    {110, B110},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {921600, B921600},
    {1000000, B1000000},
}};

bool SpeedOf(DWORD baud, speed_t* speed) {
  for (auto [rate, value] : kSpeeds) {
    if (rate == baud) {
      *speed = value;
      return true;
    }
  }
  return false;
}

DWORD BaudOf(speed_t speed) {
  for (auto [rate, value] : kSpeeds) {
    if (value == speed) return rate;
  }
  // A speed outside the table, such as B0, is reported as 9600; the line itself keeps its speed.
  return 9600;
}

}  // namespace

DCB ReadLineSettings(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  // With VMIN 0 a non-blocking read of an empty line would return 0, which SerialPort::Read takes
  // for a far end that is gone; with 1 it fails with EAGAIN.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &tio);

  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = BaudOf(cfgetospeed(&tio));
  dcb.fBinary = 1;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  return dcb;
}

bool ApplyLineSettings(int fd, const DCB& dcb) {
  speed_t speed;
  // The byte size range also bounds the kSizes index below: 5 gives entry 0, 8 gives entry 3.
  if (!SpeedOf(dcb.BaudRate, &speed) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
      dcb.StopBits > TWOSTOPBITS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);

  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // CSIZE is a field of several bits, so the old size must be cleared before the new one is set.
  tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) | kSizes[dcb.ByteSize - 5];
  switch (dcb.Parity) {
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant: PARODD makes it 1 (mark), without PARODD it is 0
    // (space).
    case MARKPARITY: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (dcb.StopBits == TWOSTOPBITS) tio.c_cflag |= CSTOPB;
  if (dcb.fOutxCtsFlow) tio.c_cflag |= CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF | INPCK);
  if (dcb.fOutX) tio.c_iflag |= IXON;
  if (dcb.fInX) tio.c_iflag |= IXOFF;
  if (dcb.fParity && dcb.Parity != NOPARITY) tio.c_iflag |= INPCK;

  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace hu
