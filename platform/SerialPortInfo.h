#pragma once

#include <string>
#include <vector>

#include "platform/SerialDevice.h"

namespace platform {

// What the system tells about a serial device before and after an attempt to open it. The roots
// are parameters so that tests can lay out a sysfs or procfs tree of their own.

// A person's name for the device from sysfs: the USB product or interface name of the tty
// (for example "FT232R USB UART"), or "" when the system has none.
std::string SerialPortDescription(const std::string& device, const std::string& sysRoot = "/sys");

// The device a port number stands for and what the system says about it.
struct PortDevice {
    int port = 0;
    std::string path;         // the device the port opens
    std::string description;  // the adapter's name from sysfs, "" when it has none
    bool present = false;     // the device node exists
};

// Where port n leads now (RADCLONE_COM<n>, else the first of ttyUSB, ttyACM, ttyS that exists).
PortDevice DescribePort(int port, const std::string& devDir = "/dev", const std::string& sysRoot = "/sys");

// A process that has the device open.
struct PortHolder {
    int pid = 0;
    std::string name;  // the command name from <procRoot>/<pid>/comm
};

// Processes other than this one that hold the device open, found by looking at every open file
// under <procRoot>/*/fd; best effort: processes of other users cannot be looked into.
std::vector<PortHolder> PortHolders(const std::string& device, const std::string& procRoot = "/proc");

// The name of the group that owns the device node and may read and write it ("dialout"); "" when
// it cannot be told, when the group may not use the node, or when it is root's group.
std::string DeviceGroup(const std::string& device);

// Why a port could not be opened, with what can be found out to help fix it.
struct PortProblem {
    SerialErrorKind kind = SerialErrorKind::None;
    int errnum = 0;
    std::string device;
    std::string group;                // PermissionDenied: a group whose members may use the node
    std::vector<PortHolder> holders;  // Busy: who has it open, when that can be seen
};

PortProblem DiagnosePort(const std::string& device, const SerialError& error, const std::string& procRoot = "/proc");

}  // namespace platform
