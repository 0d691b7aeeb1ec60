#include "StackLog.h"

#include <filesystem>

namespace btsim {

void StackLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.close();
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  m_file.open(path, std::ios::app);
}

void StackLog::CloseFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_file.close();
}

void StackLog::Write(std::string line) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file.is_open()) {
    m_file << line << '\n';
    m_file.flush();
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
  for (size_t i = m_lines.size() > count ? m_lines.size() - count : 0; i < m_lines.size(); ++i) text += m_lines[i] + '\n';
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
