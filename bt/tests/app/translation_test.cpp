// The two callbacks, called as the stack's thread calls them: every event of the translation
// tables reaches the main window as its message, with its parameter and a heap copy of its data,
// and the records are made safe to read on the way.
#include <windows.h>
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GCallApp.h"
#include "bt/testing/bt_app_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A posted message as taken from the queue. For a block message lParam is a heap pointer, and
// whoever holds the entry has to free it.
struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The callbacks post to the main window of the global core, so each test gets a real window and
// makes its own m_core the global one. Nothing dispatches the messages; they wait in the queue
// until Take removes them.
class Translation : public bttest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BtTranslationTest";
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, u"BtTranslationTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    g_pBtAppPacket = &m_core;
    m_core.m_hMainWnd = m_hWnd;
  }
  // Blocks that a test left in the queue are freed here, before the window goes and its pending
  // messages with it. A test that calls Take itself owns the blocks it gets. The global pointer is
  // cleared because m_core ends with the fixture.
  void TearDown() override {
    for (const Posted& p : Take())
      if (IsBtBlockMessage(p.message)) std::free(reinterpret_cast<void*>(p.lParam));
    DestroyWindow(m_hWnd);
    g_pBtAppPacket = nullptr;
    AppTest::TearDown();
  }

  // Runs the callback on a thread of its own, as the stack does.
  static void OnStackThread(bool confirmation, uint32_t event, uint32_t param, void* data) {
    // The join makes the result definite: when this returns, the callback has finished and
    // anything it posted is already in the queue, so Take needs no waiting.
    std::thread([=] {
      if (confirmation) {
        BtCnfCallback(0, event, param, data);
      } else {
        BtIndCallback(0, event, param, data);
      }
    }).join();
  }

  // Returns at once when the queue is empty, and keeps the order of posting. The caller takes over
  // any heap blocks in the result.
  std::vector<Posted> Take() {
    std::vector<Posted> out;
    MSG msg;
    while (PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE)) out.push_back({msg.message, msg.wParam, msg.lParam});
    return out;
  }

  BtAppPacket m_core;
  HWND m_hWnd = nullptr;
};

