// The system screens alone, headless (ScreenFixture): a skin writer for their one-colour
// pictures, the registry and language texts they read, and screens opened with the arguments
// their owners give them.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "ScreenFixture.h"

namespace system_test {

using namespace screen_test;

// A skin file of one section, with one-colour pictures, written under UI800480\<folder>\.
class TestSkin {
public:
  TestSkin(std::filesystem::path root, std::string folder, std::string section);

  // A picture element: "<name>path</name>", the picture w x h of one colour.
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

  std::filesystem::path m_folder;
  std::string m_devicePath;
  std::string m_section;
  std::string m_images;
  std::string m_buttons;
};

class SystemFixture : public ScreenFixture {
protected:
  void SetUp() override;

  // The screen made as its owner makes it: (no parent, then the arguments), from its template.
  template <class Screen, class... Args>
  Screen* OpenWith(UINT nTemplate, Args... args) {
    Screen* screen = nullptr;
    m_ui.Run([&] {
      screen = new Screen(nullptr, args...);
      m_screen = screen;
      screen->Create(nTemplate, nullptr);
    });
    return screen;
  }
  // Writes a line of registry text under the key (the registry file is rewritten whole).
  void WriteRegistry(const std::string& text);
  std::string Registry() const;
  void WriteTexts(const std::string& english);

  const std::filesystem::path& Root() const { return m_line.Root(); }
  // The composed screen's pixel is the colour.
  static bool Shows(int x, int y, COLORREF color) { return At(x, y) == Pixel(color); }
};

}  // namespace system_test
