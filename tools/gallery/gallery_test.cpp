// Every screen as a driver sees it: the unit's real processes, each screen reached as a person or
// the car would reach it, photographed into the gallery and put to the text check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gallery_book.h"
#include "phone/tests/e2e/phone_device.h"

namespace {

namespace fs = std::filesystem;
using e2e::WaitUntil;

// A phone that paired before, with its phone book and a call of each kind in its history.
constexpr const char* kPhone =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\n"
    "phonebook = yes\npaired = yes\noutgoing = wait\n"
    "[contacts]\nBEGIN:VCARD\nVERSION:2.1\nFN:Anna Berg\nTEL;CELL:5551234\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:2.1\nFN:Bo Lind\nTEL;CELL:5559876\nEND:VCARD\n";

class Gallery : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    fs::create_directories(gallery::Folder());
    MakeDevice("hu-gallery");
    if (Chinese()) {
      const fs::path config = Device() / "ResidentFlash" / "config" / "config.ini";
      std::ifstream in(config);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      text.replace(text.find("lan=0"), 5, "lan=1");
      std::ofstream(config) << text;
    }
    fs::create_directories(m_dir / "texts");
    m_env.push_back("HU_TEXT_LOG=" + (m_dir / "texts").string());
    m_texts = std::make_unique<gallery::TextRecords>(m_dir / "texts");
    StartWithPhone(kPhone);
  }
  virtual bool Chinese() const { return false; }
  // The page's name, in which language it was taken.
  std::string Named(const std::string& name) const { return Chinese() ? name + "-zh" : name; }

  void TearDown() override {
    gallery::WriteIndex();
    e2e::PhoneDevice::TearDown();
  }

  // The screen once it stands still (two pictures alike), as a page of the gallery; the state's
  // texts pass the check but for the faults still known.
  void Photograph(const std::string& page, const std::string& how, const std::set<std::string>& known = {}) {
    const std::string name = Named(page);
    const std::string file = (gallery::Folder() / (name + ".png")).string();
    // A screen shows its volume indicator from the first volume news it gets.
    m_volume = m_volume == 20 ? 21 : 20;
    ASSERT_EQ(McuCtl({"volume", std::to_string(m_volume)}), 0);
    hu::Surface before = Shot();
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      hu::Surface now = Shot();
      const bool still = now.pixels == before.pixels;
      before = std::move(now);
      if (still) break;
    }
    ASSERT_EQ(Winctl({"shot", file}), 0);
    std::vector<std::string> faults;
    for (const e2e::Listed& w : Windows()) {
      if (!w.visible) continue;
      for (const std::string& f : m_texts->Faults(w.hwnd)) faults.push_back(f);
      if (w.rect == "0,0,800,480") break;  // what lies under it is not seen
    }
    gallery::WritePage(name, how, faults);
    for (const std::string& f : faults) {
      bool isKnown = false;
      for (const std::string& k : known) isKnown = isKnown || f.find(k) != std::string::npos;
      EXPECT_TRUE(isKnown) << name << ": " << f;
    }
  }
  void EnterMode(int mode) {
    const int reports = LogCount("< " + e2e::FrameText({0x55, 0x03, 0x10, 0x20, static_cast<unsigned char>(mode)}));
    ASSERT_EQ(Mode(mode), 0);
    WaitUntil([&] {
      return LogCount("< " + e2e::FrameText({0x55, 0x03, 0x10, 0x20, static_cast<unsigned char>(mode)})) > reports;
    });
  }
  int TapAt(int x, int y) {
    e2e::PauseBetweenPresses();
    return Tap(x, y);
  }

  // The phone's screens, from the dial pad through a call of each kind to its lists.
  void PhoneStates();

  std::unique_ptr<gallery::TextRecords> m_texts;
  int m_volume = 20;
};

TEST_F(Gallery, TheLauncherPages) {
  Photograph("01-home-page1", "the unit started: the launcher's first page");
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("02-home-page2", "a swipe to the left on the launcher");
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  Photograph("03-home-page3", "another swipe to the left");
}

struct State {
  int mode;
  const char* name;
  const char* how;
};

// The shell's screens as the MCU enters their modes.
TEST_F(Gallery, TheShellsScreens) {
  const State states[] = {
      {2, "10-radio", "the MCU enters the radio (mode 2)"},
      {6, "11-dvd", "the MCU enters the disc (mode 6), no disc"},
      {7, "12-ipod", "the MCU enters the iPod (mode 7), none connected"},
      {5, "13-avin", "the MCU enters AV-in (mode 5), no signal"},
      {26, "14-usb", "the MCU enters USB (mode 26)"},
      {27, "15-sd", "the MCU enters the SD card (mode 27)"},
      {32, "16-audio", "the MCU enters the audio page (mode 32)"},
  };
  for (const State& s : states) {
    EnterMode(s.mode);
    Photograph(s.name, s.how);
  }
  EnterMode(40);
  // The game's start prompt runs on past its rectangle over the board by design, until the next
  // message or deal restores the board.
  Photograph("40-game", "the MCU enters the game (mode 40)", {"cut \"祝您玩的愉快"});
}

constexpr State kSettings[] = {
      {11, "20-settings", "the MCU enters the settings (mode 11)"},
      {34, "21-time", "the MCU enters the date and time (mode 34)"},
      {28, "22-wallpaper", "the MCU enters the wallpapers (mode 28)"},
      {35, "23-calibration", "the MCU enters the touch calibration (mode 35)"},
      {36, "24-system", "the MCU enters the system information (mode 36)"},
      {16, "25-wheel", "the MCU enters the wheel keys (mode 16)"},
};

TEST_F(Gallery, TheSettings) {
  for (const State& s : kSettings) {
    EnterMode(s.mode);
    Photograph(s.name, s.how);
  }
}

TEST_F(Gallery, ThePhone) { PhoneStates(); }

class GalleryInChinese : public Gallery {
protected:
  bool Chinese() const override { return true; }
};

TEST_F(GalleryInChinese, TheSettings) {
  for (const State& s : kSettings) {
    EnterMode(s.mode);
    Photograph(s.name, std::string(s.how) + ", in Chinese");
  }
}

TEST_F(GalleryInChinese, ThePhone) { PhoneStates(); }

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
  ASSERT_EQ(BtCtl({"callerid", "5551234"}), 0);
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
  Photograph("36-phone-history", "the menu bar's History");
  ASSERT_EQ(TapAt(448, 440), 0);
  Photograph("37-phone-settings", "the menu bar's Settings: the Bluetooth settings");
  ASSERT_EQ(TapAt(350, 440), 0);
  Photograph("38-phone-music", "the menu bar's Music");
}

}  // namespace