TEST_F(Translation, EveryEventOfTheTablesReachesTheMainWindowAsItsMessage) {
  // What lParam holds: kGiven is the very pointer the callback received, kBlock a heap copy of the
  // data, and kZero nothing, in which case wParam is dropped to 0 as well.
  enum Carries { kGiven, kBlock, kZero };
  const struct {
    bool confirmation;
    uint32_t event;
    UINT message;
    Carries carries;
    size_t size;
  } rows[] = {
      {true, 0x8100000B, WM_BT_PAIR_CNF, kGiven, 0},
      {true, 0x8100000C, WM_BT_SETMODE_CNF, kGiven, 0},
      {true, 0x82000004, WM_BT_SERVICES_CNF, kBlock, 16},
      {true, 0x8B00000B, WM_BT_AVRCP_DISCONNECT_CNF, kGiven, 0},
      {false, 0x01000009, WM_BT_LINKKEY_IND, kBlock, 96},
      {false, 0x0600000A, WM_BT_HFP_DISCONNECT_IND, kBlock, 8},
      {false, 0x0600000B, WM_BT_HFP_CONNECT_IND, kBlock, 8},
      {false, 0x0600001C, WM_BT_HSP_AUDIO_ON_IND, kZero, 0},
      {false, 0x0600001D, WM_BT_HSP_AUDIO_OFF_IND, kZero, 0},
      {false, 0x0600001E, WM_BT_HSP_CONNECT_IND, kBlock, 8},
      {false, 0x0600001F, WM_BT_HSP_DISCONNECT_IND, kBlock, 8},
      {false, 0x07000000, WM_BT_DUN_DISCONNECT_IND, kBlock, 8},
      {false, 0x07000001, WM_BT_DUN_CONNECT_IND, kBlock, 8},
      {false, 0x09000000, WM_BT_A2DP_DISCONNECT_IND, kBlock, 8},
      {false, 0x09000001, WM_BT_A2DP_SUSPEND_IND, kBlock, 8},
      {false, 0x09000002, EVT_A2DP_IND_STREAMING, kBlock, 8},
      {false, 0x09000003, WM_BT_A2DP_CONNECT_IND, kBlock, 8},
      {false, 0x0B000000, WM_BT_AVRCP_DISCONNECT_IND, kZero, 0},
      {false, 0x0B000001, WM_BT_AVRCP_CONNECT_IND, kZero, 0},
      {false, 0x06000010, BZ_IND_HFP_IND_CALL_STATE_CHANGE, kBlock, 556},
      {false, 0x06000011, WM_BT_RING_IND, kGiven, 0},
      {false, 0x06000013, WM_BT_CALLER_ID_IND, kBlock, 556},
      {false, 0x06000018, WM_BT_CALL_AUDIO_ON_IND, kGiven, 0},
      {false, 0x06000019, WM_BT_CALL_AUDIO_OFF_IND, kGiven, 0},
      {false, 0x0A000005, WM_BT_HEADSET_KEY_IND, kGiven, 0},
      {false, 0x11000001, WM_BT_PB_UNSUPPORTED_IND, kGiven, 0},
      {false, 0x11000002, WM_BT_PB_BREAK_IND, kBlock, 8},
      {false, 0x11000003, WM_BT_PB_DONE_IND, kBlock, 8},
      {false, 0x11000004, WM_BT_PB_FAILED_IND, kBlock, 8},
      {false, 0x11000005, WM_BT_PB_RECORDS_IND, kBlock, 8},
  };
  // Each event is sent alone and must give exactly one message, so a row that posts twice or not
  // at all fails here. Rows without a block still pass four bytes, which gives kGiven a real
  // pointer to compare.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.event);
    // Stack data as the stack hands it: valid only during the callback, with terminated texts.
    std::vector<unsigned char> data(row.size ? row.size : 4);
    // The bytes run 1, 8, 15 and so on, so a copy that is shifted or cut short does not match.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + 1);
    // 556 bytes are a four-byte count and three entries of 184 bytes. The count is set to 2 and
    // the last byte of each entry (offsets 187, 371 and 555) to 0. The callback limits the count
    // and ends the numbers itself; with these values it has nothing to change, so the copy can be
    // compared byte by byte.
    if (row.size == 556) {
      data[0] = 2, data[1] = data[2] = data[3] = 0;
      for (size_t k = 0; k < 3; ++k) data[4 + 184 * k + 183] = 0;
    }
    // The same for the link-key record: its texts are already terminated, so the callback's own
    // terminators leave the copy equal to the source.
    if (row.size == 96) data[74 + 21] = 0, data[72] = data[73] = 0;
    // Taken after the terminators are in place and before the source is overwritten below.
    std::vector<unsigned char> expected = data;
    OnStackThread(row.confirmation, row.event, 0x1234, data.data());
    // With the source overwritten, a message that still pointed at it instead of at a copy would
    // fail the comparison.
    std::fill(data.begin(), data.end(), 0xEE);  // the stack reuses its memory at once

    const std::vector<Posted> posted = Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, row.message);
    EXPECT_EQ(posted[0].wParam, row.carries == kZero ? 0u : 0x1234u);
    // TearDown decides by IsBtBlockMessage what to free, so that function and the table have to
    // agree: a block it misses would leak, and a pointer wrongly taken for a block would be freed.
    EXPECT_EQ(IsBtBlockMessage(row.message), row.carries == kBlock) << "in-process only exactly when a block";
    switch (row.carries) {
      case kZero: EXPECT_EQ(posted[0].lParam, 0); break;
      case kGiven: EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(data.data())); break;
      case kBlock: {
        const auto* block = reinterpret_cast<const unsigned char*>(posted[0].lParam);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::memcmp(block, expected.data(), row.size), 0);
        std::free(reinterpret_cast<void*>(posted[0].lParam));
        break;
      }
    }
  }
}

// Seven calls leave two messages. The mode 3 is read out of the data during the callback and
// travels in lParam itself, so there is no block to free. The three AVRCP confirmations differ in
// parameter and data and give one message between them.
TEST_F(Translation, TheModeTravelsAsItsValueAndOnlyCleanAvrcpConnectionsAreTold) {
  uint32_t mode = 3;
  OnStackThread(false, 0x0100000C, 5, &mode);
  OnStackThread(false, 0x0100000C, 5, nullptr);
  OnStackThread(true, 0x8B00000A, 0, nullptr);
  OnStackThread(true, 0x8B00000A, 1, nullptr);
  OnStackThread(true, 0x8B00000A, 0, &mode);
  OnStackThread(false, 0x0600000E, 0, &mode);  // no row: nothing
  OnStackThread(true, 0x8100000D, 0, &mode);
  const std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_BT_MODE_IND));
  EXPECT_EQ(posted[0].wParam, 5u);
  EXPECT_EQ(posted[0].lParam, 3);
  EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_BT_AVRCP_CONNECT_CNF));
  EXPECT_EQ(posted[1].wParam, 0u);
  EXPECT_EQ(posted[1].lParam, 0);
}

