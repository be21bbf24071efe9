#pragma once

#include <optional>
#include <string>

namespace platform {

// One running copy per user and name: an exclusive flock on a lock file in $XDG_RUNTIME_DIR
// (else /tmp). The system drops the lock when the process ends, however it ends.
class SingleInstance final {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock (it was free).
    bool IsFirst() const { return fd_ >= 0; }
    void Release();

    static std::string LockPath(const std::string& name);

private:
    int fd_ = -1;
};

// The first copy's mailbox for later starts: a Unix socket beside the lock file that only this
// user's processes may write to. A later start hands over what it was asked to do (a file to
// open) and ends.
class InstanceMailbox final {
public:
    // Listens; only the copy that holds the lock makes one (any socket left behind is stale).
    explicit InstanceMailbox(const std::string& name);
    ~InstanceMailbox();
    InstanceMailbox(const InstanceMailbox&) = delete;
    InstanceMailbox& operator=(const InstanceMailbox&) = delete;

    // What to watch for readability; -1 when the mailbox could not be made.
    int Descriptor() const { return fd_; }
    // One message of a later start, when one waits; nothing otherwise (or from another user).
    std::optional<std::string> Take();

    // Hands message to the first copy; false when none listens.
    static bool Send(const std::string& name, const std::string& message);
    static std::string SocketPath(const std::string& name);
    static constexpr size_t kMaxMessage = 64 * 1024;

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
