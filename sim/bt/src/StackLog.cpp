#include "StackLog.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "hu/regular_file.h"

namespace btsim {

// Only a regular file (or none yet, then made) is a log: a FIFO at its place would hold the phone
// program in the stack's start. Anything else is refused, and the stack runs without it.
void StackLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.reset();
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  m_file.reset(hu::OpenRegularStream(path, "a"));
  if (!m_file && (errno == ENXIO || errno == EISDIR))
    std::fprintf(stderr, "btsim: log %s is not a regular file; running on without it\n", path.c_str());
}

void StackLog::CloseFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.reset();
}

void StackLog::Write(std::string line) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) {
    std::fprintf(m_file.get(), "%s\n", line.c_str());
    std::fflush(m_file.get());
  }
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
