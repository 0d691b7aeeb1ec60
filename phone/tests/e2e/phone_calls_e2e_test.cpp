// Calls end to end: the window server, the MCU simulator, the shell and the phone program over
// the stand-in stack as real processes, driven as a person and the phone would (winctl taps,
// `mcusim ctl`, `btsim ctl`); the MCU's frame log shows what the shell reports. A call is dialled
// on the pad or from the phone book.
#include "bt/include/BtFiles.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GPBRecord.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalFiles.h"
#include "phone/testing/number_line.h"
#include "phone/testing/phone_device.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Program;
using e2e::WaitUntil;

constexpr uint64_t kPhoneAddress = 0x5CF370123456ull;

// The phone has paired before and its contacts are stored on the unit; it holds calls it places
// until the far end answers.
constexpr const char* kScenario =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\n"
    "phonebook = yes\npaired = yes\noutgoing = wait\n"
    "[contacts]\nBEGIN:VCARD\nVERSION:2.1\nFN:Anna Berg\nTEL;CELL:5551234\nEND:VCARD\n";

// The dial pad's keys: their middles.
struct Key {
  const char* x;
  const char* y;
};
Key Digit(char digit) {
  static const char* const kX[] = {"110", "220", "330"};
  static const char* const kY[] = {"177", "237", "297", "357"};
  const int index = digit == '0' ? 9 : digit - '1';
  return {kX[index % 3], kY[index / 3]};
}
constexpr Key kDialKey{"440", "177"};
constexpr Key kAnswerKey{"540", "237"};
// The menu bar's Contacts entry; the phone book's second row and its Dial key.
constexpr Key kContactsEntry{"154", "440"};
constexpr Key kSecondContact{"325", "162"};
constexpr Key kBookDialKey{"660", "318"};

class PhoneCalls : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    MakeDevice("hu-phone");
    StoreContacts();
    StartWithPhone(kScenario);
  }

  // The unit knows the phone and keeps its contacts in its local files.
  void StoreContacts() {
    SaveIniInt64("DeviceIpAddr", "devaddr", kPhoneAddress, BT_CONFIG_INI);
    GPBMgrCommon& contacts = *GPBMgrContext::GetContactMgr();
    for (auto [name, number] : {std::pair{u"Anna Berg", u"5551234"}, std::pair{u"Bo Lind", u"5559876"}}) {
      GPBRecord* record = contacts.NewRecord(0);
      record->AddField(PB_FIELD_NAME, name);
      record->AddField(PB_FIELD_CELL, number);
    }
    GVCardWriter writer;
    PBWriteLocalList(writer, E_PB_CONTACT, contacts);
    contacts.RemoveAll();
  }

  int Tap(Key key) { return Winctl({"tap", key.x, key.y}); }
  // How often the shell told the MCU of the call state ("03" DIAL): the shell sends a state again
  // and again until the MCU echoes it, and such a repeat tells nothing new.
  int StatesTold(const std::string& state) const {
    int told = 0;
    std::string last;
    bool echoed = true;
    for (const std::string& line : LogLines()) {
      if (line.rfind("> 55 03 10 08 ", 0) == 0 && !last.empty() && line.substr(14, 2) == last.substr(14, 2))
        echoed = true;
      if (line.rfind("< 55 03 10 02 ", 0) != 0) continue;
      if ((line != last || echoed) && line.substr(14, 2) == state) ++told;
      last = line;
      echoed = false;
    }
    return told;
  }
  bool NumberLineShows(LPCWSTR text) { return kestrom::testing::ShowsNumberLine(Shot(), text); }
};

TEST_F(PhoneCalls, ThePhoneIconShowsThePadAndATappedNumberIsDialledSpokenAndHungUp) {
  e2e::PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "105", "277"}), 0);  // the launcher's phone icon
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 20 04"); })) << "the shell reports the phone mode";
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); })) << "the phone program shows in front";
  ASSERT_TRUE(WaitUntil([&] { return Shows(u"\\ResidentFlash2\\app\\UI800480\\bt\\dial_dn.bmp", 10, 405); }));

  for (char digit : std::string("5551234")) ASSERT_EQ(Tap(Digit(digit)), 0);
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"5551 234"); })) << "the typed number in groups of four";
  ASSERT_EQ(Tap(kDialKey), 0);

  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 03 E8"); })) << "DIAL";
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 0A 10 02 20 35 35 35 31 32 33 34 5B"); })) << "the dialled number";
  EXPECT_NE(Stack().find("call HFP_Dial \"5551234\" 8"), std::string::npos) << Stack();
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"Dialling Anna Berg..."); })) << "the contact's name";

  ASSERT_EQ(BtCtl({"remote-answer"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); })) << "SPEAKING";
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); })) << "HUNG";
  EXPECT_EQ(StatesTold("03"), 1) << "one DIAL state for the call";
}

