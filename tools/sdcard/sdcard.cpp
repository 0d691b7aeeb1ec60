// sdcard: puts a card into the device's SD slot or takes it out, as a person would.
//   sdcard insert FOLDER   the host folder becomes the card at \SDMMC; the SD-card driver's event
//                          is signalled with event data 1 (card in)
//   sdcard remove          the card leaves \SDMMC (the host folder is kept); event data 2 (card out)
// The device root is HU_ROOT and the desktop HU_DESKTOP, or build/run/device and build/run/desktop
// of the tree that holds this program, as `make run` uses them. Without a unit running there
// (no window server at the desktop) nothing changes, and the tool says where it looked and ends
// with 1.
#include <windows.h>
#include "hu/desktop_link.h"
#include "hu/device_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr WCHAR kSdCardEventName[] = u"HU_SD_CARD_PLUG_IN_OUT_EVENT";
constexpr DWORD kCardIn = 1;
constexpr DWORD kCardOut = 2;

int Usage() {
  std::fprintf(stderr, "usage: sdcard insert FOLDER | sdcard remove\n");
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "sdcard: %s\n", message.c_str());
  return 1;
}

void UseBuildTreeDefaults() {
  std::error_code error;
  const fs::path exe = fs::canonical("/proc/self/exe", error);
  if (error) return;
  const fs::path build = exe.parent_path().parent_path();    // <build>/bin/sdcard
  setenv("HU_ROOT", (build / "run" / "device").c_str(), 0);  // the running unit's copy of the image
  setenv("HU_DESKTOP", (build / "run" / "desktop").c_str(), 0);
}

// The card goes in or out of a running unit, whose programs are told: without one, nothing changes.
// What is wrong, naming the desktop looked in; empty when a unit runs there.
std::string NoUnit() {
  if (hu::desk::TryLink()) return {};
  const char* desktop = std::getenv("HU_DESKTOP");
  const std::string folder = desktop ? desktop : "";
  if (const auto refusal = hu::desk::RefusalOfServer())
    return "the window server at " + folder + " refused the connection (" + hu::desk::WhyRefused(*refusal) +
           "); nothing changed";
  return "no unit runs at " + folder + " (no window server there); nothing changed";
}

// Tells the programs of the device, as the card driver does. The event lives as long as a
// program holds it: with the shell running, its SD-card thread is woken.
void Signal(DWORD data) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kSdCardEventName);
  if (!event) return;
  SetEventData(event, data);
  SetEvent(event);
  CloseHandle(event);
}

// A card is a link at \SDMMC to the host folder; anything else there belongs to the image.
bool IsCard(const fs::path& slot) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(slot, error));
}

int Insert(const char* folder, const fs::path& slot) {
  std::error_code error;
  const fs::path card = fs::canonical(folder, error);
  if (error || !fs::is_directory(card)) return Fail(std::string(folder) + " is not a folder");
  if (IsCard(slot)) return Fail("a card is already in; sdcard remove first");
  if (fs::exists(fs::symlink_status(slot, error))) return Fail(slot.string() + " is part of the device image");
  fs::create_symlink(card, slot, error);
  if (error) return Fail("cannot mount at " + slot.string() + ": " + error.message());
  Signal(kCardIn);
  return 0;
}

int Remove(const fs::path& slot) {
  if (!IsCard(slot)) return Fail("no card in the slot");
  std::error_code error;
  fs::remove(slot, error);  // the link only; the host folder and its files stay
  if (error) return Fail("cannot unmount " + slot.string() + ": " + error.message());
  Signal(kCardOut);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  UseBuildTreeDefaults();
  const std::string verb = argv[1];
  if ((verb == "insert" && argc != 3) || (verb == "remove" && argc != 2)) return Usage();
  const std::string slot = hu::HostPath(u"\\SDMMC");
  if (slot.empty()) return Fail("no device root (HU_ROOT)");
  if (verb != "insert" && verb != "remove") return Usage();
  if (const std::string wrong = NoUnit(); !wrong.empty()) return Fail(wrong);
  if (verb == "insert") return Insert(argv[2], slot);
  return Remove(slot);
}
