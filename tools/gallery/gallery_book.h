// The gallery's book: each state of a screen photographed into build/gallery/NN-name.png with how
// it was reached and what the text check says of it, and build/gallery/index.html listing them
// all, each English state beside its Chinese twin. The check reads the text record of every
// program of the unit (HU_TEXT_LOG) and judges the texts of the windows a driver sees: those above
// and including the topmost full screen.
#pragma once

#include "platform/testing/build_tree.h"
#include "platform/testing/text_check.h"
#include "tools/mkimage/label_table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gallery {

namespace fs = std::filesystem;

inline fs::path Folder() { return hu::testing::BuildFolder() / "gallery"; }

// The labels of the language the unit is not in, for which its own has a word (the table of the
// Chinese unit's labels, read the other way round for an English unit), their blanks as one.
inline hu::testing::ForeignLabels LabelsOfTheOtherLanguage(bool unitInChinese) {
  std::ifstream table(hu::testing::SourceTree() / "data" / "art" / "labels-chinese.txt");
  const auto collapsed = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  hu::testing::ForeignLabels foreign;
  for (const auto& [english, chinese] : ReadLabelTable(table)) {
    if (unitInChinese)
      foreign.emplace(collapsed(english), chinese);
    else
      foreign.emplace(collapsed(chinese), english);
  }
  return foreign;
}

// A finding of the text check on one program's texts.
struct Finding {
  std::string program;
  hu::testing::TextFault fault;
  std::string Text() const { return program + ": " + hu::testing::Describe(fault); }
};

// The texts of each program as its record tells them, read on from where it was last read.
class TextRecords {
public:
  // imageTexts: the record of the image generator that drew the unit's pictures; foreign: the
  // labels of the language the unit is not in.
  TextRecords(fs::path folder, const fs::path& imageTexts, hu::testing::ForeignLabels foreign)
      : m_folder(std::move(folder)), m_foreign(std::move(foreign)) {
    m_generator.Feed(imageTexts / "mkimage.texts");
  }

  // The findings on a window's surface ("0x0000001c" as winctl lists it).
  std::vector<Finding> Faults(const std::string& hwnd) {
    Update();
    std::vector<Finding> out;
    for (auto& [program, record] : m_records)
      for (hu::testing::TextFault& f : hu::testing::CheckTexts(record.replay.On(Surface(hwnd)), m_foreign))
        out.push_back({program, std::move(f)});
    return out;
  }
  // The texts a window's surface holds now, whichever program drew them.
  std::vector<hu::testing::TextMark> Marks(const std::string& hwnd) {
    Update();
    std::vector<hu::testing::TextMark> out;
    for (auto& [program, record] : m_records) {
      const std::vector<hu::testing::TextMark>& marks = record.replay.On(Surface(hwnd));
      out.insert(out.end(), marks.begin(), marks.end());
    }
    return out;
  }
  // Whether a window's surface holds the text: what a screen drew once it had the news.
  bool Holds(const std::string& hwnd, const std::string& text) {
    return Holds(hwnd, [&](const std::string& drawn) { return drawn == text; });
  }
  // Whether it holds a text that passes the test.
  bool Holds(const std::string& hwnd, const std::function<bool(const std::string&)>& test) {
    const std::vector<hu::testing::TextMark> marks = Marks(hwnd);
    return std::any_of(marks.begin(), marks.end(), [&](const hu::testing::TextMark& m) { return test(m.text); });
  }

private:
  static std::string Surface(const std::string& hwnd) { return "w" + hwnd.substr(hwnd.find_first_not_of("0x")); }

  struct Record {
    hu::testing::TextReplay replay;
    std::streamoff read = 0;
  };
  void Update() {
    for (const auto& entry : fs::directory_iterator(m_folder)) {
      if (entry.path().extension() != ".texts") continue;
      auto [it, added] = m_records.try_emplace(entry.path().stem().string());
      if (added) it->second.replay.LearnPictures(m_generator);
      it->second.read = it->second.replay.Feed(entry.path(), it->second.read);
    }
  }
  fs::path m_folder;
  hu::testing::TextReplay m_generator;  // the image generator's record, followed once for all programs
  hu::testing::ForeignLabels m_foreign;
  std::map<std::string, Record> m_records;
};

// How a state was reached: in a driver's words, and in the words of the unit's insides (the MCU's
// modes and frames, the simulators' commands), which the page keeps behind a toggle.
struct Caption {
  std::string driver;
  std::string detail;
};

// A choice of the design that the check finds fault with: what it is, in a driver's words, and
// the findings it accounts for, as the check names them (a part of the finding's line is enough:
// "#FFFFFF on #B7B7B7"). The page says the choice once, however many findings it accounts for.
struct Designed {
  std::string choice;
  std::vector<std::string> findings;
};

// One page of the book: the picture's caption; the faults (what the check found, what the state
// lacks); the design's choices the check found, each with the findings it accounts for; and what
// the design leaves out that a driver might look for.
struct Page {
  Caption caption;
  std::vector<std::string> faults;
  std::vector<std::pair<std::string, std::vector<std::string>>> designed;
  std::vector<std::string> notes;
};

