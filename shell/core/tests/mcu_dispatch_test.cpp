// MCU notifications as the windows receive them: every command's message reaching a spy window
// with what a receiver reads through its parameters, the radio's fast path, a burst of posted
// frames through the real port, and closing the port while the reader waits on the UI thread.
#include "platform/testing/pty_pair.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuPostedData.h"
#include "shell/core/mcu/McuReassembler.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/messages/ShellMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// One notification as a receiver saw it: the message and what it read through its parameters.
struct Seen {
  UINT msg;
  // Which numbers stand here, and in what order, depends on the message and its case in Read.
  // Pointed-to data is stored as the values found there, never as an address.
  std::vector<long> values;
  std::u16string text;
  // Compares the message, the values in order and the text, so a missing or extra value fails the
  // test as much as a wrong one.
  bool operator==(const Seen&) const = default;
};

// gtest finds this by argument lookup when a comparison fails. The message prints in hex to match
// its number, the values in decimal, and a text just by its length.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << std::hex << "{0x" << s.msg << std::dec;
  for (long v : s.values) *os << ", " << v;
  if (!s.text.empty()) *os << ", text of " << s.text.size();
  *os << "}";
}

// Both ends of the range count. The two spy procedures use this to pick out the messages they
// record or count; the rest are left to DefWindowProcW.
bool IsMcuNotification(UINT msg) { return (msg >= 0x4501 && msg <= 0x4524) || msg == 0x4800 || msg == 0x4803; }

// Copies at once and widens each byte unsigned, so 0x81 becomes 129 and not a negative number. The
// caller must know that `count` bytes can be read at `p`.
std::vector<long> BytesAt(const void* p, int count) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return std::vector<long>(b, b + count);
}

