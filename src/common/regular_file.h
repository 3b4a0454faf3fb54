#pragma once
// Files the person names (pictures, music, voices) are read only when they are regular files of
// a bounded size. A FIFO, device, socket or folder is treated like a missing file: opening a
// FIFO would block for good, and /dev/zero or a huge file would never end or fill the memory.
// Header-only (POSIX), for any part of the program without a new library between them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace kavalo {

// Whether `path` (symlinks followed) names a regular file of at most `max_bytes`.
inline bool is_regular_file_within(const char* path, std::uint64_t max_bytes) {
    struct stat st;
    if (path == nullptr || *path == '\0' || ::stat(path, &st) != 0) return false;
    return S_ISREG(st.st_mode) && st.st_size >= 0 &&
           static_cast<std::uint64_t>(st.st_size) <= max_bytes;
}

// Opens `path` for reading when it is a regular file of at most `max_bytes`; -1 otherwise.
// The path is checked before the open (a device is never opened), the open does not block (a
// file swapped for a FIFO in between cannot hang it) and the descriptor is checked again. The
// descriptor is close-on-exec and in blocking mode; the caller closes it.
inline int open_regular_file(const char* path, std::uint64_t max_bytes) {
    if (!is_regular_file_within(path, max_bytes)) return -1;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > max_bytes || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace kavalo
