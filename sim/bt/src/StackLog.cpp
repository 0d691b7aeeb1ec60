#include "StackLog.h"

#include "hu/log_stamp.h"
#include "hu/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace btsim {

// Only a regular file (or none yet, then made) is a log: a FIFO at its place would hold the phone
// program in the stack's start. Anything else is refused, and the stack runs without it. The file is
// kept across runs: each start is marked, and every line carries its time, to be read beside the
// programs' logs.
void StackLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.reset();
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  m_file.reset(hu::OpenRegularStream(path, "a"));
  if (!m_file && (errno == ENXIO || errno == EISDIR))
    std::fprintf(stderr, "btsim: log %s is not a regular file; running on without it\n", path.c_str());
  if (m_file) WriteFileLine(hu::logs::StartMark("btsim"));
}

void StackLog::WriteFileLine(const std::string& line) {
  std::fputs(hu::logs::Stamped(line).c_str(), m_file.get());
  std::fflush(m_file.get());
}

void StackLog::CloseFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.reset();
}

void StackLog::Write(std::string line) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) WriteFileLine(line);
  m_lines.push_back(std::move(line));
  if (m_lines.size() > kKeptLines) m_lines.pop_front();
}

std::vector<std::string> StackLog::Lines() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return {m_lines.begin(), m_lines.end()};
}

std::string StackLog::Tail(size_t count) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::string text;
  for (size_t i = m_lines.size() > count ? m_lines.size() - count : 0; i < m_lines.size(); ++i)
    text += m_lines[i] + '\n';
  return text;
}

void StackLog::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_lines.clear();
}

StackLog& Log() {
  static auto* log = new StackLog;
  return *log;
}

}  // namespace btsim
