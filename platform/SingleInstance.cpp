/*
 * Keeps one running copy per user and name, and lets later copies hand that copy a message.
 * SingleInstance holds a non-blocking exclusive flock on a per-user lock file. InstanceMailbox
 * listens on a Unix socket at the same path with .sock in place of .lock, and Send connects to
 * that socket from another process.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string SingleInstance::LockPath(const std::string& name) {
    std::string safe;
    // Slashes, blanks, '#' and backslashes become '_', so "a/b c" names the file a_b_c.
    for (char c : name) safe.push_back((c == '/' || c == ' ' || c == '#' || c == '\\') ? '_' : c);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored; under /tmp, the user id keeps different users from
    // sharing one lock file.
    if (runtime && *runtime == '/') return std::string(runtime) + "/" + safe + ".lock";
    return "/tmp/" + safe + "-" + std::to_string(::getuid()) + ".lock";
}

SingleInstance::SingleInstance(const std::string& name) {
    int fd = ::open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A lock held elsewhere fails at once instead of waiting, which leaves fd_ at -1 for IsFirst
    // to report.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance() {
    Release();
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

namespace {

bool Address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path that fills the whole field is
    // refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

std::string InstanceMailbox::SocketPath(const std::string& name) {
    std::string path = SingleInstance::LockPath(name);
    return path.substr(0, path.size() - 5) + ".sock";  // in place of ".lock"
}

InstanceMailbox::InstanceMailbox(const std::string& name) : path_(SocketPath(name)) {
    sockaddr_un address;
    if (!Address(path_, address)) return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(path_.c_str());
    const mode_t old = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceMailbox::~InstanceMailbox() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::optional<std::string> InstanceMailbox::Take() {
    if (fd_ < 0) return std::nullopt;
    const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return std::nullopt;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    std::string message;
    // SO_PEERCRED names the connecting user, and a peer belonging to another user is closed
    // unread.
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid()) {
        ::close(peer);
        return std::nullopt;
    }
    // The sender writes its message at once and closes; a silent one is not waited for long.
    char buffer[4096];
    for (;;) {
        pollfd p{peer, POLLIN, 0};
        // Each read waits at most a second, and silence ends the message with whatever has
        // arrived.
        if (::poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = ::read(peer, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buffer, static_cast<size_t>(n));
        // An oversized message is dropped whole: the caller gets an empty string, not nullopt.
        if (message.size() > kMaxMessage) {
            message.clear();
            break;
        }
    }
    ::close(peer);
    return message;
}

bool InstanceMailbox::Send(const std::string& name, const std::string& message) {
    sockaddr_un address;
    if (message.size() > kMaxMessage || !Address(SocketPath(name), address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    for (size_t done = 0; sent && done < message.size();) {
        // MSG_NOSIGNAL turns a receiver that closed early into a failed send rather than a
        // SIGPIPE; a partial send continues from where it stopped.
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            sent = false;
        else
            done += static_cast<size_t>(n);
    }
    ::close(fd);
    return sent;
}

}  // namespace platform
