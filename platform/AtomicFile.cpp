#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/ProgramInfo.h"

namespace platform {

namespace {

bool WriteAll(int fd, const std::string& content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path, const std::string& content, bool createDirectories) {
    struct stat st {};
    if (path.empty() || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return WriteResult::CannotCreate;
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    std::string dir = DirectoryOf(target);
    if (createDirectories && !dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return WriteResult::CannotCreate;
    }
    std::string tmp = (dir.empty() ? std::string("./") : dir) + "." + FileNameOf(target) + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return WriteResult::CannotCreate;

    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    bool ok = WriteAll(fd, content);
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return WriteResult::Ok;
    ::unlink(tmp.c_str());
    return WriteResult::WriteFailed;
}

}  // namespace platform
