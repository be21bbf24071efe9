#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SerialDevice.h"
#include "platform/SerialPortInfo.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testing_support::PtyPair;
using testing_support::TempDir;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

void Link(const std::string& target, const std::string& link) {
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    std::filesystem::create_directory_symlink(target, link);
}

}  // namespace

// A sysfs tree laid out as the kernel lays out a USB serial adapter (ttyUSB: the port below the
// interface), a CDC modem (ttyACM: the interface itself) and a built-in UART without names.
TEST(SerialPortInfo, DescriptionComesFromTheAdaptersSysfsNames) {
    TempDir root;
    const std::string sys = root.Path() + "/sys", dev = root.Path() + "/dev";
    const std::string usb = sys + "/devices/pci0000:00/usb1/1-1";
    WriteText(usb + "/product", "FT232R USB UART\n");
    std::filesystem::create_directories(usb + "/1-1:1.0/ttyUSB0");
    Link(usb + "/1-1:1.0/ttyUSB0", sys + "/class/tty/ttyUSB0/device");
    const std::string acm = sys + "/devices/pci0000:00/usb1/1-2";
    WriteText(acm + "/product", "Cloning Cable\n");
    WriteText(acm + "/1-2:1.0/interface", "CDC Abstract Control Model\n");
    Link(acm + "/1-2:1.0", sys + "/class/tty/ttyACM0/device");
    std::filesystem::create_directories(sys + "/devices/platform/serial8250/tty/ttyS0");
    Link(sys + "/devices/platform/serial8250/tty/ttyS0", sys + "/class/tty/ttyS0/device");
    const std::string acm1 = sys + "/devices/pci0000:00/usb1/1-3";
    WriteText(acm1 + "/product",
              "Cloning \x01"
              "Cable\t \n");
    std::filesystem::create_directories(acm1 + "/1-3:1.0");
    Link(acm1 + "/1-3:1.0", sys + "/class/tty/ttyACM1/device");
    for (const char* node : {"ttyUSB0", "ttyACM0", "ttyACM1", "ttyS0", "ttyUSB7"}) WriteText(dev + "/" + node, "");
    // A link by id names the same node.
    std::filesystem::create_directories(dev + "/serial/by-id");
    std::filesystem::create_symlink(dev + "/ttyUSB0", dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0");

    struct Case {
        std::string device;
        std::string description;
    } cases[] = {
        {dev + "/ttyUSB0", "FT232R USB UART"},
        {dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0", "FT232R USB UART"},
        {dev + "/ttyACM0", "CDC Abstract Control Model"},  // the interface's own name comes first
        {dev + "/ttyACM1", "Cloning Cable"},               // control characters and trailing blanks go
        {dev + "/ttyS0", ""},
        {dev + "/ttyUSB7", ""},  // no sysfs entry at all
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SerialPortDescription(c.device, sys), c.description) << c.device;
}

// A procfs tree: who holds the device is found through the links of every process's open files.
TEST(SerialPortInfo, HoldersAreFoundThroughTheirOpenFiles) {
    TempDir root;
    const std::string device = root.Write("ttyUSB0", ""), other = root.Write("other", "");
    const std::string proc = root.Path() + "/proc";
    WriteText(proc + "/812/comm", "minicom\n");
    std::filesystem::create_directories(proc + "/812/fd");
    std::filesystem::create_symlink(other, proc + "/812/fd/0");
    std::filesystem::create_symlink(device, proc + "/812/fd/3");
    WriteText(proc + "/900/comm", "bash\n");
    std::filesystem::create_directories(proc + "/900/fd");
    std::filesystem::create_symlink(other, proc + "/900/fd/1");
    std::filesystem::create_directories(proc + "/self/fd");  // not a process number
    std::filesystem::create_symlink(device, proc + "/self/fd/4");
    std::filesystem::create_directories(proc + "/" + std::to_string(getpid()) + "/fd");  // this process
    std::filesystem::create_symlink(device, proc + "/" + std::to_string(getpid()) + "/fd/5");

    std::vector<PortHolder> holders = PortHolders(device, proc);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, 812);
    EXPECT_EQ(holders[0].name, "minicom");
    EXPECT_TRUE(PortHolders(root.File("gone"), proc).empty());
}

// Real opens over a pty and files, as an ordinary user (root passes permission checks and
// TIOCEXCL): each failure says what the system knows about it.
TEST(SerialPortInfo, DiagnosisOfRealOpenFailures) {
    PtyPair pty;
    TempDir dir;
    const std::string file = dir.Write("plain", "");

    // Busy: another process holds the port open exclusively.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        SerialDevice d;
        const bool opened = !d.Open(pty.SlavePath());
        char c = opened ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 1);
    SerialDevice second;
    const SerialError busy = second.Open(pty.SlavePath());
    EXPECT_EQ(busy.kind, SerialErrorKind::Busy);
    const PortProblem problem = DiagnosePort(pty.SlavePath(), busy);
    bool named = false;
    for (const PortHolder& h : problem.holders) named |= h.pid == holder && !h.name.empty();
    EXPECT_TRUE(named);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // No permission: the node belongs to root and a group of users (dialout, whatever group the
    // system gave the pty), and is not open to others.
    const group* g = getgrnam("dialout");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(chown(pty.SlavePath().c_str(), static_cast<uid_t>(-1), g->gr_gid), 0);
    ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0660), 0);
    struct stat st {};
    ASSERT_EQ(stat(pty.SlavePath().c_str(), &st), 0);
    const std::string groupName = g->gr_name;
    const std::string slave = pty.SlavePath();
    EXPECT_EQ(testing_support::AsUnprivilegedUser([&] {
                  SerialDevice d;
                  const SerialError e = d.Open(slave);
                  const PortProblem p = DiagnosePort(slave, e);
                  if (e.kind != SerialErrorKind::PermissionDenied || e.errnum != EACCES) return 1;
                  return p.group == groupName && p.holders.empty() ? 0 : 2;
              }),
              0);

    // A group that may not use the node, or root's group, is no group to join.
    struct GroupCase {
        mode_t mode;
        gid_t gid;
        bool named;
    };
    for (const GroupCase& c : {GroupCase{0600, st.st_gid, false}, GroupCase{0640, st.st_gid, false},
                               GroupCase{0660, 0, false}, GroupCase{0660, st.st_gid, true}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << " gid " << std::dec << c.gid);
        ASSERT_EQ(chown(pty.SlavePath().c_str(), static_cast<uid_t>(-1), c.gid), 0);
        ASSERT_EQ(chmod(pty.SlavePath().c_str(), c.mode), 0);
        EXPECT_EQ(DeviceGroup(pty.SlavePath()), c.named ? groupName : "");
    }

    // Missing, and not a serial port.
    SerialDevice d;
    EXPECT_EQ(DiagnosePort(dir.File("ttyUSB9"), d.Open(dir.File("ttyUSB9"))).kind, SerialErrorKind::NoDevice);
    EXPECT_EQ(d.Open(file).kind, SerialErrorKind::NotASerialPort);
    EXPECT_EQ(DeviceGroup(dir.File("ttyUSB9")), "");
}
