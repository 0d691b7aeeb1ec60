// The unit as the gallery runs it: the real processes with a paired phone connected, every
// program's text record kept, and the ways a person or the car reaches a state and photographs it.
#pragma once

#include "gallery_book.h"
#include "phone/testing/phone_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// What a state's page expects of the screen besides texts the check passes.
struct Expect {
  // Findings that are the design's fixed choices, as the check names them (a part of its line is
  // enough: "#FFFFFF on #B7B7B7"): the page names them as such, and they pass.
  std::set<std::string> designed;
  // What the design leaves out that a driver might look for, said on the page.
  std::vector<std::string> notes;
  // A screen that never stands still (a spinner): the rectangle of what moves, photographed once
  // it has been seen to change there.
  std::optional<RECT> moving;
};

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
    hu::testing::ForeignLabels foreign = LabelsOfTheOtherLanguage(UnitInChinese());
    ASSERT_FALSE(foreign.empty()) << "the label table data/art/labels-chinese.txt is read: the language check needs it";
    m_texts = std::make_unique<TextRecords>(m_dir / "texts", imageTexts, std::move(foreign));
    StartWithPhone(kPhone);
  }
  virtual bool Chinese() const { return false; }
  // Whether the unit's image is a Chinese unit's: the gallery's Chinese states, or a build whose
  // own image is one (HU_IMAGE_LANGUAGE).
  bool UnitInChinese() {
    std::ifstream config(Device() / "ResidentFlash" / "config" / "config.ini");
    for (std::string line; std::getline(config, line);)
      if (line.rfind("lan=", 0) == 0) return line.rfind("lan=1", 0) == 0;
    return false;
  }
  // The page's name, in which language it was taken.
  std::string Named(const std::string& name) const { return Chinese() ? name + "-zh" : name; }

  void TearDown() override {
    WriteIndex();
    e2e::PhoneDevice::TearDown();
  }

  // The screen as a page of the gallery; the state's texts pass the check but for the findings
  // the page expects as the design's fixed choices.
  void Photograph(const std::string& page, const Caption& caption, const Expect& expect = {}) {
    const std::string name = Named(page);
    const std::string file = (Folder() / (name + ".png")).string();
    // A screen shows its volume indicator from the first volume news it gets.
    m_volume = m_volume == 20 ? 21 : 20;
    ASSERT_EQ(McuCtl({"volume", std::to_string(m_volume)}), 0);
    // Photographed once it stands still, or once what moves on it has been seen to move there: the
    // clock's colon blinks on every screen, so a whole screen that changes proves nothing.
    const RECT whole{0, 0, 800, 480};
    const RECT watched = expect.moving.value_or(whole);
    hu::Surface before = Shot();
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      hu::Surface now = Shot();
      changed = Differ(before, now, watched);
      before = std::move(now);
      if (changed == expect.moving.has_value()) break;
    }
    ASSERT_TRUE(!expect.moving || changed) << name << ": what should move does not";
    ASSERT_EQ(Winctl({"shot", file}), 0);
    std::vector<Finding> findings;
    for (const e2e::Listed& w : Windows()) {
      if (!w.visible) continue;
      for (Finding& f : m_texts->Faults(w.hwnd)) findings.push_back(std::move(f));
      if (w.rect == "0,0,800,480") break;  // what lies under it is not seen
    }
    Page out{{caption.driver, caption.detail + (Chinese() ? "; a Chinese unit" : "")}, {}, {}, expect.notes};
    for (const std::string& line : Lines(findings)) {
      const bool designed = std::any_of(expect.designed.begin(), expect.designed.end(),
                                        [&](const std::string& d) { return line.find(d) != std::string::npos; });
      (designed ? out.designed : out.faults).push_back(line);
      EXPECT_TRUE(designed) << name << ": " << line;
    }
    WritePage(name, out);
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

  // Whether two screenshots differ inside r.
  static bool Differ(const hu::Surface& a, const hu::Surface& b, const RECT& r) {
    if (a.width != b.width || a.height != b.height) return true;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(r.bottom, a.height); ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(r.right, a.width); ++x)
        if (a.pixels[static_cast<size_t>(y) * a.width + x] != b.pixels[static_cast<size_t>(y) * b.width + x])
          return true;
    return false;
  }
  // The findings as the page lists them: the faint texts of one program in one pair of colours on
  // one line, every other finding on its own.
  static std::vector<std::string> Lines(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    std::map<std::string, std::vector<std::string>> faint;  // "program: faint (measure)" -> texts
    for (const Finding& f : findings) {
      if (f.fault.kind != "faint") {
        lines.push_back(f.Text());
        continue;
      }
      auto [it, added] = faint.try_emplace(f.program + ": faint (" + f.fault.measure + ")");
      if (added) lines.push_back(it->first);
      it->second.push_back("\"" + f.fault.text + "\"");
    }
    for (std::string& line : lines) {
      const auto it = faint.find(line);
      if (it == faint.end()) continue;
      const std::vector<std::string>& texts = it->second;
      line += ": " + std::to_string(texts.size()) + (texts.size() == 1 ? " text, " : " texts, ");
      for (size_t i = 0; i < texts.size() && i < 6; ++i) line += (i ? ", " : "") + texts[i];
      if (texts.size() > 6) line += ", ...";
    }
    return lines;
  }

  // The states of each part of the unit, taken in the unit's language.
  void LauncherStates();
  void ShellStates();
  void SettingsStates();
  void RadioAndDiscStates();
  void FilesAndIpodStates();
  void VideoStates();
  void PhoneStates();
  void PhoneMediaStates();

  // The window in front shows a call's clock past its first second, as a driver sees a call run.
  bool CallClockRuns() {
    return m_texts->Holds(Front().hwnd, [](const std::string& text) {
      return text.size() == 8 && text[2] == ':' && text[5] == ':' && text > "00:00:01";
    });
  }

  std::unique_ptr<TextRecords> m_texts;
  int m_volume = 20;
};

class GalleryInChinese : public Gallery {
protected:
  bool Chinese() const override { return true; }
};

}  // namespace gallery
