/*
 * Feeds byte streams to CMcuReassembler and compares the frames handed to a callback with the
 * expected ones. Frame builds valid input, and Collected copies what the callback receives so it
 * can be compared after feeding. On the wire a frame is 0x55, a LEN counting the bytes between
 * itself and the checksum, those bytes, and a checksum that brings the sum from LEN onwards to 0
 * modulo 256.
 */
#include "shell/core/mcu/McuReassembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Collected {
  std::vector<Bytes> frames;  // LEN, ADDR, CMD, data
  std::vector<Bytes> slots;   // the whole slot as the callback saw it
  static void Callback(void* owner, BYTE* frame, int length, BYTE*) {
    auto* self = static_cast<Collected*>(owner);
    // length covers the whole frame, so one byte is dropped at each end: with LEN 3, length is 6
    // and four bytes are kept.
    self->frames.emplace_back(frame + 1, frame + length - 1);
    self->slots.emplace_back(frame, frame + MCU_SLOT_SIZE);
  }
};

Bytes Frame(const Bytes& payload) {  // LEN ADDR CMD data → whole frame
  Bytes frame{0x55};
  unsigned sum = 0;
  for (auto b : payload) {
    frame.push_back(b);
    sum += b;
  }
  // The leading 0x55 stays out of the sum. Payload 03 10 40 81 adds up to 0xD4, so the checksum is
  // 0x2C. LEN is not computed here; the caller must supply it as the first payload byte.
  frame.push_back(static_cast<unsigned char>(-sum));
  return frame;
}

TEST(McuReassembler, TableOfStreams) {
  Bytes longest{203, 0x10, 0x44};
  // 3 + 201 = 204 bytes: LEN itself and the 203 it counts.
  longest.resize(longest.size() + 201, 0xA5);
  // After a LEN of 1, 204 or 255 a good frame follows early enough to be swallowed if the
  // reassembler waited for the announced bytes.
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<Bytes> frames;
  } cases[] = {
      {"garbage before a frame",
       {0x00, 0x13, 0x55, 0x04, 0x10, 0x41, 0x01, 0x02, 0xA8},
       {{0x04, 0x10, 0x41, 0x01, 0x02}}},
      {"bad checksum", {0x55, 0x02, 0x10, 0x10, 0xEE}, {}},
      {"good after bad",
       {0x55, 0x02, 0x10, 0x10, 0xEE, 0x55, 0x03, 0x10, 0x10, 0x02, 0xDB},
       {{0x03, 0x10, 0x10, 0x02}}},
      {"LEN 0", {0x55, 0x00, 0x10, 0x01, 0xEF, 0x55, 0x02, 0x10, 0x01, 0xED}, {{0x02, 0x10, 0x01}}},
      {"LEN 1", {0x55, 0x01, 0x10, 0x55, 0x02, 0x10, 0x01, 0xED}, {{0x02, 0x10, 0x01}}},
      {"LEN 204", {0x55, 204, 0x10, 0x01, 0x55, 0x02, 0x10, 0x01, 0xED}, {{0x02, 0x10, 0x01}}},
      {"LEN 255", {0x55, 0xFF, 0x55, 0x02, 0x10, 0x01, 0xED}, {{0x02, 0x10, 0x01}}},
      {"LEN 203", Frame(longest), {longest}},
      {"back to back",
       {0x55, 0x02, 0x10, 0x01, 0xED, 0x55, 0x02, 0x10, 0x05, 0xE9},
       {{0x02, 0x10, 0x01}, {0x02, 0x10, 0x05}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Collected got;
    CMcuReassembler reassembler(Collected::Callback, &got);
    reassembler.Feed(c.stream.data(), static_cast<DWORD>(c.stream.size()));
    EXPECT_EQ(got.frames, c.frames);
    // The same bytes one at a time give the same frames.
    Collected single;
    // A second instance, so that a partial frame has to survive between Feed calls without help
    // from the first run.
    CMcuReassembler byByte(Collected::Callback, &single);
    for (unsigned char b : c.stream) byByte.Feed(&b, 1);
    EXPECT_EQ(single.frames, c.frames);
  }
}

TEST(McuReassembler, ShortFrameLeavesZerosWhereAnOlderFrameHadData) {
  Collected got;
  CMcuReassembler reassembler(Collected::Callback, &got);
  Bytes longer = Frame({0x08, 0x10, 0x40, 0x81, 0x07, 0x20, 0x30, 0x40, 0x50});
  Bytes shorter = Frame({0x03, 0x10, 0x40, 0x81});
  reassembler.Feed(longer.data(), static_cast<DWORD>(longer.size()));
  reassembler.Feed(shorter.data(), static_cast<DWORD>(shorter.size()));
  ASSERT_EQ(got.slots.size(), 2u);
  const Bytes& slot = got.slots[1];
  EXPECT_EQ(slot[MCU_SLOT_DATA], 0x81);
  // The checksum has a fixed index in the slot, so the unused data bytes before it must read as
  // zero, not as the longer frame's 07 20 30 40 50.
  for (int i = MCU_SLOT_DATA + 1; i < MCU_SLOT_CHK; ++i) ASSERT_EQ(slot[i], 0) << i;
  EXPECT_EQ(slot[MCU_SLOT_CHK], shorter.back());
}

}  // namespace