// Reads the parameters the way the receivers named with each message do.
Seen Read(UINT msg, WPARAM w, LPARAM l) {
  // Both parameters are turned into pointers up front, but a case may dereference one just where
  // its message carries an address; elsewhere it is a plain number.
  const void* wp = reinterpret_cast<const void*>(w);
  const void* lp = reinterpret_cast<const void*>(l);
  switch (msg) {
    case WM_MCU_STATUS: {
      const auto* r = static_cast<const McuStatusRecord*>(wp);
      return {
          msg,
          {r->wYear, r->bMonth, r->bDay, r->bHour, r->bMinute, r->bSecond, r->bVolume, r->bKeyBeep, r->abMcuVersion[0],
           r->abMcuVersion[3], r->abDvdVersion[0], r->abDvdVersion[3], r->bLoudness, r->bIapVersion, r->wTftVersion},
          {}};
    }
    // These are read as three bytes however few the frame had. The expected values want zeros in
    // the rest: a BT status frame with the single byte 4 reads as 4, 0, 0.
    case WM_MCU_VIDEOSIGNAL:
    case WM_MCU_BTSTATUS:
    case WM_MCU_EQKEY:
    case WM_MCU_TOUCHCALI:
    case WM_MCU_VOLUME:
    case WM_MCU_MEDIASTATE:
    case WM_MCU_OPTION: return {msg, BytesAt(wp, 3), {}};
    // A short frame must leave zeros behind its bytes: 0x81, 1, 2 gives 0x81 and 1, then zeros at
    // 14, 27 and 28, with 3 as the count.
    case WM_MCU_AUDIO: {
      const BYTE* s = static_cast<const BYTE*>(wp);
      return {msg, {s[0], s[1], s[14], s[27], s[28], l}, {}};  // [28]: past the 28-byte block; l: the count
    }
    case WM_MCU_RADIO:
      // The low byte of `l` tells what `w` is: with 0x80 it is the address of a block this
      // receiver owns, otherwise a number. In the table's block case the high byte is the frame's
      // LEN, 18 data bytes + 2 = 20.
      if ((l & 0xFF) == 0x80) {
        std::unique_ptr<const RadioInfoBlock> b(static_cast<const RadioInfoBlock*>(wp));  // the radio screen frees it
        return {msg, {l, b->bPreset, b->bBand, b->bStatus, b->awFreq[0], b->awFreq[6]}, {}};
      }
      // For the frame 0x81, 2, 0x27, 0x10 `w` is the frequency 0x2710, and `l` is 0x0281, the
      // second data byte above the first.
      return {msg, {static_cast<long>(w), l}, {}};
    case WM_MCU_IPOD:
      // `w` selects how `l` is read: as the address of numbers, a text or a record, or in the
      // default case as the value itself.
      switch (w) {
        case 2:
        case 8: {
          const auto* values = static_cast<const DWORD*>(lp);
          return {msg, {2, static_cast<long>(values[0]), static_cast<long>(values[1])}, {}};
        }
        // The text is copied up to its terminating zero, so the terminator must be right even
        // where the dispatcher cut the text.
        case 3:
        case 4:
        case 5: return {msg, {static_cast<long>(w)}, static_cast<const char16_t*>(lp)};
        case 19: {
          const auto* t = static_cast<const McuIpodTrackRecord*>(lp);
          return {msg, {19, static_cast<long>(t->dwFirst), static_cast<long>(t->dwSecond)}, t->szText};
        }
        case 20: return {msg, {20, static_cast<const WORD*>(lp)[0], static_cast<const WORD*>(lp)[1]}, {}};
        default: return {msg, {static_cast<long>(w), l}, {}};
      }
    // `w` is the first data byte and `l` points at those after it. Twelve are compared although
    // the table's frame carries nineteen: 10 to 21 are expected, 22 to 28 are not looked at.
    case WM_MCU_WHEEL: {
      std::vector<long> v{static_cast<long>(w)};
      for (long b : BytesAt(lp, 12)) v.push_back(b);
      return {msg, v, {}};
    }
    // `w` need not be the frame's first data byte: frames starting 4, 1 arrive as 19, those
    // starting 4, 2 as 17 and those starting 4, 3 as 18.
    case WM_MCU_MEDIA:
      switch (w) {
        case 1:
        case 5: {
          std::vector<long> v{static_cast<long>(w)};
          for (long b : BytesAt(lp, 4)) v.push_back(b);
          return {msg, v, {}};
        }
        // Three DWORDs, though the frame in the table gives one byte for each: 7, 8, 9 arrive
        // widened.
        case 2: {
          const DWORD* d = static_cast<const DWORD*>(lp);
          return {msg, {2, static_cast<long>(d[0]), static_cast<long>(d[1]), static_cast<long>(d[2])}, {}};
        }
        case 3: {
          std::vector<long> v{3};
          for (long b : BytesAt(lp, 13)) v.push_back(b);
          return {msg, v, {}};
        }
        case 9: {
          std::vector<long> v{9};
          for (long b : BytesAt(lp, 3)) v.push_back(b);
          return {msg, v, {}};
        }
        case 17: {
          const auto* item = static_cast<const MediaItemRecord*>(lp);
          return {msg, {17, item->bKind, item->wFileIndex, item->wValue, item->bType, item->bPlaying}, item->szName};
        }
        case 18: {
          const auto* t = static_cast<const McuMediaTextRecord*>(lp);
          return {msg, {18, t->bKind}, t->szText};
        }
        case 19: return {msg, {19}, static_cast<const char16_t*>(lp)};
        default: return {msg, {static_cast<long>(w), l}, {}};
      }
    default: return {msg, {static_cast<long>(w), l}, {}};
  }
}

// A window procedure has no access to the fixture, so SetUp points this at the fixture's vector
// and TearDown clears it. No lock is needed: a window's procedure runs on the thread that created
// it, here the test's.
std::vector<Seen>* g_pSeen = nullptr;  // what the radio window (the reading receiver) saw
int g_nBystanderSaw = 0;               // MCU notifications reaching the other window

LRESULT CALLBACK RadioSpyProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (IsMcuNotification(msg)) {
    // The parameters are read during the call, while what they point to is still valid for this
    // message; nothing is kept but the copied values.
    g_pSeen->push_back(Read(msg, w, l));
    return 0;
  }
  return DefWindowProcW(hWnd, msg, w, l);
}

// Counts without reading the parameters, so it never frees a radio block. A count above zero means
// that a notification went beyond the radio window.
LRESULT CALLBACK BystanderProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (IsMcuNotification(msg)) ++g_nBystanderSaw;
  return DefWindowProcW(hWnd, msg, w, l);
}

