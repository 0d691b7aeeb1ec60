// The gallery's book: each state of a screen photographed into build/gallery/NN-name.png with how
// it was reached and what the text check says of it, and build/gallery/index.html listing them
// all. The check reads the text record of every program of the unit (HU_TEXT_LOG) and judges
// the texts of the windows a driver sees: those above and including the topmost full screen.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/text_check.h"

namespace gallery {

namespace fs = std::filesystem;

inline fs::path Folder() { return fs::path(HU_BINARY_DIR) / "gallery"; }

// The texts of each program as its record tells them, read on from where it was last read.
class TextRecords {
public:
  // imageTexts: the record of the image generator that drew the unit's pictures.
  TextRecords(fs::path folder, fs::path imageTexts)
      : m_folder(std::move(folder)), m_imageTexts(std::move(imageTexts)) {}

  // The faults of the texts on a window's surface ("0x0000001c" as winctl lists it).
  std::vector<std::string> Faults(const std::string& hwnd) {
    Update();
    std::vector<std::string> out;
    for (auto& [program, record] : m_records)
      for (const hu::testing::TextFault& f : hu::testing::CheckTexts(record.replay.On(Surface(hwnd))))
        out.push_back(program + ": " + hu::testing::Describe(f));
    return out;
  }
  // Whether a window's surface holds the text: what a screen drew once it had the news.
  bool Holds(const std::string& hwnd, const std::string& text) {
    Update();
    for (auto& [program, record] : m_records)
      for (const hu::testing::TextMark& m : record.replay.On(Surface(hwnd)))
        if (m.text == text) return true;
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
  std::map<std::string, Record> m_records;
};

// One page of the book: the picture, how it was reached, and the check's findings.
inline void WritePage(const std::string& name, const std::string& how, const std::vector<std::string>& faults) {
  std::ofstream page(Folder() / (name + ".txt"));
  page << how << "\n";
  for (const std::string& f : faults) page << f << "\n";
}

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// The index of every page in the folder.
inline void WriteIndex() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(Folder()))
    if (entry.path().extension() == ".txt") pages.push_back(entry.path());
  // The English states first, then the Chinese ones, each in their numbers' order.
  const auto chinese = [](const fs::path& page) { return page.stem().string().ends_with("-zh"); };
  std::sort(pages.begin(), pages.end(),
            [&](const fs::path& a, const fs::path& b) { return std::pair(chinese(a), a) < std::pair(chinese(b), b); });
  std::ofstream index(Folder() / "index.html");
  index << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Every screen</title>\n"
           "<style>body{font-family:sans-serif;background:#222;color:#ddd} figure{display:inline-block;margin:12px;"
           "width:420px;vertical-align:top} img{width:400px;border:1px solid #555} .fault{color:#f88}</style>\n"
           "<h1>Every screen, as a driver sees it</h1>\n";
  for (const fs::path& page : pages) {
    std::ifstream in(page);
    std::string how, line;
    std::getline(in, how);
    index << "<figure><a href=\"" << page.stem().string() << ".png\"><img src=\"" << page.stem().string()
          << ".png\"></a><figcaption><b>" << Escaped(page.stem().string()) << "</b>: " << Escaped(how);
    while (std::getline(in, line)) index << "<br><span class=\"fault\">" << Escaped(line) << "</span>";
    index << "</figcaption></figure>\n";
  }
}

}  // namespace gallery
