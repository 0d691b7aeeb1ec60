// Every event of the translation tables, as the stand-in stack produces it from what the phone
// and the unit do, reaches the main window as its message with its parameter and its block.
#include "bt/include/BtMessages.h"
#include "bt/testing/stack_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bttest::kPhone;

constexpr uint64_t kAny = ~0ull;
constexpr WPARAM kAnyParam = ~WPARAM{0};

struct Expect {
  UINT message;
  WPARAM wParam;     // kAnyParam: whatever the stack gave
  uint64_t content;  // the block's first eight bytes, or lParam; kAny: not looked at
};

struct Step {
  const char* what;  // a control verb of the stand-in, or "unit: ..." for a request of ours
  std::vector<Expect> expect;
};

class StackEvents : public bttest::StackTest {
protected:
  // Runs the step and waits until each expected message has arrived since it began.
  void Run(const Step& step) {
    SCOPED_TRACE(step.what);
    const size_t before = Received().size();
    const std::string what = step.what;
    if (what == "unit: discoverable") {
      OnUi([] { g_pBtAppPacket->SetMode(BT_MODE_DISCOVERABLE_CONNECTABLE); });
    } else if (what == "unit: headset audio on" || what == "unit: headset audio off") {
      OnUi([&] { g_pBtAppPacket->GetCommand().HSPG_AudioConnection(what.back() == 'n'); });
    } else if (what == "unit: remote control off") {
      OnUi([] { g_pBtAppPacket->GetCommand().AVRCP_Disconnect(&kPhone); });
    } else if (what == "unit: download contacts") {
      OnUi([] { g_pBtAppPacket->GetCommand().PBMGR_StartDownload(PBMGR_LIST_CONTACTS); });
    } else {
      Control(what);
    }
    for (const Expect& e : step.expect) {
      const bool arrived = WaitFor([&] {
        const std::vector<Seen> seen = Received();
        for (size_t i = before; i < seen.size(); ++i)
          if (seen[i].message == e.message && (e.wParam == kAnyParam || seen[i].wParam == e.wParam) &&
              (e.content == kAny || seen[i].content == e.content))
            return true;
        return false;
      });
      EXPECT_TRUE(arrived) << "message " << e.message;
    }
  }
};

TEST_F(StackEvents, EachConfirmationAndIndicationArrivesAsItsMessage) {
  const uint64_t contacts = PBMGR_LIST_CONTACTS;   // the record's list mask, its count above it
  const uint64_t oneCall = 1 | uint64_t{1} << 32;  // a call list's count, then its first call's index
  const std::string noPhoneBook = "scenario " + DataScenario("no-phonebook.phone");
  const Step steps[] = {
      {"unit: discoverable", {{WM_BT_MODE_IND, 0, 4}, {WM_BT_SETMODE_CNF, 0, kAny}}},
      {"pair", {{WM_BT_LINKKEY_IND, 0, kPhone}, {WM_BT_PAIR_CNF, 0, kAny}, {WM_BT_SERVICES_CNF, 0, kPhone}}},
      {"connect hfp", {{WM_BT_HFP_CONNECT_IND, 0, kPhone}}},
      {"ring 5551234",
       {{BZ_IND_HFP_IND_CALL_STATE_CHANGE, 0, oneCall}, {WM_BT_RING_IND, 0, kAny}, {WM_BT_CALLER_ID_IND, 0, oneCall}}},
      {"callerid", {{WM_BT_CALLER_ID_IND, 0, oneCall}}},
      {"remote-answer", {{BZ_IND_HFP_IND_CALL_STATE_CHANGE, 0, oneCall}, {WM_BT_CALL_AUDIO_ON_IND, 0, kAny}}},
      {"audio off", {{WM_BT_CALL_AUDIO_OFF_IND, 0, kAny}}},
      {"audio on", {{WM_BT_CALL_AUDIO_ON_IND, 0, kAny}}},
      {"remote-hangup", {{BZ_IND_HFP_IND_CALL_STATE_CHANGE, 0, 0}, {WM_BT_CALL_AUDIO_OFF_IND, 0, kAny}}},
      {"connect hsp", {{WM_BT_HSP_CONNECT_IND, 0, kPhone}}},
      {"headset-key", {{WM_BT_HEADSET_KEY_IND, 0, kAny}}},
      {"unit: headset audio on", {{WM_BT_HSP_AUDIO_ON_IND, 0, 0}}},
      {"unit: headset audio off", {{WM_BT_HSP_AUDIO_OFF_IND, 0, 0}}},
      {"connect a2dp", {{WM_BT_A2DP_CONNECT_IND, 0, kPhone}, {WM_BT_AVRCP_CONNECT_CNF, 0, 0}}},
      {"stream play", {{EVT_A2DP_IND_STREAMING, 0, kPhone}}},
      {"stream pause", {{WM_BT_A2DP_SUSPEND_IND, 0, kPhone}}},
      {"unit: remote control off", {{WM_BT_AVRCP_DISCONNECT_CNF, 0, kAny}}},
      {"connect avrcp", {{WM_BT_AVRCP_CONNECT_IND, 0, 0}}},
      {"disconnect avrcp", {{WM_BT_AVRCP_DISCONNECT_IND, 0, 0}}},
      {"connect dun", {{WM_BT_DUN_CONNECT_IND, 0, kPhone}}},
      {"disconnect dun", {{WM_BT_DUN_DISCONNECT_IND, 0, kPhone}}},
      {"unit: download contacts", {{WM_BT_PB_RECORDS_IND, 0, kAny}, {WM_BT_PB_DONE_IND, 0, kAny}}},
      {"download-break 1", {}},
      {"unit: download contacts", {{WM_BT_PB_BREAK_IND, 0, contacts | uint64_t{1} << 32}}},
      {"download-fail 1", {}},
      {"unit: download contacts", {{WM_BT_PB_FAILED_IND, 0, contacts | uint64_t{1} << 32}}},
      {"disconnect a2dp", {{WM_BT_A2DP_DISCONNECT_IND, 0, kPhone}}},
      {"disconnect hsp", {{WM_BT_HSP_DISCONNECT_IND, 0, kPhone}}},
      {"linklost", {{WM_BT_HFP_DISCONNECT_IND, BT_STATUS_LINK_LOSS, kPhone}}},
  };
  UseScenario(DataScenario("full.phone"));
  StartStack();
  for (const Step& step : steps) Run(step);

  // A phone without a phone book to download.
  Run({noPhoneBook.c_str(), {}});
  Run({"unit: discoverable", {{WM_BT_SETMODE_CNF, 0, kAny}}});
  Run({"pair", {{WM_BT_PAIR_CNF, 0, kAny}}});
  Run({"connect hfp", {{WM_BT_HFP_CONNECT_IND, 0, 0x000E07ABCDEFull}}});
  Run({"unit: download contacts", {{WM_BT_PB_UNSUPPORTED_IND, 0, kAny}}});
}

}  // namespace