TEST_F(PhoneCalls, ThePhoneIconAndTheContactsEntryOpenThePhoneBookWhereATappedContactIsDialled) {
  e2e::PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "105", "277"}), 0);  // the launcher's phone icon
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); })) << "the phone program shows in front";
  ASSERT_TRUE(WaitUntil([&] { return Shows(u"\\ResidentFlash2\\app\\UI800480\\bt\\dial_dn.bmp", 10, 405); }));

  ASSERT_EQ(Tap(kContactsEntry), 0);
  ASSERT_TRUE(WaitForPictures({{u"\\ResidentFlash2\\app\\UI800480\\bt\\phonebook_dn.bmp", 115, 405},
                               {u"\\ResidentFlash2\\app\\UI800480\\bt\\bookdial_up.bmp", 560, 290}}))
      << "the phone book, its own entry held down";
  ASSERT_EQ(Tap(kSecondContact), 0);
  ASSERT_EQ(Tap(kBookDialKey), 0);

  ASSERT_TRUE(WaitUntil([&] { return StackLogged("call HFP_Dial \"5559876\" 8"); })) << Stack();
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 03 E8"); })) << "DIAL";
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"Dialling Bo Lind..."); })) << "back on the pad, with the name";
}

TEST_F(PhoneCalls, ARingWithTheCallersNumberShowsTheCallersNameIsAnsweredByATapAndEndedByTheFarEnd) {
  ASSERT_EQ(McuCtl({"mode", "4"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7"); })) << "INCOMING";
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 0A 10 02 20 35 35 35 31 32 33 34 5B"); })) << "the caller's number";
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"Incoming call: Anna Berg..."); })) << "the caller's name";

  ASSERT_EQ(Tap(kAnswerKey), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); })) << "SPEAKING";
  EXPECT_NE(Stack().find("call HFP_AnswerCall"), std::string::npos);
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"Talking Anna Berg..."); }));

  // A tone while the name stands on the number line.
  ASSERT_EQ(Tap(Digit('5')), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("call HFP_Dtmf \"5\"") != std::string::npos; })) << Stack();

  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); })) << "HUNG";
}

// The phone goes out of reach during an answered call: the call is gone, and the car hears it end
// (HUNG), so it gives back the audio the call had; the last it hears is that the phone is gone.
TEST_F(PhoneCalls, APhoneLostDuringAnAnsweredCallEndsTheCallForTheCar) {
  ASSERT_EQ(McuCtl({"mode", "4"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7"); })) << "INCOMING";
  ASSERT_EQ(Tap(kAnswerKey), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); })) << "SPEAKING";
  ASSERT_TRUE(WaitUntil([&] { return NumberLineShows(u"Talking Anna Berg..."); }));

  const size_t mark = LogMark();
  ASSERT_EQ(BtCtl({"linklost"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9", mark); })) << "HUNG";
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::string> told = ShellFramesSince(mark);
    return !told.empty() && told.back() == "55 03 10 02 00 EB";
  })) << "then DISCONNECT, last: "
      << ::testing::PrintToString(ShellFramesSince(mark));
  EXPECT_TRUE(WaitUntil([&] { return !NumberLineShows(u"Talking Anna Berg..."); })) << "the call leaves the screen";
}

TEST_F(PhoneCalls, ReverseGearDuringACallShowsTheOverlayWhichPassesTouchesToTheMcu) {
  ASSERT_EQ(McuCtl({"mode", "4"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7"); }));
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(WaitUntil([&] {
    const e2e::Listed front = Front();
    return front.pid == PhonePid() && front.rect == "0,0,800,480" &&
           ProgramLog("Kestrom").find("BACKOFF") != std::string::npos;
  })) << "the overlay lies in front";
  ASSERT_TRUE(WaitUntil([&] {
    const hu::Surface shot = Shot();
    return VideoSwitch() == "camera" && shot.width == 800 && (shot.Row(240)[400] & 0xFFFFFF) != 0;
  })) << "the camera's picture on the panel, not the black overlay";

  ASSERT_EQ(Winctl({"tap", "700", "100"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 07 10 0E 02 BC 00 64 01 B8"); })) << "the press at (700, 100)";
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 07 10 0E 02 BC 00 64 00 B9"); })) << "its release";

  ASSERT_EQ(McuCtl({"reverse", "off"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return ProgramLog("Kestrom").find("CBacksightDlg---") != std::string::npos; }))
      << "the overlay goes with the gear";
}

}  // namespace
