// Whole-file rewrites of text files that several threads and programs of the device read and
// rewrite (INI files, the registry).
//
// A rewrite holds an exclusive lock on the file's folder (flock: it holds across threads and
// processes alike) from before it reads the old text until the new one is in place, so two
// writers never lose each other's changes. The new text is written beside the file and renamed
// over it, so a reader, which takes no lock, always sees one whole version, old or new.
#pragma once

#include <string>
#include <string_view>

namespace hu {

// The whole content of an open descriptor from its current offset; false on a read error.
bool ReadWholeFile(int fd, std::string& text);

class FileRewrite {
public:
  // Blocks until the lock is ours.
  explicit FileRewrite(std::string hostPath);
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // False (errno set) when the file's folder cannot be opened: nothing can be written there.
  bool Locked() const { return folder_ >= 0; }
  // The text as it stands; false and empty text when there is no readable regular file.
  bool Read(std::string& text) const;
  // Puts text in place of the file; false (errno set, the old file untouched) when it cannot.
  // A read-only file is refused (EACCES), as the device refuses to open it for writing, and so
  // is anything at the path that is not a regular file (hu/regular_file.h).
  bool Replace(std::string_view text);

private:
  std::string path_;
  int folder_ = -1;
};

}  // namespace hu
