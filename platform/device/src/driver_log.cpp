/*
 * Keeps one process-wide list of driver calls behind a lock, so threads can add lines while
 * another takes them.
 */
#include "hu/device_log.h"

#include <mutex>
#include <utility>

namespace hu::device {
namespace {

struct DriverLog {
  std::mutex lock;
  std::vector<std::string> lines;
};

DriverLog& TheLog() {
  // Created on first use, so calls made during static initialisation find it ready.
  static DriverLog log;
  return log;
}

}  // namespace

void RecordDriverCall(std::string line) {
  auto& log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  log.lines.push_back(std::move(line));
}

std::vector<std::string> TakeDriverCalls() {
  auto& log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  return std::exchange(log.lines, {});
}

}  // namespace hu::device