// The fixture runs this for each test. A repeated registration of the class fails and is ignored,
// because the first one, with the same procedure, still serves. The window has no parent, so
// broadcasts to top-level windows reach it.
HWND MakeWindow(const char16_t* cls, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, u"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

// The frame of `cmd` with `data`, as the MCU sends it.
Bytes Frame(BYTE cmd, const Bytes& data) {
  // Five bytes surround the data: 0x55, LEN, address, command and checksum. The buffer is then cut
  // to the length the builder returns. Command 0x10 with data 2 gives 55 03 10 10 02 DB, where the
  // bytes after 0x55 sum to 0 modulo 256.
  Bytes frame(data.size() + 5);
  frame.resize(BuildMcuFrame(cmd, data.data(), static_cast<int>(data.size()), frame.data()));
  return frame;
}

// UTF-16 high byte first, as the MCU sends texts.
Bytes McuText(const std::u16string& text) {
  // The letter a becomes 00 61, and U+4E2D becomes 4E 2D. No terminator is added; the length byte
  // in front of a text in the table counts these bytes, not characters.
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c >> 8));
    bytes.push_back(static_cast<BYTE>(c));
  }
  return bytes;
}

// `a` is taken by value, so the caller's own bytes stay as they were.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Empties the queue without waiting. PeekMessageW also runs the window procedures for messages
// other threads have sent, which are never returned in `m`.
void DispatchPosted() {
  MSG m;
  while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

class McuDispatchTest : public ::testing::Test {
protected:
  // The record and the count are ready before the windows exist, and the windows before the
  // dispatcher is told of the radio window, so no notification can find its receiver half set up.
  void SetUp() override {
    g_pSeen = &m_seen;
    g_nBystanderSaw = 0;
    m_hBystander = MakeWindow(u"McuBystander", BystanderProc);
    m_hRadio = MakeWindow(u"McuRadioSpy", RadioSpyProc);
    SetMcuRadioWindow(m_hRadio);
    AttachMcuPostedData();
  }
  // Messages still queued are handled first, while the windows, the posted data and g_pSeen they
  // rely on are still there. Detaching or destroying earlier would leave them without data or
  // receiver.
  void TearDown() override {
    DispatchPosted();
    DetachMcuPostedData();
    SetMcuRadioWindow(NULL);
    DestroyWindow(m_hRadio);
    DestroyWindow(m_hBystander);
    g_pSeen = nullptr;
  }

  // Feeds the bytes to the frame callback on a reader thread of their own while this thread,
  // the UI thread, handles what the reader sends and posts; returns what the radio window saw.
  std::vector<Seen> Receive(const Bytes& bytes) {
    m_seen.clear();
    // The reader thread reads this member directly, without a lock. That holds because it is set
    // before the thread starts and not touched again until the thread has ended.
    m_pending = bytes;
    HANDLE reader = CreateThread(NULL, 0, ReaderProc, this, 0, NULL);
    // A plain wait for the thread would hang: when the reader sends a message to this thread's
    // windows, it stays blocked until this thread handles it. So the wait also wakes for messages,
    // and ends when the thread's handle is signalled.
    for (;;) {
      DWORD r = MsgWaitForMultipleObjects(1, &reader, FALSE, INFINITE, QS_ALLINPUT);
      DispatchPosted();
      if (r == WAIT_OBJECT_0) break;
    }
    CloseHandle(reader);
    DispatchPosted();
    return m_seen;
  }
  static DWORD WINAPI ReaderProc(LPVOID param) {
    auto* self = static_cast<McuDispatchTest*>(param);
    // A new reassembler for each call, so a broken frame in one case leaves no half-read bytes for
    // the next.
    CMcuReassembler reassembler(McuFrameCallback, NULL);
    reassembler.Feed(self->m_pending.data(), static_cast<DWORD>(self->m_pending.size()));
    return 0;
  }

  HWND m_hRadio = NULL;
  HWND m_hBystander = NULL;
  std::vector<Seen> m_seen;
  Bytes m_pending;
};

// One row of the table: the bytes on the line and what the radio window must record for them. An
// empty `expected` means the frame must be dropped without a notification.
struct DispatchCase {
  const char* name;
  Bytes frame;
  std::vector<Seen> expected;
};

// Byte i holds 0x80 + i, so a value shows its own offset: 0x8E comes from byte 14 and 0x9B from
// byte 27, the last one.
Bytes Settings() {
  Bytes s(28);
  for (int i = 0; i < 28; ++i) s[i] = static_cast<BYTE>(0x80 + i);
  return s;
}

// Byte i holds i, so an expected value names the offset it was read from, such as volume 9 or
// loudness 21. The year and the TFT version are set apart because they span two bytes, in opposite
// byte orders.
Bytes Status() {
  Bytes d(27);
  for (int i = 0; i < 27; ++i) d[i] = static_cast<BYTE>(i);
  d[1] = 0x07;  // year 0x07E8 = 2024
  d[2] = 0xE8;
  d[25] = 0x34;  // TFT version low byte first: 0x1234
  d[26] = 0x12;
  return d;
}

// Longer than the texts need: the title case sends its first 90 characters, 180 bytes, and expects
// 59 back.
const std::u16string kLongText(130, u'\u4E2D');

// Rows differ in which parameter carries the byte: most single values come in `w`, but command
// 0x12 puts its 4 in `l`, and 0x07 drops its 5. The frame for the other address has a correct
// checksum, so the address alone is what rejects it; in the last row the sum should be DE, not EE.
std::vector<DispatchCase> Cases() {
  return {
      {"status",
       Frame(0x00, Status()),
       {{WM_MCU_STATUS, {2024, 3, 4, 5, 6, 7, 9, 11, 12, 15, 16, 19, 21, 22, 0x1234}, {}}}},
      {"info1", Frame(0x01, {7}), {{WM_MCU_INFO1, {7, 0}, {}}}},
      {"poweroff2", Frame(0x02, {1}), {{WM_MCU_POWEROFF2, {1, 0}, {}}}},
      {"poweroff", Frame(0x03, {2}), {{WM_MCU_POWEROFF, {2, 0}, {}}}},
      {"bt key", Frame(0x04, {9}), {{WM_MCU_BTKEY, {9, 0}, {}}}},
      {"video signal", Frame(0x06, {0x81, 1}), {{WM_MCU_VIDEOSIGNAL, {0x81, 1, 0}, {}}}},
      {"gps card query", Frame(0x07, {5}), {{WM_MCU_GPSCARD_QUERY, {0, 0}, {}}}},
      {"bt status", Frame(0x08, {4}), {{WM_MCU_BTSTATUS, {4, 0, 0}, {}}}},
      {"backlight", Frame(0x09, {0}), {{WM_MCU_BACKLIGHT, {0, 0}, {}}}},
      {"menu", Frame(0x10, {2}), {{WM_MCU_MENU, {2, 0}, {}}}},
      {"cmd11", Frame(0x11, {3}), {{WM_MCU_CMD11, {3, 0}, {}}}},
      {"cmd12 sent", Frame(0x12, {4}), {{WM_MCU_CMD12, {0, 4}, {}}}},
      {"eq key", Frame(0x20, {1, 2, 3}), {{WM_MCU_EQKEY, {1, 2, 3}, {}}}},
      {"backsight", Frame(0x21, {1}), {{WM_MCU_BACKSIGHT, {1, 0}, {}}}},
      {"time query", Frame(0x22, {}), {{WM_MCU_TIME_QUERY, {0, 0}, {}}}},
      {"touch cali", Frame(0x23, {6, 7}), {{WM_MCU_TOUCHCALI, {6, 7, 0}, {}}}},
      {"volume", Frame(0x40, {0x81, 0, 25}), {{WM_MCU_VOLUME, {0x81, 0, 25}, {}}}},
      {"media state", Frame(0x41, {1, 2}), {{WM_MCU_MEDIASTATE, {1, 2, 0}, {}}}},
      {"radio info block",
       Frame(0x42, {0x80, 3, 1, 2, 0x27, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A, 0xF8}),
       {{WM_MCU_RADIO, {(20 << 8) + 0x80, 3, 1, 2, 0x2710, 0x2AF8}, {}}}},
      {"radio frequency", Frame(0x42, {0x81, 2, 0x27, 0x10}), {{WM_MCU_RADIO, {0x2710, 0x0281}, {}}}},
      {"radio status", Frame(0x42, {0x90, 5}), {{WM_MCU_RADIO, {0, 0x0590}, {}}}},
      {"radio 0x84 dropped", Frame(0x42, {0x84, 5}), {}},
      {"ipod value", Frame(0x43, {6, 9}), {{WM_MCU_IPOD, {6, 9}, {}}}},
      {"ipod times", Frame(0x43, {2, 0, 0, 1, 0, 0, 0, 0, 5}), {{WM_MCU_IPOD, {2, 256, 5}, {}}}},
      {"ipod text", Frame(0x43, Cat({3, 4}, McuText(u"ab"))), {{WM_MCU_IPOD, {3}, u"ab"}}},
      {"ipod title cut to 59",
       Frame(0x43, Cat({5, 180}, McuText(kLongText.substr(0, 90)))),
       {{WM_MCU_IPOD, {5}, kLongText.substr(0, 59)}}},
      {"ipod track", Frame(0x43, Cat({19, 7, 8, 2}, McuText(u"x"))), {{WM_MCU_IPOD, {19, 7, 8}, u"x"}}},
      {"ipod positions", Frame(0x43, {20, 1, 2, 3, 4}), {{WM_MCU_IPOD, {20, 0x0102, 0x0304}, {}}}},
      {"ipod 35 dropped", Frame(0x43, {35, 1}), {}},
      {"audio settings", Frame(0x44, Settings()), {{WM_MCU_AUDIO, {0x80, 0x81, 0x8E, 0x9B, 0, 28}, {}}}},
      {"audio short", Frame(0x44, {0x81, 1, 2}), {{WM_MCU_AUDIO, {0x81, 1, 0, 0, 0, 3}, {}}}},
      {"wheel keys after d0",
       Frame(0x45, {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}),
       {{WM_MCU_WHEEL, {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {}}}},
      {"option", Frame(0x48, {1, 5}), {{WM_MCU_OPTION, {1, 5, 0}, {}}}},
      {"media disc menu", Frame(0x49, {0, 1}), {{WM_MCU_MENU, {43, 0}, {}}}},
      {"media bytes", Frame(0x49, {1, 4, 5}), {{WM_MCU_MEDIA, {1, 4, 5, 0, 0}, {}}}},
      {"media times", Frame(0x49, {2, 7, 8, 9}), {{WM_MCU_MEDIA, {2, 7, 8, 9}, {}}}},
      {"media thirteen",
       Frame(0x49, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
       {{WM_MCU_MEDIA, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}}}},
      {"media folder text", Frame(0x49, Cat({4, 1, 6}, McuText(u"USB"))), {{WM_MCU_MEDIA, {19}, u"USB"}}},
      {"media item",
       Frame(0x49, Cat({4, 2, 0, 6, 1, 2, 3, 1, 4}, McuText(u"ok"))),
       {{WM_MCU_MEDIA, {17, 2, 6, 0x0102, 3, 1}, u"ok"}}},
      {"media item row 7 dropped", Frame(0x49, Cat({4, 2, 0, 7, 0, 0, 1, 0, 2}, McuText(u"k"))), {}},
      {"media kind text", Frame(0x49, Cat({4, 3, 9, 2}, McuText(u"z"))), {{WM_MCU_MEDIA, {18, 9}, u"z"}}},
      {"media posted", Frame(0x49, {6, 4}), {{WM_MCU_MEDIA, {6, 4}, {}}}},
      {"media value", Frame(0x49, {8, 3}), {{WM_MCU_MEDIA, {8, 3}, {}}}},
      {"media three", Frame(0x49, {9, 1, 2}), {{WM_MCU_MEDIA, {9, 1, 2, 0}, {}}}},
      {"text longer than its frame is cut",
       Frame(0x49, Cat({4, 1, 40}, McuText(u"ab"))),
       {{WM_MCU_MEDIA, {19}, u"ab"}}},
      {"command 0x05 dropped", Frame(0x05, {1}), {}},
      {"command 0x4A dropped", Frame(0x4A, {1}), {}},
      {"other address dropped", {0x55, 0x03, 0x11, 0x10, 0x02, 0xDA}, {}},
      {"bad checksum dropped", {0x55, 0x02, 0x10, 0x10, 0xEE}, {}},
  };
}

// All rows run in one fixture, one after the other. Receive clears the record first, and the trace
// names the row that failed.
TEST_F(McuDispatchTest, EveryNotificationReachesTheWindowsWithItsValues) {
  for (const DispatchCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Receive(c.frame), c.expected);
  }
}

TEST_F(McuDispatchTest, RadioFrequencyGoesOnlyToTheRadioWindow) {
  // Command 0x41 is the media state's, yet with 0x81 as its first data byte it must arrive as a
  // radio message: frequency 0x2710 in `w`, 0x81 in `l`.
  const Bytes frame{0x55, 0x06, 0x10, 0x41, 0x81, 0x00, 0x27, 0x10, 0xF1};
  EXPECT_EQ(Receive(frame), (std::vector<Seen>{{WM_MCU_RADIO, {0x2710, 0x81}, {}}}));
  EXPECT_EQ(g_nBystanderSaw, 0);  // neither broadcast as a media state nor as a radio notification

  // Without a radio window the frequency is discarded; it must not fall back to a broadcast.
  SetMcuRadioWindow(NULL);
  EXPECT_TRUE(Receive(frame).empty());
  EXPECT_EQ(g_nBystanderSaw, 0);
}

TEST_F(McuDispatchTest, RadioInfoBlockOnlyWhileARadioWindowExists) {
  SetMcuRadioWindow(NULL);
  // Nobody would free the block: it is not made (the sanitizer build catches a leak here).
  EXPECT_TRUE(Receive(Frame(0x42, {0x80, 1, 1, 1})).empty());
  EXPECT_EQ(g_nBystanderSaw, 0);
}

// The real port and reader: posted frames arrive in one burst, faster than the UI thread handles them.
class McuDispatchPortTest : public McuDispatchTest {
protected:
  // The windows and the posted data must be in place before the port opens, since its reader can
  // deliver frames from then on. The port number is the one m_line links.
  void SetUp() override {
    McuDispatchTest::SetUp();
    ASSERT_TRUE(m_port.Open(NULL, 12, 38400, 0, 8, 1));
  }
  // The port closes first, so its reader can no longer send to the windows that the base class
  // then destroys.
  void TearDown() override {
    m_port.Close();
    McuDispatchTest::TearDown();
  }

  // Declared before the port, so that it is destroyed after it and the line outlasts its user.
  hu::testing::PtyPair m_line{12};
  CComPort m_port{McuFrameCallback};
};

// Frame i carries 0x81, i and 10 + i. If posted frames shared one buffer, the early messages would
// show the bytes of a later frame.
TEST_F(McuDispatchPortTest, EachPostedFrameOfABurstKeepsItsOwnData) {
  Bytes burst;
  std::vector<Seen> expected;
  for (BYTE i = 0; i < 8; ++i) {
    burst = Cat(burst, Frame(0x40, {0x81, i, static_cast<BYTE>(10 + i)}));
    expected.push_back({WM_MCU_VOLUME, {0x81, i, 10 + i}, {}});
  }
  // The UI thread handles nothing until the whole burst is posted: the slots were reused long before.
  m_line.Send(burst);
  MSG m;
  int posted = 0;
  std::vector<MSG> held;
  // Messages are taken off the queue but not dispatched, so their pointers stay unread until the
  // eighth has been posted. Just the radio window's copies count, as the other window gets its
  // own. The count is tested first, so GetMessageW doesn't wait for a ninth.
  while (posted < 8 && GetMessageW(&m, NULL, 0, 0)) {
    held.push_back(m);
    if (m.message == WM_MCU_VOLUME && m.hwnd == m_hRadio) ++posted;
  }
  // The held messages go out in the order they came, which is the order `expected` lists them in.
  for (const MSG& h : held) DispatchMessageW(&h);
  DispatchPosted();
  EXPECT_EQ(m_seen, expected);
}

// The reader is inside a synchronous broadcast to this thread's windows when the port closes.
TEST_F(McuDispatchPortTest, ClosingWhileTheReaderSendsToThisThread) {
  // Static because the callback below is a plain function pointer, and a lambda that becomes one
  // can't capture a local.
  static HANDLE s_hInCallback;
  s_hInCallback = CreateEventW(NULL, TRUE, FALSE, NULL);
  // The fixture's port has to let go of the line first: a second port on an open line is refused.
  m_port.Close();
  CComPort port([](void* owner, BYTE* frame, int length, BYTE* raw) {
    SetEvent(s_hInCallback);
    McuFrameCallback(owner, frame, length, raw);
  });
  ASSERT_TRUE(port.Open(NULL, 12, 38400, 0, 8, 1));
  m_line.Send(Frame(0x00, Status()));
  // This wait handles no messages, so the status sent to this thread's windows can't be delivered
  // yet and the reader is held up in its send.
  ASSERT_EQ(WaitForSingleObject(s_hInCallback, INFINITE), WAIT_OBJECT_0);
  // Close must let this thread handle sent messages while it waits for the reader; otherwise each
  // would wait for the other forever. Nothing else here dispatches messages, so the one recorded
  // status shows that it was delivered during this call.
  port.Close();
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].msg, UINT{WM_MCU_STATUS});
  // The callback signals this handle, so it is closed after the port, when no reader can use it.
  CloseHandle(s_hInCallback);
}

}  // namespace
