// Writing bytes whole to a descriptor, through short writes and interrupted ones: the logs, the
// locks' lines and the files rewritten whole all need every byte or to know they did not get it.
#pragma once

#include <cstddef>
#include <string_view>

namespace hu {

// False (errno set) once a write fails; the bytes before it may have been written.
bool WriteAll(int fd, const void* data, size_t size);

inline bool WriteAll(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

}  // namespace hu
