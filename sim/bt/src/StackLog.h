// The stand-in's log: one line for every call of a stack function with its arguments and for every
// event with its parameters, as the program saw them, in the order they happened. Kept in memory
// (for tests and `btsim ctl log`) and appended to a file when the settings name one, there after
// the time (hu/log_stamp.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace btsim {

class StackLog {
public:
  void OpenFile(const std::string& path);
  void CloseFile();
  void Write(std::string line);
  std::vector<std::string> Lines() const;
  // The last count lines, one a line ('\n' after each).
  std::string Tail(size_t count) const;
  void Clear();

private:
  void WriteFileLine(const std::string& line);

  static constexpr size_t kKeptLines = 100000;
  mutable std::mutex m_lock;
  std::deque<std::string> m_lines;
  std::unique_ptr<FILE, int (*)(FILE*)> m_file{nullptr, &std::fclose};
};

// The one log of the process.
StackLog& Log();

}  // namespace btsim