// Missing data does not suppress these messages: all five arrive with lParam 0, so a receiver of a
// block message must be ready for a null block.
TEST_F(Translation, EventsWithoutDataPostNoBlock) {
  for (uint32_t event : {0x0600000Bu, 0x01000009u, 0x06000010u, 0x11000003u}) OnStackThread(false, event, 0, nullptr);
  OnStackThread(true, 0x82000004, 0, nullptr);
  const std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 5u);
  for (const Posted& p : posted) EXPECT_EQ(p.lParam, 0) << p.message;
}

// The flag is cleared by the callback itself, before and apart from any table lookup that matters
// to the window. It is set to 1 again between the calls so that the second one is tested on its
// own.
TEST_F(Translation, AnyConfirmationEndsTheHandsFreeOperation) {
  g_fgHfpOperation = 1;
  OnStackThread(true, 0x8B00000B, 0, nullptr);  // a remote-control answer
  EXPECT_EQ(g_fgHfpOperation, 0);
  g_fgHfpOperation = 1;
  OnStackThread(true, 0x8F000001, 0, nullptr);  // not even in a table
  EXPECT_EQ(g_fgHfpOperation, 0);
  Take();
}

// Parameter 0 is an ordinary disconnect and leaves the mark at 0; 0x80002002 sets it. The messages
// are still unread in the queue when the mark is checked, so a handler can rely on it. TearDown
// frees the two blocks.
TEST_F(Translation, ALostLinkIsMarkedBeforeItsMessage) {
  uint64_t address = 0x1234;
  OnStackThread(false, 0x0600000A, 0, &address);
  EXPECT_EQ(m_core.m_fgLinkLost, 0u);
  OnStackThread(false, 0x0600000A, 0x80002002, &address);
  EXPECT_EQ(m_core.m_fgLinkLost, 1u);
}

TEST_F(Translation, CallListsAndLinkKeysArriveSafeToRead) {
  CallList calls;
  // The fill leaves no zero byte anywhere, so any terminator found later was put there by the
  // callback.
  std::memset(&calls, '9', sizeof calls);  // every number runs to the end of its entry
  calls.u4Count = 0xFFFFFFFF;
  OnStackThread(false, 0x06000010, 0, &calls);
  BtLinkKeyInd key;
  std::memset(&key, 'k', sizeof key);
  OnStackThread(false, 0x01000009, 0, &key);

  const std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 2u);
  const auto* list = reinterpret_cast<const CallList*>(posted[0].lParam);
  // The count is cut to the three entries the array has, so a loop up to u4Count stays inside it.
  // Each number loses just its last character to the terminator.
  EXPECT_EQ(list->u4Count, 3u);
  for (const CallListEntry& call : list->aCalls) EXPECT_EQ(std::strlen(call.szNumber), sizeof call.szNumber - 1);
  const auto* linkKey = reinterpret_cast<const BtLinkKeyInd*>(posted[1].lParam);
  EXPECT_EQ(std::strlen(linkKey->szLinkKey), sizeof linkKey->szLinkKey - 1);
  EXPECT_EQ(std::char_traits<char16_t>::length(linkKey->szName), std::size(linkKey->szName) - 1);
  for (const Posted& p : posted) std::free(reinterpret_cast<void*>(p.lParam));
}

// KeepRemoteInfo hands the status back unchanged and adjusts the record by it. On success the last
// unit of the name becomes the terminator and the class of device is kept; on failure the name is
// emptied and the class set to 0.
TEST(RemoteInfo, ANameIsUsedOnlyFromASuccessfulReadAndAlwaysEndsInItsField) {
  BtLocalInfo info;
  std::fill(std::begin(info.szName), std::end(info.szName), u'n');
  info.u4ClassOfDevice = 7;
  EXPECT_EQ(KeepRemoteInfo(BT_STATUS_OK, &info), BT_STATUS_OK);
  EXPECT_EQ(std::char_traits<char16_t>::length(info.szName), std::size(info.szName) - 1);
  EXPECT_EQ(info.u4ClassOfDevice, 7u);

  std::fill(std::begin(info.szName), std::end(info.szName), u'g');
  EXPECT_EQ(KeepRemoteInfo(BT_STATUS_FAILED, &info), BT_STATUS_FAILED);
  EXPECT_EQ(info.szName[0], 0) << "a failed read's garbage is not the device's name";
  EXPECT_EQ(info.u4ClassOfDevice, 0u);
}

}  // namespace
