// The gallery's book: each state of a screen photographed into build/gallery/NN-name.png with how
// it was reached and what the text check says of it, and build/gallery/index.html listing them
// all, each English state beside its Chinese twin. The check reads the text record of every
// program of the unit (HU_TEXT_LOG) and judges the texts of the windows a driver sees: those above
// and including the topmost full screen.
#pragma once

#include "platform/testing/text_check.h"
#include "tools/mkimage/label_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gallery {

namespace fs = std::filesystem;

inline fs::path Folder() { return fs::path(HU_BINARY_DIR) / "gallery"; }

// The labels of the language the unit is not in, for which its own has a word (the table of the
// Chinese unit's labels, read the other way round for an English unit), their blanks as one.
inline hu::testing::ForeignLabels LabelsOfTheOtherLanguage(bool unitInChinese) {
  std::ifstream table(fs::path(HU_SOURCE_DIR) / "data" / "art" / "labels-chinese.txt");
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
  TextRecords(fs::path folder, fs::path imageTexts, hu::testing::ForeignLabels foreign)
      : m_folder(std::move(folder)), m_imageTexts(std::move(imageTexts)), m_foreign(std::move(foreign)) {}

  // The findings on a window's surface ("0x0000001c" as winctl lists it).
  std::vector<Finding> Faults(const std::string& hwnd) {
    Update();
    std::vector<Finding> out;
    for (auto& [program, record] : m_records)
      for (hu::testing::TextFault& f : hu::testing::CheckTexts(record.replay.On(Surface(hwnd)), m_foreign))
        out.push_back({program, std::move(f)});
    return out;
  }
  // Whether a window's surface holds the text: what a screen drew once it had the news.
  bool Holds(const std::string& hwnd, const std::string& text) {
    return Holds(hwnd, [&](const std::string& drawn) { return drawn == text; });
  }
  // Whether it holds a text that passes the test.
  bool Holds(const std::string& hwnd, const std::function<bool(const std::string&)>& test) {
    Update();
    for (auto& [program, record] : m_records)
      for (const hu::testing::TextMark& m : record.replay.On(Surface(hwnd)))
        if (test(m.text)) return true;
    return false;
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
      if (added) it->second.replay.LearnPictures(m_imageTexts / "mkimage.texts");
      it->second.read = it->second.replay.Feed(entry.path(), it->second.read);
    }
  }
  fs::path m_folder;
  fs::path m_imageTexts;
  hu::testing::ForeignLabels m_foreign;
  std::map<std::string, Record> m_records;
};

// How a state was reached: in a driver's words, and in the words of the unit's insides (the MCU's
// modes and frames, the simulators' commands).
struct Caption {
  std::string driver;
  std::string detail;
};

// One page of the book: the picture's caption, the check's faults, what the check found that is
// the design's fixed choice, and what the design leaves out that a driver might look for.
struct Page {
  Caption caption;
  std::vector<std::string> faults;
  std::vector<std::string> designed;
  std::vector<std::string> notes;
};

inline void WritePage(const std::string& name, const Page& page) {
  std::ofstream out(Folder() / (name + ".txt"));
  out << page.caption.driver << "\n" << page.caption.detail << "\n";
  for (const std::string& f : page.faults) out << "fault: " << f << "\n";
  for (const std::string& d : page.designed) out << "as designed: " << d << "\n";
  for (const std::string& n : page.notes) out << "note: " << n << "\n";
}

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// A page's figure in the index.
inline std::string Figure(const fs::path& page) {
  std::ifstream in(page);
  std::string driver, detail, line;
  std::getline(in, driver);
  std::getline(in, detail);
  const std::string name = page.stem().string();
  std::string html = "<figure><a href=\"" + name + ".png\"><img src=\"" + name + ".png\"></a><figcaption><b>" +
                     Escaped(name) + "</b>: " + Escaped(driver) + "<br><small>" + Escaped(detail) + "</small>";
  const std::pair<const char*, const char*> kinds[] = {
      {"fault: ", "fault"}, {"as designed: ", "designed"}, {"note: ", "note"}};
  while (std::getline(in, line))
    for (const auto& [prefix, style] : kinds)
      if (line.rfind(prefix, 0) == 0)
        html += std::string("<br><span class=\"") + style + "\">" + Escaped(line) + "</span>";
  return html + "</figcaption></figure>";
}

// The index of every page in the folder: the states in their numbers' order, each English state
// with its Chinese twin beside it.
inline void WriteIndex() {
  std::map<std::string, std::vector<fs::path>> states;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    if (entry.path().extension() != ".txt") continue;
    std::string state = entry.path().stem().string();
    if (state.ends_with("-zh")) state.resize(state.size() - 3);
    states[state].push_back(entry.path());
  }
  std::ofstream index(Folder() / "index.html");
  index << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Every screen</title>\n"
           "<style>body{font-family:sans-serif;background:#222;color:#ddd} .state{white-space:nowrap}"
           " figure{display:inline-block;margin:12px;width:420px;vertical-align:top;white-space:normal}"
           " img{width:400px;border:1px solid #555} small{color:#999} .fault{color:#f88}"
           " .designed{color:#aaa} .note{color:#8cf}</style>\n"
           "<h1>Every screen, as a driver sees it</h1>\n<p>Each state in English, and in Chinese beside it where "
           "it was taken in both. <span class=\"fault\">Faults</span> fail the gallery; <span class=\"designed\">"
           "as designed</span> names what the check finds that is the design's fixed choice; <span class=\"note\">"
           "notes</span> say what the design leaves out.</p>\n";
  for (auto& [state, pages] : states) {
    const auto chinese = [](const fs::path& page) { return page.stem().string().ends_with("-zh"); };
    std::sort(pages.begin(), pages.end(),
              [&](const fs::path& a, const fs::path& b) { return chinese(b) && !chinese(a); });
    index << "<div class=\"state\">";
    for (const fs::path& page : pages) index << Figure(page);
    index << "</div>\n";
  }
}

}  // namespace gallery
