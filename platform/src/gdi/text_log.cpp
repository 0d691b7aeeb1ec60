#include "text_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "hu/regular_file.h"
#include "hu/text.h"
#include "hu/text_record.h"

namespace hu::gdi::text_log {
namespace {

std::string ProgramName() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "program";
  const std::string_view full(path, static_cast<size_t>(length));
  return std::string(full.substr(full.find_last_of('/') + 1));
}

// The record follows HU_TEXT_LOG as it is at each drawing, so a test may start it late; a file once
// opened stays open (a few descriptors at most, one a folder named). Only a regular file (or none
// yet, then made) takes the record: anything else at its place, a FIFO that would hold the program
// in its open or a device, is refused with one line on standard error, and the program draws on.
int File() {
  const char* folder = std::getenv("HU_TEXT_LOG");
  if (!folder || !*folder) return -1;
  static std::mutex mutex;
  static std::map<std::string, int> files;
  std::lock_guard<std::mutex> guard(mutex);
  auto [it, added] = files.try_emplace(folder, -1);
  if (added) {
    const std::string path = std::string(folder) + "/" + ProgramName() + ".texts";
    it->second = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (it->second < 0 && (errno == ENXIO || errno == EISDIR))
      std::fprintf(stderr, "HU_TEXT_LOG: %s is not a regular file; drawing on without the record\n", path.c_str());
  }
  return it->second;
}

// One write a line, so lines of several threads never mix.
void Line(const std::string& line) {
  const std::string whole = line + "\n";
  if (::write(File(), whole.data(), whole.size()) < 0) return;  // a record never fails the program
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

// Texts and names stay on their line.
std::string OneLine(std::u16string_view text) {
  std::string out = ToUtf8(text);
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

}  // namespace

bool On() { return File() >= 0; }

std::string Target(const PixelBuffer& pixels) { return "b" + Hex(pixels.top); }

std::string Target(const DeviceContext& dc) {
  switch (dc.kind) {
    case DeviceContext::Kind::Window: return "w" + Hex(dc.hwnd);
    case DeviceContext::Kind::Screen: return "s";
    default: return Target(dc.Target());
  }
}

void Text(const DeviceContext& dc, const RECT* box, const RECT& cells, SIZE extent, bool ellipsis, bool clipped,
          std::u16string_view text) {
  if (!On()) return;
  Line("T\t" + Target(dc) + "\t" + (box ? Rect(*box) : "-") + "\t" + Rect(cells) + "\t" + std::to_string(extent.cx) +
       "," + std::to_string(extent.cy) + "\t" + (ellipsis ? "e" : "") + (clipped && box ? "c" : "") + "-\t" +
       OneLine(text));
}

void Cover(const DeviceContext& dc, const RECT& area) {
  if (!On() || IsEmpty(area)) return;
  Line("C\t" + Target(dc) + "\t" + Rect(area));
}

void Copy(const DeviceContext& from, const DeviceContext& to, const RECT& fromArea, int dx, int dy, bool keyed) {
  if (!On() || IsEmpty(fromArea)) return;
  Line(std::string(keyed ? "K" : "B") + "\t" + Target(from) + "\t" + Target(to) + "\t" + Rect(fromArea) + "\t" +
       std::to_string(dx) + "," + std::to_string(dy));
}

void Fresh(const PixelBuffer& pixels) {
  if (On()) Line("N\t" + Target(pixels));
}

void Picture(char kind, const PixelBuffer& pixels, std::u16string_view devicePath) {
  if (!On()) return;
  std::string name = OneLine(devicePath);
  for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  Line(std::string(1, kind) + "\t" + Target(pixels) + "\t" + name);
}

}  // namespace hu::gdi::text_log

namespace hu::text_record {

bool On() { return gdi::text_log::On(); }

void Saved(HDC hdc, std::string_view name) {
  auto dc = gdi::FindDC(hdc);
  if (dc) gdi::text_log::Picture('S', dc->Target(), FromUtf8(name));
}

}  // namespace hu::text_record
