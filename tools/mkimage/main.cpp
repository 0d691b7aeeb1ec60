// mkimage [--language english|chinese] DATA_DIR OUTPUT_DIR: writes the device image for a unit
// of that language (English unless told). Copies DATA_DIR/device into OUTPUT_DIR, sets the unit's
// language, then draws every bitmap that the skin files name, the wallpapers, the boot logos and
// the game's pictures, their labels in the unit's language.
#include "boot_logos.h"
#include "canvas.h"
#include "game_art.h"
#include "hu/device_path.h"
#include "painter.h"
#include "picture_files.h"
#include "skin_art.h"
#include "unit_language.h"
#include "wallpapers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Through the device's own mapping, so that a folder named in another letter case is the same
// folder, as on the device.
fs::path HostPath(const std::string& devicePath) { return hu::HostPath(devicePath.c_str()); }

bool Draw(const ArtItem& item) {
  if (item.width <= 0 || item.height <= 0) {
    fprintf(stderr, "mkimage: %s has no size\n", item.devicePath.c_str());
    return false;
  }
  const fs::path target = HostPath(item.devicePath);
  fs::create_directories(target.parent_path());
  Canvas canvas(item.width, item.height);
  PaintArt(item, canvas);
  return WriteBmp(target.string(), canvas);
}

bool DrawWallpapers() {
  for (int i = 0; i < kWallpaperCount; ++i) {
    const Wallpaper& w = WallpaperAt(i);
    Canvas canvas(800, 480);
    PaintWallpaper(canvas, w.from, w.to, w.glow);
    const std::string path = "\\ResidentFlash2\\app\\skin\\skin" + std::to_string(i) + ".bmp";
    const fs::path target = HostPath(path);
    fs::create_directories(target.parent_path());
    if (!WriteBmp(target.string(), canvas)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  UnitLanguage language = UnitLanguage::English;
  if (args.size() == 4 && args[0] == "--language" && ParseUnitLanguage(args[1], language))
    args.erase(args.begin(), args.begin() + 2);
  if (args.size() != 2) {
    fprintf(stderr, "usage: mkimage [--language english|chinese] DATA_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path data = args[0];
  const fs::path root = args[1];
  fs::create_directories(root);
  hu::SetDeviceRoot(fs::absolute(root).string());
  fs::copy(data / "device", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!LoadWallpapers((data / "art" / "wallpapers.txt").string())) return 1;
  if (!WriteUnitLanguage(HostPath("\\ResidentFlash\\config\\config.ini").string(), language) ||
      (language == UnitLanguage::Chinese && !UseChineseLabels((data / "art" / "labels-chinese.txt").string()))) {
    fprintf(stderr, "mkimage: cannot set the unit's language in %s\n", root.c_str());
    return 1;
  }

  std::vector<fs::path> skins;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") skins.push_back(entry.path());
  }
  int pictures = 0;
  for (const fs::path& skin : skins) {
    for (const ArtItem& item : CollectSkinArt(skin.string())) {
      if (!Draw(item)) return 1;
      ++pictures;
    }
  }
  if (!DrawWallpapers() || !WriteBootLogos(HostPath("\\ResidentFlash2\\app\\logo").string()) ||
      !WriteGameArt("\\ResidentFlash2\\app\\Lumora\\res")) {
    fprintf(stderr, "mkimage: cannot write into %s\n", root.c_str());
    return 1;
  }
  printf("mkimage: %d skin pictures, %d wallpapers, boot logos in %s\n", pictures, kWallpaperCount, root.c_str());
  return 0;
}
