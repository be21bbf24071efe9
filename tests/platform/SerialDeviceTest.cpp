/*
 * Tests SerialDevice against a pseudo-terminal from PtyPair. Open and Configure return a
 * SerialError that tests false on success. Read and Write never block: each returns 0 when there
 * is nothing to move and -1 with LastError set on a real failure. The open tests cover missing
 * paths, plain files and ports already held. The last test shows how SerialPortName turns a port
 * number into a device path, with an environment variable taking precedence.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/SerialDevice.h"
#include "platform/SerialPortName.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testing_support::Pattern;
using testing_support::PtyPair;

// Each case gives the line to request, whether Configure should accept it, and the termios speed,
// size, stop-bit and input-parity-check flags expected afterwards.
TEST(SerialDevice, ConfiguresTheLineOrRefusesWhatTermiosCannotDo) {
    struct Case {
        SerialLine line;
        bool ok;
        speed_t speed;
        tcflag_t size;
        bool twoStop, inpck;
    } cases[] = {
        {{9600, 8, false, StopBits::One}, true, B9600, CS8, false, false},
        {{38400, 7, true, StopBits::Two}, true, B38400, CS7, true, true},
        {{115200, 5, false, StopBits::One}, true, B115200, CS5, false, false},
        {{0, 8, false, StopBits::One}, false, 0, 0, false, false},
        {{12345, 8, false, StopBits::One}, false, 0, 0, false, false},
        {{9600, 4, false, StopBits::One}, false, 0, 0, false, false},
        {{9600, 8, false, StopBits::OneAndHalf}, false, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        // A fresh pty and device for each case keep settings from one case out of the next.
        PtyPair pty;
        SerialDevice dev;
        ASSERT_FALSE(dev.Open(pty.SlavePath()));
        const termios before = pty.Termios();
        const SerialError e = dev.Configure(c.line);
        const termios t = pty.Termios();
        SCOPED_TRACE(c.line.baud);
        // A refused setting must leave c_cflag as it was before Configure.
        if (!c.ok) {
            EXPECT_EQ(e.kind, SerialErrorKind::UnsupportedSetting);
            EXPECT_EQ(t.c_cflag, before.c_cflag);
            continue;
        }
        EXPECT_FALSE(e);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        // The size check runs only for the 8-bit cases.
        if (c.line.dataBits == 8) {
            EXPECT_EQ(t.c_cflag & CSIZE, c.size);  // a pty forces CS8 whatever is asked
        }
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.inpck);
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    }
}

TEST(SerialDevice, PassesEveryByteValueBothWaysWithoutWaiting) {
    PtyPair pty;
    SerialDevice dev;
    ASSERT_FALSE(dev.Open(pty.SlavePath()));
    uint8_t buf[600];
    EXPECT_EQ(dev.BytesWaiting(), 0);
    // BytesWaiting is 0 just before this, so Read has nothing to return.
    EXPECT_EQ(dev.Read(buf, sizeof buf), 0);  // nothing there: returns at once

    const auto bytes = Pattern(512);
    // All 256 byte values, with no translation of control or high bytes, must come back unchanged.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(pty.Write(all), 256);
    EXPECT_TRUE(testing_support::WaitFor([&] { return dev.BytesWaiting() == 256; }));
    ASSERT_EQ(dev.Read(buf, sizeof buf), 256);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 256), all);

    EXPECT_EQ(dev.Write(bytes.data(), 512), 512);
    // Write only returns after the whole 512 bytes have left the output queue.
    EXPECT_EQ(dev.OutputQueue(), 0);
    EXPECT_EQ(pty.ReadAll(512), bytes);

    ASSERT_EQ(pty.Write(bytes), 512);
    testing_support::WaitFor([&] { return dev.BytesWaiting() == 512; });
    // Purge discards the 512 received bytes that were never read, and returns no error.
    EXPECT_FALSE(dev.Purge());
    EXPECT_EQ(dev.BytesWaiting(), 0);
}

TEST(SerialDevice, AFullQueueTakesPartOfAWriteAndAVanishedMasterIsAnError) {
    PtyPair pty;
    SerialDevice dev;
    ASSERT_FALSE(dev.Open(pty.SlavePath()));
    const auto big = Pattern(256 * 1024);
    int taken = 0, n;
    while ((n = dev.Write(big.data() + taken, 1024)) > 0) taken += n;
    // Write returns 0 when the queue is full and leaves LastError clear.
    EXPECT_EQ(n, 0) << "a full queue is not an error";
    EXPECT_GT(taken, 4096);
    // Some bytes must be taken, more than 4096, but not the whole 256 KiB.
    EXPECT_LT(taken, 256 * 1024);
    EXPECT_FALSE(dev.LastError());

    // With the master gone, Write fails with -1 and an Io error carrying EIO. Read returns 0
    // rather than an error.
    pty.CloseMaster();
    EXPECT_EQ(dev.Write(big.data(), 16), -1);
    EXPECT_EQ(dev.LastError().kind, SerialErrorKind::Io);
    EXPECT_EQ(dev.LastError().errnum, EIO);
    uint8_t buf[16];
    EXPECT_EQ(dev.Read(buf, sizeof buf), 0);
}

TEST(SerialDevice, OpenFailsWithAReasonThePersonCanActOn) {
    testing_support::TempDir dir;
    const std::string plain = dir.Write("plain", "x");
    struct Case {
        std::string path;
        SerialErrorKind kind;
        int errnum;
    } cases[] = {
        {dir.File("missing"), SerialErrorKind::NoDevice, ENOENT},
        {"", SerialErrorKind::NoDevice, ENOENT},
        {plain, SerialErrorKind::NotASerialPort, ENOTTY},
        {dir.Path(), SerialErrorKind::Io, EISDIR},
    };
    for (const auto& c : cases) {
        SerialDevice dev;
        const SerialError e = dev.Open(c.path);
        EXPECT_EQ(e.kind, c.kind) << c.path;
        EXPECT_EQ(e.errnum, c.errnum) << c.path;
        EXPECT_FALSE(dev.IsOpen());
    }

    PtyPair pty;
    SerialDevice holder, second;
    ASSERT_FALSE(holder.Open(pty.SlavePath()));
    // Opening again on the same object is AlreadyOpen. Another object opening while the port is
    // held gets Busy.
    EXPECT_EQ(holder.Open(pty.SlavePath()).kind, SerialErrorKind::AlreadyOpen);
    EXPECT_EQ(second.Open(pty.SlavePath()).kind, SerialErrorKind::Busy);
    holder.Close();
    // Once the holder closes, the port is free for the second object.
    EXPECT_FALSE(second.Open(pty.SlavePath()));

    EXPECT_EQ(SerialErrorText({SerialErrorKind::PermissionDenied, EACCES}, "/dev/ttyUSB0"),
              "/dev/ttyUSB0: permission denied - add yourself to the dialout group and log in again");
    EXPECT_EQ(SerialErrorText({SerialErrorKind::NoDevice, ENOENT}, "/dev/ttyUSB0"),
              "/dev/ttyUSB0: no such device - is the cable plugged in?");
    // Io has no advice of its own and an empty path adds no prefix, so only the system's text for
    // EISDIR remains. A default SerialError produces no text at all.
    EXPECT_EQ(SerialErrorText({SerialErrorKind::Io, EISDIR}, ""), "Is a directory");
    EXPECT_EQ(SerialErrorText({}, "x"), "");
}

TEST(SerialDevice, AnOrdinaryUserReopensAPortButNotOneAnotherProgramHolds) {
    PtyPair pty;
    const std::string path = pty.SlavePath();
    // Opening the pty to everyone lets the unprivileged user open it, so only holding can make the
    // open fail.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    // The lambda's result is 0 when all opens succeed, otherwise the failing SerialErrorKind as an
    // int.
    auto openAsUser = [&](int times) {
        return testing_support::AsUnprivilegedUser([&] {
            SerialDevice dev;
            for (int i = 0; i < times; ++i) {
                if (SerialError e = dev.Open(path)) return static_cast<int>(e.kind);
                dev.Close();
            }
            return 0;
        });
    };
    EXPECT_EQ(openAsUser(3), 0) << "the user's own reopen, and the next program's open, find the port free";
    EXPECT_EQ(openAsUser(1), 0);
    SerialDevice holder;
    ASSERT_FALSE(holder.Open(path));
    // While this process holds the port, the other user's open is Busy.
    EXPECT_EQ(openAsUser(1), static_cast<int>(SerialErrorKind::Busy));
    holder.Close();
    EXPECT_EQ(openAsUser(1), 0);
}

TEST(SerialPortName, EnvironmentFirstThenUsbAcmAndSerialDevices) {
    testing_support::TempDir dev;
    dev.Write("ttyS2", "");
    dev.Write("ttyACM2", "");
    dev.Write("ttyS4", "");
    dev.Write("ttyUSB0", "");
    // Number n looks for ttyUSB(n-1), then ttyACM(n-1), then ttyS(n-1). For example, 3 finds no
    // ttyUSB2, so it takes ttyACM2 ahead of ttyS2, and 5 finds only ttyS4.
    EXPECT_EQ(SerialPortName(1, dev.Path()), dev.File("ttyUSB0"));
    EXPECT_EQ(SerialPortName(3, dev.Path()), dev.File("ttyACM2"));
    EXPECT_EQ(SerialPortName(5, dev.Path()), dev.File("ttyS4"));
    // When no candidate exists, the ttyUSB name is still returned, here ttyUSB1 for number 2.
    EXPECT_EQ(SerialPortName(2, dev.Path()), dev.File("ttyUSB1"));  // none exists
    // Port 0 has no device name.
    EXPECT_EQ(SerialPortName(0, dev.Path()), "");
    // RADCLONE_COM3 overrides the device search for port 3 with whatever path it holds.
    setenv("RADCLONE_COM3", "/tmp/some-pty", 1);
    EXPECT_EQ(SerialPortName(3, dev.Path()), "/tmp/some-pty");
    // An empty value is ignored and the search runs again.
    setenv("RADCLONE_COM3", "", 1);
    EXPECT_EQ(SerialPortName(3, dev.Path()), dev.File("ttyACM2"));
    unsetenv("RADCLONE_COM3");
}
