// The unit as the gallery runs it: the real processes with a paired phone connected, every
// program's text record kept, and the ways a person or the car reaches a state and photographs it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
    fs::path imageTexts = HU_IMAGE_TEXTS_DIR;
    if (Chinese()) {
      // The image of a Chinese unit, as `cmake -DHU_IMAGE_LANGUAGE=chinese` builds it, drawn over
      // the copy of the English one.
      imageTexts = m_dir / "image-texts";
      fs::create_directories(imageTexts);
      ASSERT_EQ(e2e::Program(e2e::Bin("mkimage"),
                             {"--language", "chinese", std::string(HU_SOURCE_DIR) + "/data", Device().string()},
                             {"HU_TEXT_LOG=" + imageTexts.string()}, (m_dir / "mkimage.out").string())
                    .Wait(),
                0);
    }
    fs::create_directories(m_dir / "texts");
    m_env.push_back("HU_TEXT_LOG=" + (m_dir / "texts").string());
    m_texts = std::make_unique<TextRecords>(m_dir / "texts", imageTexts);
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
  // still known, and those of a text whose colours the screen's design fixes (`fixed` names them
  // as the check does: "#FFFFFF on #B7B7B7"), which the page names as such.
  void Photograph(const std::string& page, const std::string& how, const std::set<std::string>& known = {},
                  Motion motion = Motion::Still, const std::set<std::string>& fixed = {}) {
    const std::string name = Named(page);
    const std::string file = (Folder() / (name + ".png")).string();
    // A screen shows its volume indicator from the first volume news it gets.
    m_volume = m_volume == 20 ? 21 : 20;
    ASSERT_EQ(McuCtl({"volume", std::to_string(m_volume)}), 0);
    hu::Surface before = Shot();
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      hu::Surface now = Shot();
      changed = now.pixels != before.pixels;
      before = std::move(now);
      if (changed == (motion == Motion::Moving)) break;
    }
    // A moving screen is taken once it has been seen to move: its first step is drawn.
    ASSERT_TRUE(motion == Motion::Still || changed) << name << ": the screen does not move";
    ASSERT_EQ(Winctl({"shot", file}), 0);
    std::vector<std::string> faults;
    for (const e2e::Listed& w : Windows()) {
      if (!w.visible) continue;
      for (const std::string& f : m_texts->Faults(w.hwnd)) faults.push_back(f);
      if (w.rect == "0,0,800,480") break;  // what lies under it is not seen
    }
    const auto matches = [](const std::string& fault, const std::set<std::string>& list) {
      return std::any_of(list.begin(), list.end(),
                         [&](const std::string& k) { return fault.find(k) != std::string::npos; });
    };
    std::vector<std::string> lines;
    for (const std::string& f : faults) {
      if (matches(f, fixed)) {
        lines.push_back(f + ": as the screen's design fixes");
        continue;
      }
      lines.push_back(f);
      EXPECT_TRUE(matches(f, known)) << name << ": " << f;
    }
    WritePage(name, how, lines);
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
