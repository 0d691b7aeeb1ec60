/*
 * Gives the scenario readers their text basics: trimming, splitting, strict number parsing, error
 * prefixes and reading a whole file. Failures come back as values, an empty optional or an error
 * text, and the string_view from Trim points into the caller's text, which has to outlive it.
 */
#include "TextWords.h"

#include "hu/regular_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace btsim {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<uint32_t> ParseCount(std::string_view text) {
  uint32_t value = 0;
  // Also refuses a sign or leading blank; below, '12ms' fails for its rest and 4294967296 for
  // overflow.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

TextFile ReadText(const std::string& path) {
  const int fd = hu::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return {std::nullopt, errno == ENXIO || errno == EISDIR ? "is not a regular file" : "cannot be read"};
  TextFile file;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    file.error = "cannot be read";
  } else if (static_cast<uint64_t>(st.st_size) > kMostTextBytes) {
    file.error = "is larger than " + std::to_string(kMostTextBytes) + " bytes";
  } else {
    // Never more than the size looked at: one that grows meanwhile is read as it was.
    std::string text(static_cast<size_t>(st.st_size), '\0');
    // read may return less than asked, so it repeats until the size is reached; an interrupted
    // call counts as 0 bytes and is retried.
    size_t got = 0;
    for (ssize_t n; got < text.size(); got += static_cast<size_t>(n)) {
      n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR)
        n = 0;
      else if (n <= 0)
        break;
    }
    text.resize(got);
    // Fewer bytes mean an error or a file that shrank, so partial text is never returned; an empty
    // file is fine.
    if (got == static_cast<size_t>(st.st_size))
      file.text = std::move(text);
    else
      file.error = "cannot be read";
  }
  ::close(fd);
  return file;
}

// ParseScenario relies on the leading number to choose how it joins the file name.
std::string At(int line, std::string_view message) { return std::to_string(line) + ": " + std::string(message); }

}  // namespace btsim
