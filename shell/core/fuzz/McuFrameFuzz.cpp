// Fuzz target: any byte stream from the MCU through the reassembler and the dispatcher with its
// decoders, plus every accepted frame's fields and texts read at offsets of every kind, bounded
// by the frame's own length.
#include "shell/core/mcu/McuData.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/core/mcu/McuReassembler.h"

#include <cstddef>
#include <cstdint>

namespace {

unsigned g_sink;

void OnFrame(void*, BYTE* frame, int length, BYTE*) {
  const McuData d{frame + MCU_SLOT_DATA, frame[1] - 2};
  WCHAR text[255];
  for (int offset = 0; offset < 12; ++offset) {
    d.Text(offset, d[offset], text, 255);
    d.Text(offset + 1, d[offset], text, 60);
    g_sink += text[0] + d.Dword(offset) + static_cast<unsigned>(length);
  }
  McuFrameCallback(nullptr, frame, length, frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMcuReassembler reassembler(OnFrame, nullptr);
  // Two feeds, so a frame split between reads is exercised too.
  const size_t half = size / 2;
  reassembler.Feed(data, static_cast<DWORD>(half));
  reassembler.Feed(data + half, static_cast<DWORD>(size - half));
  return 0;
}