// The page as a text file beside its picture, one line a thing, each after its kind; the index
// is made from these files, which the states' processes write each for itself.
inline void WritePage(const std::string& name, const Page& page) {
  std::ofstream out(Folder() / (name + ".txt"));
  out << page.caption.driver << "\n" << page.caption.detail << "\n";
  for (const std::string& f : page.faults) out << "fault: " << f << "\n";
  for (const auto& [choice, findings] : page.designed) {
    out << "as designed: " << choice << "\n";
    for (const std::string& f : findings) out << "found: " << f << "\n";
  }
  for (const std::string& n : page.notes) out << "note: " << n << "\n";
}

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// A page as the index shows it: the picture, red-framed when the state has a fault; under it the
// driver's caption, the faults in red, the design's choices and the notes; and behind a toggle
// how the unit was driven there and the check's findings that the design's choices account for.
struct Figure {
  std::string name;
  bool faulty = false;
  std::string html;
};

inline Figure FigureOf(const fs::path& page) {
  std::ifstream in(page);
  std::string driver, detail, line;
  std::getline(in, driver);
  std::getline(in, detail);
  Figure figure{page.stem().string()};
  std::string shown, behind = Escaped(detail);
  const auto after = [&](const char* prefix) {
    return line.rfind(prefix, 0) == 0 ? std::optional<std::string>(Escaped(line.substr(std::strlen(prefix))))
                                      : std::nullopt;
  };
  while (std::getline(in, line)) {
    if (const auto fault = after("fault: ")) {
      figure.faulty = true;
      shown += "<br><span class=\"fault\">" + *fault + "</span>";
    } else if (const auto choice = after("as designed: ")) {
      shown += "<br><span class=\"designed\">As designed: " + *choice + "</span>";
    } else if (const auto found = after("found: ")) {
      behind += "<br>the check's finding, as designed: " + *found;
    } else if (const auto note = after("note: ")) {
      shown += "<br><span class=\"note\">" + *note + "</span>";
    }
  }
  const std::string& name = figure.name;
  figure.html = std::string("<figure") + (figure.faulty ? " class=\"faulty\"" : "") + "><a href=\"" + name +
                ".png\"><img src=\"" + name + ".png\"></a><figcaption><b>" + Escaped(name) +
                "</b>: " + Escaped(driver) + shown + "<details><summary>In the unit's words</summary><small>" + behind +
                "</small></details></figcaption></figure>";
  return figure;
}

// The index of every page in the folder: the states in their numbers' order, each English state
// with its Chinese twin beside it, and above them which states have faults.
inline void WriteIndex() {
  std::map<std::string, std::vector<fs::path>> states;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    if (entry.path().extension() != ".txt") continue;
    std::string state = entry.path().stem().string();
    if (state.ends_with("-zh")) state.resize(state.size() - 3);
    states[state].push_back(entry.path());
  }
  std::string rows, faulty;
  int pages = 0, faults = 0;
  for (auto& [state, files] : states) {
    const auto chinese = [](const fs::path& page) { return page.stem().string().ends_with("-zh"); };
    std::sort(files.begin(), files.end(),
              [&](const fs::path& a, const fs::path& b) { return chinese(b) && !chinese(a); });
    rows += "<div class=\"state\">";
    for (const fs::path& file : files) {
      const Figure figure = FigureOf(file);
      ++pages;
      if (figure.faulty)
        faulty += std::string(faults++ ? ", " : "") + "<a href=\"" + figure.name + ".png\">" + figure.name + "</a>";
      rows += figure.html;
    }
    rows += "</div>\n";
  }
  std::ofstream index(Folder() / "index.html");
  index << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Every screen</title>\n"
           "<style>body{font-family:sans-serif;background:#222;color:#ddd} .state{white-space:nowrap}"
           " figure{display:inline-block;margin:12px;width:420px;vertical-align:top;white-space:normal}"
           " img{width:400px;border:3px solid #555} figure.faulty img{border-color:#e33} small{color:#999}"
           " .fault{color:#f66;font-weight:bold} .designed{color:#aaa} .note{color:#8cf} summary{color:#999}"
           " a{color:#8cf}</style>\n"
           "<h1>Every screen, as a driver sees it</h1>\n<p>Each state in English, and in Chinese beside it. "
           "<span class=\"fault\">Faults</span> (a text cut, covered, too small or too faint, a label in the "
           "other language, something the screen should show that is missing) fail the gallery; "
           "<span class=\"designed\">as designed</span> names a choice of the design that the check "
           "finds fault with; <span class=\"note\">notes</span> say what the design leaves out.</p>\n";
  if (faults)
    index << "<p class=\"fault\">" << faults << " of " << pages << " states have faults: " << faulty << "</p>\n";
  else
    index << "<p>" << pages << " states, none with a fault.</p>\n";
  index << rows;
}

}  // namespace gallery
