/*
 * Decides between keeping the unit's device folder and copying the image anew. Leftovers at the
 * ".new" and ".old" names are cleared first, a fresh start moves the present device out of the
 * way, and a device folder still there then ends the work early. Otherwise a cp child fills
 * ".new", and a rename puts it in place. The time of `device.copied` records when that happened,
 * so that a later run can tell whether the image was rebuilt since.
 */
#include "own_device.h"

#include "terminal.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace supervisor {
namespace {

namespace fs = std::filesystem;

// Whether `file` was written after `than`, or `than` is missing.
bool NewerThan(const fs::path& file, const fs::path& than) {
  std::error_code error, none;
  const auto written = fs::last_write_time(file, error);
  if (error) return false;
  const auto other = fs::last_write_time(than, none);
  return none || written > other;
}

}  // namespace

std::optional<int> PutOwnDevice(Children& children, const UnitPlaces& places, bool fresh) {
  const fs::path made = places.root.string() + ".new", old = places.root.string() + ".old";
  const fs::path copied = places.run / "device.copied";
  std::error_code error;
  fs::remove_all(made, error);
  fs::remove_all(old, error);
  if (fresh && fs::exists(fs::symlink_status(places.root, error))) {
    // Renamed before it is deleted: a run killed during the deletion leaves a partial ".old",
    // which the next run clears, and not a partial device that would be taken for a kept one.
    fs::rename(places.root, old, error);
    if (error) {
      Say("the unit's device " + Shown(places.root) + " cannot be renewed: " + error.message());
      return 1;
    }
    fs::remove(copied, error);
    fs::remove_all(old, error);
  }
  if (fs::is_directory(places.root, error)) {
    Say("the unit runs on " + Shown(places.root) + " with what it kept from earlier runs; make fresh starts it afresh");
    if (NewerThan(places.build / "device.stamp", copied))
      Say("the image was rebuilt since; make fresh puts it on the unit");
    return std::nullopt;
  }
  fs::create_directories(places.root.parent_path(), error);
  // cp -a keeps the image's links to the programs as links.
  const pid_t copy = children.Start({{"cp", "-a", places.Image().string(), made.string()}});
  if (copy < 0) {
    Say(std::string("the image cannot be copied: cp: ") + std::strerror(errno));
    return 1;
  }
  for (;;) {
    const Event event = children.Next();
    if (event.kind == Event::Kind::Stop) {
      // No child has pid 0, so none is spared as the stamper would be.
      children.EndAll({copy}, 0);
      // SIGINT is signal 2, so Ctrl-C gives 130.
      return 128 + event.signal;
    }
    // As subreaper the supervisor may also collect ends of processes other than cp; those do not
    // settle the copy.
    if (event.kind != Event::Kind::Ended || event.pid != copy) continue;
    if (event.status != 0) {
      Say("the image could not be copied to " + Shown(made) + ": " + EndedHow("cp", event.status));
      return 1;
    }
    break;
  }
  fs::rename(made, places.root, error);
  if (error) {
    Say("the copy " + Shown(made) + " cannot be put in place: " + error.message());
    return 1;
  }
  // Stamped only once the device is in place, so a failed copy leaves no newer time behind.
  std::ofstream(copied).close();
  fs::last_write_time(copied, fs::file_time_type::clock::now(), error);
  Say("the unit starts afresh on " + Shown(places.root) + ", a copy of the image as built");
  return std::nullopt;
}

}  // namespace supervisor
