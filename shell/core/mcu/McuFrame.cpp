/*
 * Builds outgoing frames and writes them to the one MCU port. The senders check the data length,
 * then WriteFrame assembles the frame on the stack and drops it when the port is closed. The port
 * is made on the first McuPort call, with the frame dispatcher as its callback for incoming
 * frames.
 */
#include "McuFrame.h"

#include "ComPort.h"
#include "McuDispatcher.h"

#include <cstring>

BYTE McuChecksum(const BYTE* afterStart, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += afterStart[i];
  // LEN 2, ADDR 0x10 and CMD 0x05 sum to 0x17, so the byte is 0xE9; a sum of 0 modulo 256 gives 0.
  return static_cast<BYTE>(0x100 - (sum & 0xFF));
}

int BuildMcuFrame(BYTE cmd, const BYTE* data, int n, BYTE* out) {
  out[0] = MCU_FRAME_START;
  out[1] = static_cast<BYTE>(n + 2);
  out[2] = MCU_FRAME_ADDR;
  out[3] = cmd;
  if (n > 0) std::memcpy(out + 4, data, static_cast<size_t>(n));
  out[4 + n] = McuChecksum(out + 1, n + 3);
  return n + 5;
}

CComPort& McuPort() {
  static CComPort port(McuFrameCallback);
  return port;
}

namespace {

// Frames are short: they are built on the stack and go to the port in one write.
void WriteFrame(BYTE cmd, const BYTE* data, int n) {
  // LEN is at most 255, and 0x55, LEN itself and CHK come on top: 253 data bytes fill all 258.
  BYTE frame[255 + 3];
  const int length = BuildMcuFrame(cmd, data, n, frame);
  CComPort& port = McuPort();
  if (port.IsOpen()) port.Write(frame, static_cast<DWORD>(length));
}

}  // namespace

BOOL SendToMcu(BYTE n, BYTE cmd, const BYTE* data) {
  if (n > MCU_SEND_MAX_DATA) return FALSE;
  WriteFrame(cmd, data, n);
  return TRUE;
}

BOOL SendStrToMcu(BYTE cmd, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (length > 253) return FALSE;  // LEN would not fit in its byte
  WriteFrame(cmd, reinterpret_cast<const BYTE*>(text), static_cast<int>(length));
  return TRUE;
}

void SendTimeToMcu(BYTE cmd, const SYSTEMTIME& t) {
  // The year 2024 is 0x07E8 and goes out as 0x07, 0xE8.
  const BYTE time[7] = {static_cast<BYTE>(t.wYear >> 8), static_cast<BYTE>(t.wYear & 0xFF),
                        static_cast<BYTE>(t.wMonth),     static_cast<BYTE>(t.wDay),
                        static_cast<BYTE>(t.wHour),      static_cast<BYTE>(t.wMinute),
                        static_cast<BYTE>(t.wSecond)};
  SendToMcu(sizeof time, cmd, time);
}
