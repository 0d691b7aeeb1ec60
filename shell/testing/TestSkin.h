// A screen's skin for its tests: one skin file of one section with one-colour pictures, written
// where the device skin keeps it (UI800480\<folder>\), and the language the screens read.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace screen_test {

// The looks of a skin's buttons by their place in the list, each one of its own colour.
inline COLORREF ButtonUp(int i) { return RGB(100, 20 * i + 10, 250); }
inline COLORREF ButtonDown(int i) { return RGB(250, 20 * i + 10, 100); }
inline COLORREF ButtonSelected(int i) { return RGB(20 * i + 10, 250, 100); }

class TestSkin {
public:
  TestSkin(const std::filesystem::path& root, std::string folder, std::string section);

  // A picture element: "<name>path</name>", the picture w x h of one colour. A name
  // "group/name" puts the element inside the section's element "group", with the group's others.
  TestSkin& Image(const std::string& name, int w, int h, COLORREF color);
  // A position element: "<name LocX=.. LocY=../>".
  TestSkin& Position(const std::string& name, int x, int y);
  // A button of the list; a colour of CLR_INVALID leaves that picture out.
  TestSkin& Button(const std::string& name, int id, const RECT& r, COLORREF up, COLORREF down,
                   COLORREF selected = CLR_INVALID);
  // Writes <section>.xml (or the file named).
  void Write(const std::string& file = {});

private:
  std::string Picture(const std::string& name, int w, int h, COLORREF color);
  std::string Groups() const;

  std::filesystem::path m_folder;
  std::string m_devicePath;
  std::string m_section;
  std::string m_images;
  std::vector<std::pair<std::string, std::string>> m_groups;  // name, elements
  std::string m_buttons;
};

// English as the device's language (config.ini), with the first wallpaper.
void WriteEnglishConfig(const std::filesystem::path& root);
// English with these texts (english.ini, the language library's sections and keys).
void WriteEnglishTexts(const std::filesystem::path& root, const std::string& english);

}  // namespace screen_test
