#include "platform/SerialPortInfo.h"

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/SerialPortName.h"

namespace platform {

namespace {

// The first line of a small sysfs file, printable ASCII only; "" when it cannot be read.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    std::string clean;
    for (char c : line)
        if (c >= 32 && c < 127) clean.push_back(c);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

// The node's name under /dev, links followed: /dev/serial/by-id/... names ttyUSB0.
std::string NodeName(const std::string& device) {
    std::string resolved = device;
    if (char* real = ::realpath(device.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    const size_t slash = resolved.find_last_of('/');
    return slash == std::string::npos ? resolved : resolved.substr(slash + 1);
}

bool IsNumber(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

}  // namespace

std::string SerialPortDescription(const std::string& device, const std::string& sysRoot) {
    const std::string name = NodeName(device);
    if (name.empty() || name == "." || name == "..") return {};
    // A USB adapter's tty hangs below its interface (ttyUSB: device is the port, its parent the
    // interface; ttyACM: device is the interface), the product name one level above that.
    const std::string dev = sysRoot + "/class/tty/" + name + "/device";
    for (const char* file : {"/interface", "/../interface", "/../product", "/../../product"})
        if (std::string text = FirstLine(dev + file); !text.empty()) return text;
    return {};
}

PortDevice DescribePort(int port, const std::string& devDir, const std::string& sysRoot) {
    PortDevice d;
    d.port = port;
    d.path = SerialPortName(port, devDir);
    struct stat st {};
    d.present = !d.path.empty() && ::stat(d.path.c_str(), &st) == 0;
    if (d.present) d.description = SerialPortDescription(d.path, sysRoot);
    return d;
}

std::vector<PortHolder> PortHolders(const std::string& device, const std::string& procRoot) {
    std::vector<PortHolder> holders;
    struct stat target {};
    if (::stat(device.c_str(), &target) != 0) return holders;
    DIR* proc = ::opendir(procRoot.c_str());
    if (!proc) return holders;
    const std::string self = std::to_string(::getpid());
    while (dirent* entry = ::readdir(proc)) {
        if (!IsNumber(entry->d_name) || self == entry->d_name) continue;
        const std::string fdDir = procRoot + "/" + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue;
        bool holds = false;
        while (dirent* fd = ::readdir(fds)) {
            if (!IsNumber(fd->d_name)) continue;
            struct stat st {};
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) != 0) continue;
            if (st.st_ino == target.st_ino && st.st_dev == target.st_dev) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (holds) holders.push_back({std::atoi(entry->d_name), FirstLine(procRoot + "/" + entry->d_name + "/comm")});
    }
    ::closedir(proc);
    return holders;
}

std::string DeviceGroup(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return {};
    // Joining the group helps only when the group may read and write the node; root's group is
    // never one to hand out.
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || st.st_gid == 0) return {};
    if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
    return std::to_string(st.st_gid);
}

PortProblem DiagnosePort(const std::string& device, const SerialError& error, const std::string& procRoot) {
    PortProblem p;
    p.kind = error.kind;
    p.errnum = error.errnum;
    p.device = device;
    if (p.kind == SerialErrorKind::PermissionDenied) p.group = DeviceGroup(device);
    if (p.kind == SerialErrorKind::Busy) p.holders = PortHolders(device, procRoot);
    return p;
}

}  // namespace platform
