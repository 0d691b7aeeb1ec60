/*
 * Builds a skin on disk through chained calls. Image, Position and Button append XML to strings
 * and write each bitmap at once, but the XML reaches the disk only in Write, so a chain has to end
 * there. The file's order goes by kind, whatever the order of the calls: plain images and
 * positions, then groups, then the button list.
 */
#include "TestSkin.h"

#include "platform/testing/test_bitmaps.h"

#include <fstream>
#include <utility>

namespace screen_test {

// One folder under two names: files are written through the host path, while the XML carries the
// backslash path. Both have to lead to the same place.
TestSkin::TestSkin(const std::filesystem::path& root, std::string folder, std::string section)
    : m_folder(root / "ResidentFlash2/app/UI800480" / folder),
      m_devicePath("\\ResidentFlash2\\app\\UI800480\\" + folder + "\\"),
      m_section(std::move(section)) {
  std::filesystem::create_directories(m_folder);
}

std::string TestSkin::Picture(const std::string& name, int w, int h, COLORREF color) {
  hu::testing::WriteBmp(m_folder / (name + ".bmp"), w, h, color);
  return m_devicePath + name + ".bmp";
}

TestSkin& TestSkin::Image(const std::string& name, int w, int h, COLORREF color) {
  const size_t slash = name.find('/');
  if (slash == std::string::npos) {
    m_images += "<" + name + ">" + Picture(name, w, h, color) + "</" + name + ">";
    return *this;
  }
  // "bar/left" becomes element left inside bar, with the picture bar_left.bmp, so two groups can
  // each have a "left" without overwriting the other's file.
  const std::string group = name.substr(0, slash), element = name.substr(slash + 1);
  // The linear search keeps groups in order of first use; a later call for the same group appends
  // to its entry.
  auto it = m_groups.begin();
  while (it != m_groups.end() && it->first != group) ++it;
  if (it == m_groups.end()) it = m_groups.insert(it, {group, {}});
  it->second += "<" + element + ">" + Picture(group + "_" + element, w, h, color) + "</" + element + ">";
  return *this;
}

TestSkin& TestSkin::Position(const std::string& name, int x, int y) {
  m_images += "<" + name + " LocX=\"" + std::to_string(x) + "\" LocY=\"" + std::to_string(y) + "\"/>";
  return *this;
}

TestSkin& TestSkin::Button(const std::string& name, int id, const RECT& r, COLORREF up, COLORREF down,
                           COLORREF selected) {
  // Right and bottom are exclusive: left 10 and right 110 give a width of 100.
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Pictures are named by the id: several buttons may share a name.
  const std::string stem = name + std::to_string(id);
  m_buttons += "<button><name LocX=\"" + std::to_string(r.left) + "\" LocY=\"" + std::to_string(r.top) + "\" width=\"" +
               std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" id=\"" + std::to_string(id) + "\">" + name +
               "</name>";
  if (up != CLR_INVALID) m_buttons += "<uppath>" + Picture(stem + "_up", w, h, up) + "</uppath>";
  if (down != CLR_INVALID) m_buttons += "<dnpath>" + Picture(stem + "_dn", w, h, down) + "</dnpath>";
  if (selected != CLR_INVALID) m_buttons += "<selpath>" + Picture(stem + "_sel", w, h, selected) + "</selpath>";
  m_buttons += "</button>";
  return *this;
}

std::string TestSkin::Groups() const {
  std::string xml;
  for (const auto& [group, elements] : m_groups) xml += "<" + group + ">" + elements + "</" + group + ">";
  return xml;
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Nothing is cleared: a second call writes all the elements gathered so far again.
void TestSkin::Write(const std::string& file) {
  std::ofstream(m_folder / (file.empty() ? m_section + ".xml" : file))
      << "<skin><" << m_section << ">" << m_images << Groups() << "<buttons>" << m_buttons << "</buttons></"
      << m_section << "></skin>";
}

void WriteEnglishConfig(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "ResidentFlash/config");
  std::ofstream(root / "ResidentFlash/config/config.ini") << "[language]\nlan=0\n[setting]\nmainbmpindex=0\n";
}

void WriteEnglishTexts(const std::filesystem::path& root, const std::string& english) {
  WriteEnglishConfig(root);
  std::filesystem::create_directories(root / "ResidentFlash2/app/language");
  std::ofstream(root / "ResidentFlash2/app/language/english.ini") << english;
}

}  // namespace screen_test
