#include "text_log.h"

#include "hu/regular_file.h"
#include "hu/text.h"
#include "hu/text_record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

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

// The lines of the drawing call this thread is in (Hold), and how deep it is in calls.
struct Held {
  int depth = 0;
  std::string lines;
};
thread_local Held t_held;

// One write a line, or the held lines in one, so lines of several threads never mix.
void Write(const std::string& lines) {
  if (::write(File(), lines.data(), lines.size()) < 0) return;  // a record never fails the program
}

void Line(const std::string& line) {
  if (t_held.depth > 0) {
    t_held.lines += line + "\n";
    return;
  }
  Write(line + "\n");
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

std::string Color(uint32_t pixel) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", pixel & 0xFFFFFFu);
  return text;
}

// Relative luminance in thousandths, the way contrast between two colours is judged.
int Luminance(uint32_t pixel) {
  auto linear = [](uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return static_cast<int>(1000 * (0.2126 * linear((pixel >> 16) & 0xFF) + 0.7152 * linear((pixel >> 8) & 0xFF) +
                                  0.0722 * linear(pixel & 0xFF)));
}

}  // namespace

bool On() { return File() >= 0; }

void Hold() { ++t_held.depth; }

void Release() {
  if (--t_held.depth > 0 || t_held.lines.empty()) return;
  Write(t_held.lines);
  t_held.lines.clear();
}

Look LookOf(const DeviceContext& dc, RealizedFont& font, const RECT& cells) {
  Look look;
  look.capital = font.GlyphFor(U'H').top;
  look.ink = PixelFromColor(dc.state.textColor);
  if (dc.state.bkMode == OPAQUE) {
    look.backdrop = PixelFromColor(dc.state.bkColor);
    return look;
  }
  // The backdrop's middle shade: a gradient or a picture behind the text is judged by what most
  // of its letters lie on.
  const PixelBuffer target = dc.Target();
  const RECT area = Intersect(cells, {0, 0, target.width, target.height});
  if (IsEmpty(area)) return look;
  const int width = area.right - area.left;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  std::vector<std::pair<int, uint32_t>> shades;
  shades.reserve(row.size() * static_cast<size_t>(area.bottom - area.top));
  for (int y = area.top; y < area.bottom; ++y) {
    ReadPixels(target, area.left, y, width, row.data());
    for (uint32_t p : row) shades.emplace_back(Luminance(p), p);
  }
  const auto middle = shades.begin() + static_cast<ptrdiff_t>(shades.size() / 2);
  std::nth_element(shades.begin(), middle, shades.end());
  look.backdrop = middle->second;
  return look;
}

std::string Target(const PixelBuffer& pixels) { return "b" + Hex(pixels.top); }

std::string Target(const DeviceContext& dc) {
  switch (dc.kind) {
    case DeviceContext::Kind::Window: return "w" + Hex(dc.hwnd);
    case DeviceContext::Kind::Screen: return "s";
    default: return Target(dc.Target());
  }
}

void Text(const DeviceContext& dc, const RECT* box, const RECT& cells, SIZE extent, bool ellipsis, bool clipped,
          const Look& look, std::u16string_view text) {
  if (!On()) return;
  Line("T\t" + Target(dc) + "\t" + (box ? Rect(*box) : "-") + "\t" + Rect(cells) + "\t" + std::to_string(extent.cx) +
       "," + std::to_string(extent.cy) + "\t" + (ellipsis ? "e" : "") + (clipped && box ? "c" : "") + "-\t" +
       std::to_string(look.capital) + "," + Color(look.ink) + "," + Color(look.backdrop) + "\t" + OneLine(text));
}

void Cover(const DeviceContext& dc, const RECT& area) {
  if (!On() || IsEmpty(area)) return;
  Line("C\t" + Target(dc) + "\t" + Rect(area));
}

void Copy(const DeviceContext& from, const DeviceContext& to, const RECT& fromArea, int dx, int dy, bool keyed,
          const std::vector<RECT>& solid) {
  if (!On() || IsEmpty(fromArea)) return;
  std::string parts;
  for (const RECT& r : solid) parts += (parts.empty() ? "\t" : ";") + Rect(r);
  Line(std::string(keyed ? "K" : "B") + "\t" + Target(from) + "\t" + Target(to) + "\t" + Rect(fromArea) + "\t" +
       std::to_string(dx) + "," + std::to_string(dy) + parts);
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
