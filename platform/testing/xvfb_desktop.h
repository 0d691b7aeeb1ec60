// A desktop of a test's own for the tests that open a real window: an Xvfb server on a display
// number it picks itself, ended with the object, and xdotool, which acts on it as a person at the
// desktop would. Where either is not installed there is no desktop, and such a test skips.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace hu::testing {

class XvfbDesktop {
public:
  // folder: the test's own, where the desktop's number is written.
  XvfbDesktop(const std::filesystem::path& folder, int width, int height);
  ~XvfbDesktop();
  XvfbDesktop(const XvfbDesktop&) = delete;
  XvfbDesktop& operator=(const XvfbDesktop&) = delete;

  // False without Xvfb or xdotool, or when the desktop did not start.
  bool Running() const { return !m_display.empty(); }
  // "DISPLAY=:N": the setting of a program that opens its window on this desktop.
  std::string Setting() const { return "DISPLAY=" + m_display; }
  // xdotool with the arguments (words of a shell's command line) on this desktop, its output into
  // the file out when one is named; its exit status.
  int Xdotool(const std::string& arguments, const std::string& out = {}) const;
  // The window of that title once it shows (its number, as xdotool takes it), of that process
  // when one is named; empty when it does not within a minute.
  std::string ShownWindow(const std::string& title, pid_t process = 0) const;
  // The window's size as the desktop has it, "WIDTHxHEIGHT".
  std::string WindowSize(const std::string& window) const;

private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
  std::string m_display;  // ":N"
};

}  // namespace hu::testing
