/*
 * Finds where the running executable lives and derives from that path its file name, its directory
 * and the candidate data folders. Each helper reads /proc/self/exe again on every call, and if the
 * link cannot be read, every result is built from "".
 */
#include "platform/ProgramInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

std::string ProgramPath() {
    std::vector<char> buf(PATH_MAX + 1);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink does not report truncation, so a result that fills the whole buffer may be cut
        // short; only a shorter one is known to be complete, and otherwise the buffer doubles and
        // the read repeats.
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProgramFileName() {
    return FileNameOf(ProgramPath());
}

std::string ProgramDirectory() {
    return DirectoryOf(ProgramPath());
}

std::vector<std::string> DataDirectories(const std::string& package) {
    const std::string own = ProgramDirectory();
    return {own, own + "../share/" + package + "/"};
}

std::string DataDirectory(const std::string& marker, const std::string& package) {
    const std::vector<std::string> dirs = DataDirectories(package);
    struct stat st {};
    for (const std::string& dir : dirs)
        if (::stat((dir + marker).c_str(), &st) == 0) return dir;
    return dirs.front();
}

}  // namespace platform
