/*
 * Checks the wording of port messages. PortProblemText turns each kind of failure to open a serial
 * device into its line of GI_Mess_PortProblem, filled with the device and, where known, the owning
 * group or the process holding the port. The second test builds a device folder and a sysfs tree
 * of its own. It checks how DescribePort picks a device for a port number, and how menu captions
 * and sentences name that device and its adapter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "radclone/clone/PortText.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

using platform::PortProblem;
using platform::SerialErrorKind;

namespace {

// Loads the shipped overlay and hands out the port problem lines by number.
struct Overlay {
    Overlay() { overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL"); }
    std::string Line(int n) { return overlay.GetText("GI_Mess_PortProblem", n); }
    cmcGTex overlay;
};

}  // namespace

TEST(PortText, ProblemsSayWhyAndWhatToDo) {
    Overlay o;
    const std::string dev = "/dev/ttyUSB0";
    struct Case {
        PortProblem problem;
        std::string text;
    } cases[] = {
        {{SerialErrorKind::NoDevice, ENOENT, dev, "", {}}, FormatText(o.Line(0), {dev})},
        {{SerialErrorKind::PermissionDenied, EACCES, dev, "uucp", {}}, FormatText(o.Line(1), {dev, "uucp", "uucp"})},
        {{SerialErrorKind::PermissionDenied, EACCES, dev, "", {}}, FormatText(o.Line(2), {dev})},
        {{SerialErrorKind::Busy, EBUSY, dev, "", {}}, FormatText(o.Line(3), {dev})},
        {{SerialErrorKind::Busy, EWOULDBLOCK, dev, "", {{812, "minicom"}, {9, "x"}}},
         FormatText(o.Line(4), {dev, "minicom", int64_t{812}})},
        {{SerialErrorKind::NotASerialPort, ENOTTY, dev, "", {}}, FormatText(o.Line(5), {dev})},
        {{SerialErrorKind::UnsupportedSetting, EINVAL, dev, "", {}}, FormatText(o.Line(6), {dev})},
        {{SerialErrorKind::Io, EIO, dev, "", {}}, dev + " could not be opened: Input/output error."},
        {{SerialErrorKind::None, 0, dev, "", {}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PortProblemText(o.overlay, c.problem), c.text);
    // The permission remedy names the group twice: whose the device is, and what to join.
    const std::string permission = PortProblemText(o.overlay, cases[1].problem);
    EXPECT_NE(permission.find("\"uucp\""), std::string::npos);
    EXPECT_NE(permission.find("usermod -a -G uucp"), std::string::npos);
}

// The Port menu's and the port dialog's words for a device, over a device folder and a sysfs
// tree of the test's own.
TEST(PortText, PortsNameTheirDeviceAndTheAdapter) {
    Overlay o;
    testing_support::TempDir root;
    const std::string dev = root.Path() + "/dev", sys = root.Path() + "/sys";
    std::filesystem::create_directories(dev);
    std::ofstream(dev + "/ttyUSB8") << "";
    std::ofstream(dev + "/ttyACM9") << "";
    const std::string usb = sys + "/devices/usb1/1-1";
    std::filesystem::create_directories(usb + "/1-1:1.0/ttyUSB8");
    std::ofstream(usb + "/product") << "FT232R USB UART\n";
    std::filesystem::create_directories(sys + "/class/tty/ttyUSB8");
    // The class entry links to the interface folder below the USB device, and that device's
    // product file gives the adapter name.
    std::filesystem::create_directory_symlink(usb + "/1-1:1.0/ttyUSB8", sys + "/class/tty/ttyUSB8/device");
    // Cleared so that the ports map by number alone until the variable is set below.
    for (int n : {9, 10, 11}) unsetenv(("RADCLONE_COM" + std::to_string(n)).c_str());

    // Port n looks for ttyUSB(n-1), then ttyACM(n-1). Port 10 finds only ttyACM9, and port 11
    // finds neither, so it keeps ttyUSB10 and marks it not present.
    const PortDevice usb9 = DescribePort(9, dev, sys);
    EXPECT_EQ(usb9.path, dev + "/ttyUSB8");
    EXPECT_TRUE(usb9.present);
    EXPECT_EQ(PortMenuCaption(o.overlay, usb9), "Port &9: " + dev + "/ttyUSB8, FT232R USB UART");
    EXPECT_EQ(PortDeviceSentence(o.overlay, usb9), "Port 9 is " + dev + "/ttyUSB8, FT232R USB UART.");
    const PortDevice acm10 = DescribePort(10, dev, sys);  // no sysfs entry: the path alone
    EXPECT_EQ(PortMenuCaption(o.overlay, acm10), "Port &10: " + dev + "/ttyACM9");
    const PortDevice missing = DescribePort(11, dev, sys);
    EXPECT_FALSE(missing.present);
    EXPECT_EQ(PortMenuCaption(o.overlay, missing), "Port &11: " + dev + "/ttyUSB10 (not connected)");
    EXPECT_EQ(PortDeviceSentence(o.overlay, missing),
              "Port 11 would be " + dev + "/ttyUSB10, which is not connected now.");
    // The environment names the device when it is set.
    setenv("RADCLONE_COM11", (dev + "/ttyUSB8").c_str(), 1);
    EXPECT_EQ(PortMenuCaption(o.overlay, DescribePort(11, dev, sys)), "Port &11: " + dev + "/ttyUSB8, FT232R USB UART");
    // Unset again so that later tests see no override.
    unsetenv("RADCLONE_COM11");
}
