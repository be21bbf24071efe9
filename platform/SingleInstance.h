#pragma once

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

}  // namespace platform
