#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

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

constexpr int kMaxLinks = 40;

std::function<void(const std::string&)>& Observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

void Observe(const std::string& step) {
    if (Observer()) Observer()(step);
}

// Past a file size limit (ulimit -f) the kernel ends the process with SIGXFSZ in the middle of
// the write, leaving the temporary file behind; ignored, the write fails with EFBIG instead and
// is cleaned up like any other failed write. A handler the program set stays.
void IgnoreFileSizeSignal() {
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)once;
}

bool SyncFile(int fd, const std::string& name) {
    Observe("sync " + name);
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL;  // a file system that cannot sync has nothing to flush
    }
    return true;
}

bool SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncFile(fd, dir.empty() ? "./" : dir);
    ::close(fd);
    return ok;
}

}  // namespace

void SetDurableWriteObserver(std::function<void(const std::string& step)> observer) {
    Observer() = std::move(observer);
}

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0) return at;
        link.resize(static_cast<size_t>(n));
        at = !link.empty() && link[0] == '/' ? link : DirectoryOf(at) + link;
    }
    return {};
}

std::string OutputFileProblem(const std::string& path) {
    if (path.empty()) return "no file name";
    const std::string target = FollowLinks(path);
    if (target.empty()) return "symbolic links go round in a circle";
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a folder";
        if (!S_ISREG(st.st_mode)) return "is a device, FIFO or socket, not a regular file";
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    }
    const std::string dir = DirectoryOf(target);
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

WriteResult WriteFileAtomically(const std::string& path, const std::string& content, bool createDirectories) {
    IgnoreFileSizeSignal();
    const std::string target = FollowLinks(path);
    if (path.empty() || target.empty()) return WriteResult::CannotCreate;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A rename would put a plain file in the place of a device node, FIFO or socket.
    if (exists && !S_ISREG(st.st_mode)) return WriteResult::CannotCreate;
    // A file its owner may not write stays as it is: writing in place would be refused, so is replacing it.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return WriteResult::CannotCreate;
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
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    bool ok = WriteAll(fd, content) && SyncFile(fd, tmp);
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        Observe("rename " + tmp + " " + target);
        ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return WriteResult::WriteFailed;
    }
    // Without this the rename itself may be lost, and the old file come back.
    return SyncFolder(dir) ? WriteResult::Ok : WriteResult::WriteFailed;
}

}  // namespace platform
