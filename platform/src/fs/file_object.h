// An open file behind a HANDLE: a host descriptor and the access the handle was opened with
// (the host descriptor may allow more, so the handle's rights are checked here).
#pragma once

#include "hu/io_object.h"

namespace hu {

class FileObject final : public IoObject {
public:
  FileObject(int fd, bool canRead, bool canWrite) : fd_(fd), canRead_(canRead), canWrite_(canWrite) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  bool Read(void* buffer, DWORD count, DWORD* done) override;
  bool Write(const void* data, DWORD count, DWORD* done) override;

  int Descriptor() const { return fd_; }
  bool CanWrite() const { return canWrite_; }

private:
  const int fd_;
  const bool canRead_;
  const bool canWrite_;
};

}  // namespace hu
