#include "platform/BoundedRead.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Waits until fd has something to read (or its writer went); false when nothing came in time.
bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, kPipeQuietMs);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ETIMEDOUT;
        return n > 0;
    }
}

}  // namespace

ReadResult ReadFileBounded(const std::string& path, size_t maxBytes, std::string& content) {
    content.clear();
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ReadResult::CannotOpen;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ReadResult::ReadFailed;
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<uint64_t>(st.st_size) > maxBytes) return ReadResult::TooLarge;
    if (regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[64 * 1024];
    for (;;) {
        if (!regular && !WaitReadable(fd)) return ReadResult::ReadFailed;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return ReadResult::ReadFailed;
        if (n == 0) return ReadResult::Ok;
        if (content.size() + static_cast<size_t>(n) > maxBytes) return ReadResult::TooLarge;
        content.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace platform
