// The phone's screens in the gallery, in English and in Chinese: from the dial pad through a call
// of each kind to its lists, then with the phone's book downloaded, its music playing and the
// reverse gear engaged during a call.
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "gallery_fixture.h"

namespace gallery {

// The phone's lists draw their selected entry in blue, as their design fixes.
const std::set<std::string> kSelectedEntry = {"#0000FF on #22303C"};

TEST_F(Gallery, ThePhone) { PhoneStates(); }

TEST_F(GalleryInChinese, ThePhone) { PhoneStates(); }

TEST_F(Gallery, ThePhonesBookMusicAndReverse) { PhoneMediaStates(); }

TEST_F(GalleryInChinese, ThePhonesBookMusicAndReverse) { PhoneMediaStates(); }

void Gallery::PhoneStates() {
  EnterMode(4);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));
  Photograph("30-phone-pad", "the MCU enters the phone (mode 4), the phone connected: the dial pad");
  for (const auto& [x, y] : {std::pair{110, 177}, std::pair{110, 177}, std::pair{110, 177}}) ASSERT_EQ(TapAt(x, y), 0);
  ASSERT_EQ(TapAt(440, 177), 0);
  ASSERT_TRUE(WaitUntil([&] { return StackLogged("call HFP_Dial"); }));
  Photograph("31-phone-dialling", "111 typed on the pad and dialled; the far end not answering yet");
  ASSERT_EQ(BtCtl({"remote-answer"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the call clock runs
  Photograph("32-phone-talking", "the far end answers: a call, its clock running");
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); }));

  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7"); }));
  Photograph("33-phone-incoming", "the phone rings with Anna Berg's number");
  ASSERT_EQ(TapAt(540, 237), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  Photograph("34-phone-answered", "the incoming call answered on the pad, its clock running");
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); }));

  ASSERT_EQ(TapAt(154, 440), 0);
  Photograph("35-phone-contacts", "the menu bar's Contacts");
  ASSERT_EQ(TapAt(252, 440), 0);
  Photograph("36-phone-history", "the menu bar's History", {}, Motion::Still, kSelectedEntry);
  ASSERT_EQ(TapAt(448, 440), 0);
  Photograph("37-phone-settings", "the menu bar's Settings: the Bluetooth settings");
  ASSERT_EQ(TapAt(350, 440), 0);
  Photograph("38-phone-music", "the menu bar's Music");
}

void Gallery::PhoneMediaStates() {
  EnterMode(4);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));

  ASSERT_EQ(TapAt(154, 440), 0);
  size_t mark = Stack().size();
  ASSERT_EQ(TapAt(105, 124), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind PBMGR_DONE 0 list=64 count=2", mark) != std::string::npos; }));
  ASSERT_TRUE(WaitUntil([&] { return m_texts->Holds(Front().hwnd, "5559876"); })) << "the book's list drawn";
  Photograph("70-phone-book", "the menu bar's Contacts, then Download: the phone's two contacts", {}, Motion::Still,
             kSelectedEntry);

  ASSERT_EQ(TapAt(350, 440), 0);
  mark = Stack().size();
  ASSERT_EQ(BtCtl({"connect", "a2dp"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind A2DP_CONNECT", mark) != std::string::npos; }));
  ASSERT_EQ(BtCtl({"stream", "play"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind A2DP_STREAMING", mark) != std::string::npos; }));
  Photograph("71-phone-music-playing",
             "the menu bar's Music, the phone connects its music and plays (btsim ctl connect a2dp, stream play)");

  const size_t frames = LogMark();
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_EQ(BtCtl({"remote-answer"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6", frames); })) << "a call is up";
  const std::string call = Front().hwnd;
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(NewFront(call));
  Photograph("72-phone-reverse", "a call taken on the phone, then the reverse gear engaged (mcusim ctl reverse on)");
  ASSERT_EQ(McuCtl({"reverse", "off"}), 0);
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
}

}  // namespace gallery
