// Folder searches with the device's wildcards. The matching names are taken when the search
// starts, in a fixed order (case-folded name), so a listing does not depend on the host's
// directory order; each entry is looked at again when it is returned.
#include "host_file.h"
#include "hu/ascii_case.h"
#include "hu/device_path.h"
#include "hu/handle_table.h"
#include "hu/text.h"
#include "win/errors.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// hostName keeps the exact bytes of the host's name to build paths with, name is what the caller
// receives, and sortKey is the case-folded form used only for ordering.
struct Entry {
  std::string hostName;
  std::u16string name;
  std::u16string sortKey;
};

// The state of one search, kept behind its handle. The list is fixed at construction and next_
// only moves forward, so files created later are not seen and no entry is returned twice.
class FindObject final : public hu::KernelObject {
public:
  FindObject(std::string folder, std::vector<Entry> entries)
      : folder_(std::move(folder)), entries_(std::move(entries)) {}

  // The next entry that still exists; false when the search is over.
  bool Next(WIN32_FIND_DATAW& data) {
    while (next_ < entries_.size()) {
      // The index moves on before the entry is looked at, so one that has vanished is not tried
      // again.
      const Entry& entry = entries_[next_++];
      const std::string path = folder_ + '/' + entry.hostName;
      struct stat st;
      // stat fails on a link whose target is missing; lstat then still describes the link itself,
      // so such a name is listed and not skipped.
      if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;  // gone since the start
      data = WIN32_FIND_DATAW{};
      data.dwFileAttributes = hu::AttributesOf(st);
      hu::TimesOf(st, &data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime);
      hu::SplitSize(S_ISDIR(st.st_mode) ? 0 : st.st_size, data.nFileSizeLow, data.nFileSizeHigh);
      // The copied name brings no terminator; the zeroed structure supplies it, which works
      // because MatchingEntries keeps only names shorter than MAX_PATH.
      std::copy(entry.name.begin(), entry.name.end(), data.cFileName);
      return true;
    }
    return false;
  }

private:
  const std::string folder_;
  const std::vector<Entry> entries_;
  size_t next_ = 0;
};

// '*' is any run of characters, '?' exactly one, letter case ignored; "*.*" is every name,
// dotted or not, as on the device.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*") pattern = u"*";
  // On a mismatch the latest star takes one more character and matching resumes just after it.
  // With "*ab" and "aab", the first "a" matches, "b" fails against the second "a", so the star
  // takes the first "a" and "ab" matches the rest.
  size_t p = 0, n = 0, starAt = std::u16string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || hu::FoldAscii(pattern[p]) == hu::FoldAscii(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Anything left in the pattern needs a character that the name no longer has, so "ab?" does not
  // match "ab".
  return p == pattern.size();
}

std::vector<Entry> MatchingEntries(DIR* dir, std::u16string_view pattern) {
  std::vector<Entry> entries;
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    std::u16string name = hu::FromUtf8(d->d_name);
    if (name.size() >= MAX_PATH || !MatchesWildcard(pattern, name)) continue;  // longer names cannot be returned
    std::u16string sortKey = name;
    std::transform(sortKey.begin(), sortKey.end(), sortKey.begin(), hu::FoldAscii);
    entries.push_back(Entry{d->d_name, std::move(name), std::move(sortKey)});
  }
  // The host may hold names that differ only in case. Their sort keys are equal, so the name
  // itself settles the order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.name < b.name;
  });
  return entries;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findFileData) {
  if (!fileName || !findFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view path = fileName;
  // "\data\*.txt" splits into the folder "\data\" and the pattern "*.txt"; a path without a
  // separator is searched for in the root.
  const size_t split = path.find_last_of(u"\\/");
  const std::u16string_view pattern = split == std::u16string_view::npos ? path : path.substr(split + 1);
  const std::u16string folderPath(split == std::u16string_view::npos ? u"\\" : path.substr(0, split + 1));
  const std::string folder = hu::MapDevicePath(folderPath.c_str());
  if (folder.empty()) return INVALID_HANDLE_VALUE;
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>(folder, MatchingEntries(dir, pattern));
  closedir(dir);
  // The first entry is taken before a handle exists, so a search without a match leaves nothing to
  // close.
  if (!search->Next(*findFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return hu::AddHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData) {
  auto search = hu::FindHandleAs<FindObject>(findFile);
  if (!search) return hu::Fail(ERROR_INVALID_HANDLE);
  if (!findFileData) return hu::Fail(ERROR_INVALID_PARAMETER);
  return search->Next(*findFileData) ? TRUE : hu::Fail(ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE findFile) {
  // The type is checked before removal, so the handle of another kind of object passed here stays
  // open.
  if (!hu::FindHandleAs<FindObject>(findFile)) return hu::Fail(ERROR_INVALID_HANDLE);
  return hu::RemoveHandle(findFile) ? TRUE : FALSE;
}
