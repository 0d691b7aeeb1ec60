// The unit as the gallery runs it: the real processes with a paired phone connected, every
// program's text record kept, and the ways a person or the car reaches a state and photographs it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gallery_book.h"
#include "phone/testing/phone_device.h"

namespace gallery {

using e2e::WaitUntil;

// A phone that paired before, with its phone book and a call of each kind in its history.
constexpr const char* kPhone =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\n"
    "phonebook = yes\npaired = yes\noutgoing = wait\n"
    "[contacts]\nBEGIN:VCARD\nVERSION:2.1\nFN:Anna Berg\nTEL;CELL:5551234\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:2.1\nFN:Bo Lind\nTEL;CELL:5559876\nEND:VCARD\n";

// The radio's LOC cell (700,150)-(760,190) reaches into its unit's cell (650,180)-(724,218): an
// LOC indicator drawn after the unit takes the top corner of its last letter's cell. Which of them
// is drawn last follows the order in which the MCU's reports arrive.
inline const std::set<std::string> kRadioUnitUnderLocal = {"covered \"MHz\""};

// How a state's screen is photographed: once it stands still, or as it is (a spinner never stops).
enum class Motion { Still, Moving };

class Gallery : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    fs::create_directories(Folder());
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
    m_texts = std::make_unique<TextRecords>(m_dir / "texts");
    StartWithPhone(kPhone);
  }
  virtual bool Chinese() const { return false; }
  // The page's name, in which language it was taken.
  std::string Named(const std::string& name) const { return Chinese() ? name + "-zh" : name; }

  void TearDown() override {
    WriteIndex();
    e2e::PhoneDevice::TearDown();
  }

  // The screen as a page of the gallery; the state's texts pass the check but for the faults
  // still known.
  void Photograph(const std::string& page, const std::string& how, const std::set<std::string>& known = {},
                  Motion motion = Motion::Still) {
    const std::string name = Named(page);
    const std::string file = (Folder() / (name + ".png")).string();
    // A screen shows its volume indicator from the first volume news it gets.
    m_volume = m_volume == 20 ? 21 : 20;
    ASSERT_EQ(McuCtl({"volume", std::to_string(m_volume)}), 0);
    if (motion == Motion::Still) {
      hu::Surface before = Shot();
      for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        hu::Surface now = Shot();
        const bool still = now.pixels == before.pixels;
        before = std::move(now);
        if (still) break;
      }
    }
    ASSERT_EQ(Winctl({"shot", file}), 0);
    std::vector<std::string> faults;
    for (const e2e::Listed& w : Windows()) {
      if (!w.visible) continue;
      for (const std::string& f : m_texts->Faults(w.hwnd)) faults.push_back(f);
      if (w.rect == "0,0,800,480") break;  // what lies under it is not seen
    }
    WritePage(name, how, faults);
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
  // The MCU's answer to what was done since the mark: a frame from it starting with `frame`, or
  // any frame at all.
  bool McuAnswered(size_t mark, const std::string& frame = "55") {
    return WaitUntil([&] { return Sent('>', frame, mark); });
  }
  // A window other than `hwnd` in front: a screen opened over the one that was there.
  bool NewFront(const std::string& hwnd) {
    return WaitUntil([&] { return Front().hwnd != hwnd; });
  }

  // The states of the settings (language: how the pages say in which one they were taken) and of
  // the phone.
  void SettingsStates(const std::string& language);
  void PhoneStates();
  void PhoneMediaStates();

  std::unique_ptr<TextRecords> m_texts;
  int m_volume = 20;
};

class GalleryInChinese : public Gallery {
protected:
  bool Chinese() const override { return true; }
};

}  // namespace gallery
