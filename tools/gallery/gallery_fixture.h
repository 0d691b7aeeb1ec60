// The unit as the gallery runs it: the real processes with a paired phone connected, every
// program's text record kept, and the ways a person or the car reaches a state and photographs it
// once its screen shows what the state must show.
#pragma once

#include "gallery_book.h"
#include "phone/testing/phone_device.h"
#include "platform/winserver/video_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gallery {

using e2e::WaitUntil;
using hu::testing::TextMark;

// A phone that paired before, with its phone book and a call of each kind in its history.
constexpr const char* kPhone =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\n"
    "phonebook = yes\npaired = yes\noutgoing = wait\n"
    "[contacts]\nBEGIN:VCARD\nVERSION:2.1\nFN:Anna Berg\nTEL;CELL:5551234\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:2.1\nFN:Bo Lind\nTEL;CELL:5559876\nEND:VCARD\n";

// The states each part of the gallery takes, in each language: `make gallery` counts them as it
// goes, and a part that takes another number fails.
inline const std::map<std::string, int> kStatesOfPart = {{"TheLauncherPages", 3},
                                                         {"TheShellsScreens", 10},
                                                         {"TheSettings", 8},
                                                         {"ThePhone", 9},
                                                         {"ThePhonesBookMusicAndReverse", 4},
                                                         {"TheRadioAndTheDisc", 5},
                                                         {"TheFilesAndTheIpod", 7},
                                                         {"TheVideoWithAPicture", 4}};

inline int StatesInAll() {
  int states = 0;
  for (const auto& [part, count] : kStatesOfPart) states += 2 * count;  // in English and in Chinese
  return states;
}

// What a state must show before it is photographed, in a driver's words, and how the gallery
// knows it is there: by the texts and labels the text record puts on the windows a driver sees,
// or, for what the panel shows instead of the windows, by the panel's picture.
struct Element {
  std::string what;
  std::function<bool(const std::vector<TextMark>&)> inTexts;
  std::function<bool(const hu::Surface&)> onPanel;
};

