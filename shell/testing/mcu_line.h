// Frames of the MCU's line as shell tests write and expect them.
#pragma once

#include "shell/core/mcu/McuFrame.h"

#include <initializer_list>
#include <vector>

namespace shell_test {

using Bytes = std::vector<unsigned char>;

inline Bytes McuFrame(BYTE cmd, const Bytes& data = {}) {
  // Room for the payload and five bytes more, 6 for a mode report; the length BuildMcuFrame
  // returns then sets the final size.
  Bytes frame(data.size() + 5);
  frame.resize(static_cast<size_t>(BuildMcuFrame(cmd, data.data(), static_cast<int>(data.size()), frame.data())));
  return frame;
}
inline Bytes ModeReport(int mode) { return McuFrame(COM_CPU_TO_MCU_MODE, {static_cast<BYTE>(mode)}); }
inline Bytes DiscCommand() { return McuFrame(COM_CPU_TO_MCU_DISC); }
// Frames end to end in the order given, to compare with several drained at once; an empty list
// gives no bytes.
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace shell_test
