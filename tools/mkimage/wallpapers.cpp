/*
 * Parses rows of three hex colours into one process-wide table, which LoadWallpapers refills from
 * empty and WallpaperAt indexes.
 */
#include "wallpapers.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<Wallpaper>& Table() {
  static std::vector<Wallpaper> table;
  return table;
}

// "1A2B3C" gives red 0x1A, green 0x2B, blue 0x3C; text that does not start as a hex number makes
// std::stoul throw.
COLORREF Hex(const std::string& text) {
  const unsigned long v = std::stoul(text, nullptr, 16);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace

bool LoadWallpapers(const std::string& hostPath) {
  std::ifstream in(hostPath);
  std::string line;
  Table().clear();
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string a, b, c;
    if (!(words >> a >> b >> c)) continue;
    Table().push_back({Hex(a), Hex(b), Hex(c)});
  }
  // A file that could not be opened ends here too, with 0 rows.
  if (Table().size() != kWallpaperCount) {
    fprintf(stderr, "mkimage: %s holds %zu wallpapers, not %d\n", hostPath.c_str(), Table().size(), kWallpaperCount);
    return false;
  }
  return true;
}

// Needs a filled table, as its size is the divisor; with 18 rows, index 18 wraps to row 0.
const Wallpaper& WallpaperAt(int index) { return Table()[static_cast<size_t>(index) % Table().size()]; }