// Every one of the texts.
inline Element ShowsTexts(std::string what, std::vector<std::string> texts) {
  return {std::move(what), [texts](const std::vector<TextMark>& marks) {
            return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
              return std::any_of(marks.begin(), marks.end(), [&](const TextMark& m) { return m.text == text; });
            });
          }};
}
// One of the texts: a text that the unit says in its language.
inline Element ShowsOneOf(std::string what, std::vector<std::string> texts) {
  return {std::move(what), [texts](const std::vector<TextMark>& marks) {
            return std::any_of(marks.begin(), marks.end(), [&](const TextMark& m) {
              return std::find(texts.begin(), texts.end(), m.text) != texts.end();
            });
          }};
}
// A text that holds the part ("Talking 111...").
inline Element ShowsTextWith(std::string what, std::string part) {
  return {std::move(what), [part](const std::vector<TextMark>& marks) {
            return std::any_of(marks.begin(), marks.end(),
                               [&](const TextMark& m) { return m.text.find(part) != std::string::npos; });
          }};
}
// The panel shows the video source's picture in place of the windows.
inline Element PanelShows(std::string what, winserver::VideoSource source) {
  return {std::move(what), nullptr, [picture = winserver::VideoPicture(source)](const hu::Surface& panel) {
            return panel.width == picture.width && panel.height == picture.height &&
                   std::equal(panel.pixels.begin(), panel.pixels.end(), picture.pixels.begin(),
                              [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
          }};
}

inline bool IsDigit(const TextMark& m) { return m.text.size() == 1 && m.text[0] >= '0' && m.text[0] <= '9'; }
inline bool Within(const TextMark& m, const RECT& r) {
  return m.cells.left >= r.left && m.cells.right <= r.right && m.cells.top >= r.top && m.cells.bottom <= r.bottom;
}
// At least `count` single digits inside r: the digit pictures of a value drawn there.
inline Element ShowsDigits(std::string what, RECT r, int count) {
  return {std::move(what), [r, count](const std::vector<TextMark>& marks) {
            return std::count_if(marks.begin(), marks.end(),
                                 [&](const TextMark& m) { return IsDigit(m) && Within(m, r); }) >= count;
          }};
}

// The volume indicator of the title bar (or the launcher's bar): its note, then the volume's
// digits on its row to the right of it, as the unit draws them after the MCU's volume news.
inline Element VolumeIndicator(int volume) {
  return {"the volume indicator, showing " + std::to_string(volume), [volume](const std::vector<TextMark>& marks) {
            const auto next = [&](const TextMark& from, const std::string& text) -> const TextMark* {
              for (const TextMark& m : marks)
                if (m.label && m.text == text && m.cells.left >= from.cells.right &&
                    m.cells.left <= from.cells.right + 20 && std::abs(m.cells.top - from.cells.top) <= 8)
                  return &m;
              return nullptr;
            };
            for (const TextMark& note : marks) {
              if (!note.label || note.text != "♪") continue;
              const TextMark* tens = next(note, std::to_string(volume / 10));
              if (tens && next(*tens, std::to_string(volume % 10))) return true;
            }
            return false;
          }};
}

// The launcher's bar: the clock's digits at its left end, the date and the weekday at its right,
// which the design writes in Chinese in either language.
inline std::vector<Element> LauncherBar() {
  return {ShowsDigits("the clock", {0, 400, 200, 480}, 4),
          {"the date",
           [](const std::vector<TextMark>& marks) {
             return std::any_of(marks.begin(), marks.end(), [](const TextMark& m) {
               return m.text.find("年") != std::string::npos && m.text.find("日") != std::string::npos;
             });
           }},
          {"the weekday", [](const std::vector<TextMark>& marks) {
             return std::any_of(marks.begin(), marks.end(),
                                [](const TextMark& m) { return m.text.rfind("星期", 0) == 0; });
           }}};
}

// The launcher's bar writes its date and weekday in Chinese whatever the unit's language.
inline const Designed kChineseDate = {"the date and the weekday are written in Chinese in either language", {}};

// The radio's LOC cell (700,150)-(760,190) reaches into its unit's cell (650,180)-(724,218): an
// LOC indicator drawn after the unit takes the top corner of its last letter's cell. Which of them
// is drawn last follows the order in which the MCU's reports arrive.
inline const Designed kRadioUnitUnderLocal = {
    "the LOC indicator may take the corner of the frequency's unit, which lies in its cell", {"covered \"MHz\""}};

// What a state's page expects of the screen.
struct Expect {
  // What the state must show besides the volume indicator: it is photographed once all of it is
  // there, and what is still missing then fails it.
  std::vector<Element> shows;
  // Whether the screen shows the volume indicator, which every screen that has one shows after
  // the volume news the gallery gives before each picture.
  bool volume = true;
  // The design's choices that the check finds fault with, or that a driver might take for a fault
  // (one with no findings, a text the design fixes in Chinese): the page names them, and they pass.
  std::vector<Designed> designed;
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
    // A Chinese state runs on a Chinese unit's image, drawn once a build beside the build's own.
    const fs::path chinese = hu::testing::BuildFolder() / "gallery-chinese";
    MakeDevice("hu-gallery", Chinese() ? chinese / "device" : hu::testing::DeviceImage());
    const fs::path imageTexts = Chinese() ? chinese / "image-texts" : hu::testing::ImageTexts();
    fs::create_directories(m_dir / "texts");
    m_env.push_back("HU_TEXT_LOG=" + (m_dir / "texts").string());
    hu::testing::ForeignLabels foreign = LabelsOfTheOtherLanguage(UnitInChinese());
    ASSERT_FALSE(foreign.empty()) << "the label table data/art/labels-chinese.txt is read: the language check needs it";
    m_texts = std::make_unique<TextRecords>(m_dir / "texts", imageTexts, std::move(foreign));
    StartWithPhone(kPhone);
    ASSERT_TRUE(WaitUntil([&] {
      const e2e::Listed front = Front();
      m_home = front.hwnd;
      return front.program == "Orvane";
    })) << "the home screen in front";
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
    const std::string part = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!HasFatalFailure()) {
      EXPECT_EQ(m_taken, kStatesOfPart.at(part)) << "the states the part takes: kStatesOfPart";
    }
    WriteIndex();
    e2e::PhoneDevice::TearDown();
  }

  // The screen as a page of the gallery, taken once it shows what the state must show; the
  // state's texts pass the check but for the findings of the design's choices, and nothing it
  // must show is missing.
  void Photograph(const std::string& page, const Caption& caption, const Expect& expect = {}) {
    const std::string name = Named(page);
    // A screen that news reaches while it is still being made misses it, as the design has it
    // (the audio page's sliders come after its slide-in): the volume news comes once the screen
    // shows what it shows of its own, and a screen shows its volume indicator from the first
    // volume news it gets.
    Seen seen;
    std::vector<std::string> missing = Missing(expect.shows, expect, seen);
    m_volume = m_volume == 20 ? 21 : 20;
    ASSERT_EQ(McuCtl({"volume", std::to_string(m_volume)}), 0);
    std::vector<Element> shows = expect.shows;
    if (expect.volume) shows.push_back(VolumeIndicator(m_volume));
    missing = Missing(shows, expect, seen);
    const fs::path file = Folder() / (name + ".png");
    if (seen.panel)
      fs::copy_file(m_dir / "shot.png", file, fs::copy_options::overwrite_existing);
    else
      ASSERT_EQ(Winctl({"shot", file.string()}), 0);

    std::vector<Finding> findings;
    for (const e2e::Listed& w : seen.windows)
      for (Finding& f : m_texts->Faults(w.hwnd)) findings.push_back(std::move(f));
    Page out{{caption.driver, caption.detail + (Chinese() ? "; a Chinese unit" : "")}, {}, {}, expect.notes};
    for (const std::string& what : missing) {
      out.faults.push_back("missing: " + what);
      ADD_FAILURE() << name << ": missing " << what;
    }
    std::map<std::string, std::vector<std::string>> designed;  // choice -> the findings it accounts for
    for (const std::string& line : Lines(findings)) {
      const auto choice = std::find_if(expect.designed.begin(), expect.designed.end(), [&](const Designed& d) {
        return std::any_of(d.findings.begin(), d.findings.end(),
                           [&](const std::string& f) { return line.find(f) != std::string::npos; });
      });
      if (choice == expect.designed.end()) {
        out.faults.push_back(line);
        ADD_FAILURE() << name << ": " << line;
      } else {
        designed[choice->choice].push_back(line);
      }
    }
    for (const Designed& d : expect.designed)
      if (designed.count(d.choice) || d.findings.empty()) out.designed.emplace_back(d.choice, designed[d.choice]);
    WritePage(name, out);
    Progress(name, caption.driver);
  }

  // What the gallery saw last: the windows a driver sees, and the panel's picture where it was
  // looked at (m_dir/shot.png).
  struct Seen {
    std::vector<e2e::Listed> windows;
    std::optional<hu::Surface> panel;
  };
  // Waits until the screen shows every element and has moved where the state moves; what is
  // missing at the end of the wait. What the record tells is on the screen from the next refresh
  // on (docs/gdi.md), so a picture taken after the record shows it all has it all; what the panel
  // shows instead of the windows is looked for on its picture, and that picture is the page's.
  std::vector<std::string> Missing(const std::vector<Element>& shows, const Expect& expect, Seen& seen) {
    const bool onPanel = expect.moving || std::any_of(shows.begin(), shows.end(),
                                                      [](const Element& e) { return static_cast<bool>(e.onPanel); });
    const fs::path shot = m_dir / "shot.png";
    std::optional<hu::Surface> first;
    bool moved = false;
    std::vector<std::string> missing;
    hu::testing::WaitFor(
        [&] {
          seen.windows = SeenWindows();
          std::vector<TextMark> marks;
          for (const e2e::Listed& w : seen.windows)
            for (TextMark& m : m_texts->Marks(w.hwnd)) marks.push_back(std::move(m));
          seen.panel.reset();
          if (onPanel) {
            if (Winctl({"shot", shot.string()}) != 0) return false;
            seen.panel = hu::screen::ReadPng(shot.string());
            if (!seen.panel) return false;
            if (!first) first = *seen.panel;
            moved = moved || (expect.moving && Differ(*first, *seen.panel, *expect.moving));
          }
          missing.clear();
          for (const Element& e : shows)
            if (e.inTexts ? !e.inTexts(marks) : !e.onPanel(*seen.panel)) missing.push_back(e.what);
          if (expect.moving && !moved) missing.push_back("the spinner turning");
          return missing.empty();
        },
        kComplete, std::chrono::milliseconds(50));
    return missing;
  }

  // The windows a driver sees, top first: the visible ones down to the topmost full screen, under
  // which nothing is seen.
  std::vector<e2e::Listed> SeenWindows() {
    std::vector<e2e::Listed> seen;
    for (const e2e::Listed& w : Windows()) {
      if (!w.visible) continue;
      seen.push_back(w);
      if (w.rect == "0,0,800,480") break;
    }
    return seen;
  }

  // One line for `make gallery` to show as it goes: which state of how many was taken. The parts
  // run in processes of their own, side by side: the file is held while its lines are counted.
  void Progress(const std::string& name, const std::string& driver) {
    ++m_taken;
    const fs::path file = Folder() / "progress";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << file;
    flock(fd, LOCK_EX);
    std::ifstream taken(file);
    const auto before = std::count(std::istreambuf_iterator<char>(taken), std::istreambuf_iterator<char>(), '\n');
    const std::string line = "state " + std::to_string(before + 1) + " of " + std::to_string(StatesInAll()) + ": " +
                             name + ", " + driver + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    EXPECT_TRUE(written) << file;
  }

  // The home screen in front, as the MCU's home mode puts it there.
  void GoHome() {
    EnterMode(1);
    ASSERT_TRUE(WaitUntil([&] { return Front().hwnd == m_home; })) << "the home screen in front";
  }
  // From the home screen, the MCU enters a mode whose screen opens over it, and that screen is in
  // front. A screen that news reaches while it is still being made misses it (the title bar's
  // volume, as the design has it): the gallery's news waits for the screen.
  void EnterScreen(int mode) {
    ASSERT_NO_FATAL_FAILURE(GoHome());
    EnterMode(mode);
    ASSERT_TRUE(NewFront(m_home)) << "the screen of mode " << mode << " in front";
  }
  void EnterMode(int mode) {
    const int reports = LogCount("< " + e2e::FrameText({0x55, 0x03, 0x10, 0x20, static_cast<unsigned char>(mode)}));
    ASSERT_EQ(Mode(mode), 0);
    WaitUntil([&] {
      return LogCount("< " + e2e::FrameText({0x55, 0x03, 0x10, 0x20, static_cast<unsigned char>(mode)})) > reports;
    });
  }
  // Presses come at a person's pace: the shell takes presses closer than 300 ms together as one
  // bouncing contact, so a press waits for what is left of that since the last one.
  int TapAt(int x, int y) {
    std::this_thread::sleep_until(m_lastPress + kBetweenPresses);
    const int tapped = Tap(x, y);
    m_lastPress = std::chrono::steady_clock::now();
    return tapped;
  }
  // The MCU's answer to what was done since the mark: a frame from it starting with `frame`, or
  // any frame at all.
  bool McuAnswered(size_t mark, const std::string& frame = "55") {
    return WaitUntil([&] { return Sent('>', frame, mark); });
  }
  // A tap that opens a screen over the one in front, and that screen in front.
  bool TapOpens(int x, int y) {
    const std::string before = Front().hwnd;
    return TapAt(x, y) == 0 && NewFront(before);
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

  // How long a state may take to show what it must: only a state that lacks it waits this long.
  static constexpr std::chrono::seconds kComplete{20};
  static constexpr std::chrono::milliseconds kBetweenPresses{400};

  std::unique_ptr<TextRecords> m_texts;
  std::string m_home;  // the shell's home screen
  int m_volume = 20;
  int m_taken = 0;
  std::chrono::steady_clock::time_point m_lastPress;
};

class GalleryInChinese : public Gallery {
protected:
  bool Chinese() const override { return true; }
};

}  // namespace gallery
