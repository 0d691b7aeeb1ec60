// A phone paired with the unit and connected over hands-free through the stand-in stack, with the
// call application and the phone book as a fresh program has them; what the windows, the audio
// driver and the local files see of it.
#pragma once

#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"
#include "hu/device_log.h"
#include "shell/messages/BtToHome.h"
#include "stack_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bttest {

// Cards of a scenario list: "Contact 01" ... with numbers 5550001 ...
inline std::string ContactCards(int count) {
  std::string cards;
  for (int i = 1; i <= count; ++i) {
    char card[160];
    std::snprintf(card, sizeof card, "BEGIN:VCARD\nVERSION:2.1\nFN:Contact %02d\nTEL;CELL:555%04d\nEND:VCARD\n", i, i);
    cards += card;
  }
  return cards;
}

class PhoneTest : public StackTest {
public:
  using Params = std::pair<WPARAM, uint64_t>;

protected:
  void SetUp() override {
    StackTest::SetUp();
    g_CallStateMachine.SetCallState(CALL_STATE_NO_LINK);
    g_CallStateMachine.GetCallState()->SetShown(0);
    g_CallList = CallList{};
    g_CallApp.m_fgNoCall = 1;
    g_CallApp.m_fgDialing = 0;
    for (char* number : {g_CallApp.m_szInNumber, g_CallApp.m_szOutNumber, g_CallApp.m_szTalkNumber})
      std::memset(number, 0, CALL_NUMBER_BYTES);
    for (E_PB_TYPE eType : {E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED, E_PB_CONTACT, E_PB_ALL_HISTORY}) {
      GPBMgrCommon* pMgr = GPBMgrContext::GetMGRCommon(eType);
      pMgr->RemoveAll();
      pMgr->ResetState();
      pMgr->SetUnchanged();
    }
    GPBMgrContext::SetLoaderMode(PB_LOADER_NONE);
    GPBMgrContext::SetLoaderHost(&g_CallApp);
    g_ePBCurType = E_PB_NONE;
    g_nLocalContacts = 0;
    g_fgContactsLoaded = 0;
    g_fgHistoryLoaded = 0;
    hu::device::TakeDriverCalls();
  }

  // The phone (every profile, phone-book download unless the header says otherwise) has paired
  // before; it connects over hands-free and the call state machine is idle.
  void ConnectPhone(const std::string& header = "", const std::string& lists = "") {
    const auto scenario =
        root.Write("test.phone",
                   "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\n"
                   "paired = yes\n" +
                       header + (header.find("phonebook") == std::string::npos ? "phonebook = yes\n" : "") + lists);
    UseScenario(scenario.string());
    StartStack();
    Control("connect hfp");
    ASSERT_TRUE(WaitFor([] { return g_CallApp.GetCallState() == CALL_STATE_IDLE; })) << "the hands-free link is up";
  }

  static BtCommand& Stack() { return g_pBtAppPacket->GetCommand(); }
  static uint32_t State() { return g_CallApp.GetCallState(); }
  bool WaitForState(uint32_t u4State) {
    return WaitFor([u4State] { return State() == u4State; });
  }

  // Hands a call list to the call application as the stack's thread would.
  void DeliverCalls(UINT message, const CallList& list) {
    auto* block = static_cast<CallList*>(std::malloc(sizeof list));
    *block = list;
    OnUi([&] { g_CallApp.HandleEvent(message, 0, reinterpret_cast<LPARAM>(block)); });
  }
  void DeliverPhoneBook(UINT message, const PbmgrEventRecord* pEvent) {
    PbmgrEventRecord* block = nullptr;
    if (pEvent) {
      block = static_cast<PbmgrEventRecord*>(std::malloc(sizeof *pEvent));
      *block = *pEvent;
    }
    OnUi([&] { g_CallApp.HandleEvent(message, 0, reinterpret_cast<LPARAM>(block)); });
  }

  // The parameters of a message as the windows got it, in order.
  std::vector<Params> Heard(UINT message) {
    std::vector<Params> out;
    for (const Seen& seen : Received())
      if (seen.message == message) out.emplace_back(seen.wParam, seen.content);
    return out;
  }
  // What the audio driver was told about calls since the last look: 1 a call, 0 none.
  static std::vector<int> CallFlags() {
    std::vector<int> out;
    for (const std::string& call : hu::device::TakeDriverCalls()) {
      if (call == "waveOutMessage(0x0, 0x457, 0, 0x1)") out.push_back(1);
      if (call == "waveOutMessage(0x0, 0x457, 0, 0x0)") out.push_back(0);
    }
    return out;
  }
  std::string LocalFile(const std::string& name) const { return root.Read("ResidentFlash/config/Local/" + name); }
};

}  // namespace bttest
