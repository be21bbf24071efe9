/*
 * Tests cmcComm, a serial port wrapper, against a pseudo-terminal whose slave path is published
 * through a RADCLONE_COM<n> environment variable, with a manual timer service driving its periodic
 * writer. Settings texts are checked through ParseSettings alone; the other tests open the port,
 * send through the timer-driven output queue, read, and close. Along the way they check
 * PendingOut, WriteError and LastError. Queued output only reaches the pty when a test advances
 * the manual clock, so the expected counts are read between Advance calls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ManualTimerService.h"
#include "radclone/pump/cmcComm.h"
#include "tests/support/PtyPair.h"

using platform::SerialErrorKind;
using platform::StopBits;
using testing_support::Pattern;
using testing_support::PtyPair;

namespace {

// Port 7 resolves through the RADCLONE_COM7 variable that the fixture sets.
constexpr int kPort = 7;

// Members are built in declaration order, so the timer service exists before comm takes it, and
// comm is destroyed before the timers it registered with.
class CommOnPty : public testing::Test {
protected:
    // The variable is set before any test body calls Open, so port 7 resolves to this test's own
    // pty; the overwrite flag replaces a value left by an earlier fixture.
    CommOnPty() { setenv("RADCLONE_COM7", pty.SlavePath().c_str(), 1); }
    ~CommOnPty() override { unsetenv("RADCLONE_COM7"); }

    // Advances in writer periods, draining the master, until the port has nothing left to send.
    std::vector<uint8_t> Drain(size_t expected) {
        std::vector<uint8_t> got;
        auto take = [&](size_t atLeast) {
            auto more = pty.ReadAll(atLeast);
            got.insert(got.end(), more.begin(), more.end());
        };
        // A minimum of zero takes only what is already waiting, so the first pass collects the
        // chunk Send wrote at once.
        take(0);
        // The step cap ends the loop even if PendingOut never falls to zero.
        for (int step = 0; step < 10000 && comm.PendingOut() > 0; ++step) {
            timers.Advance(cmcComm::kWriterPeriodMs);
            take(0);
        }
        // When the writer is done, some bytes may still sit in the kernel; asking for the
        // shortfall collects them before the comparison.
        if (got.size() < expected) take(expected - got.size());
        return got;
    }

    PtyPair pty;
    platform::ManualTimerService timers;
    cmcComm comm{timers};
};

}  // namespace

// The empty text is the only failure, yet it still leaves 9600 baud, 8 bits, no parity and one
// stop bit in the line. "abc" parses with baud 0 and "9600,n,2,3" with 4 data bits; Open later
// rejects both.
TEST(cmcComm, ParsesSettingsTexts) {
    struct Case {
        const char* text;
        bool ok;
        int baud, dataBits;
        bool parity;
        StopBits stop;
    } cases[] = {
        {"9600,N,8,1", true, 9600, 8, false, StopBits::One},
        {"38400,m,8,2", true, 38400, 8, true, StopBits::Two},
        {"9600,O,8,1", true, 9600, 8, true, StopBits::One},
        {"9600,E,12,1.5", true, 9600, 8, false, StopBits::OneAndHalf},
        {"9600,n,2,3", true, 9600, 4, false, StopBits::One},
        {"9600", true, 9600, 8, false, StopBits::One},
        {"9600,,,", true, 9600, 4, false, StopBits::One},
        {"abc,N,8,1", true, 0, 8, false, StopBits::One},
        {"", false, 9600, 8, false, StopBits::One},
    };
    // Each case starts from a fresh SerialLine so no field carries over from the one before, and
    // every check names its text.
    for (const auto& c : cases) {
        platform::SerialLine line;
        EXPECT_EQ(cmcComm::ParseSettings(c.text, line), c.ok) << c.text;
        EXPECT_EQ(line.baud, c.baud) << c.text;
        EXPECT_EQ(line.dataBits, c.dataBits) << c.text;
        EXPECT_EQ(line.parityCheck, c.parity) << c.text;
        EXPECT_EQ(line.stopBits, c.stop) << c.text;
    }
}

// Open rejects parsed values the line cannot use and reports UnsupportedSetting: baud 0 from
// "abc", 4 data bits from "9600,N,2,1", and 1.5 stop bits. "9600,N,12,3" opens because parsing
// already turned it into 8 bits and one stop bit.
TEST_F(CommOnPty, OpensWithTheTextsTheLineCanTakeAndFailsCleanlyOtherwise) {
    struct Case {
        const char* text;
        bool opens;
        speed_t speed;
        bool twoStop;
    } cases[] = {
        {"9600,N,8,1", true, B9600, false},
        {"38400,N,8,2", true, B38400, true},
        {"9600,N,12,3", true, B9600, false},
        {"9600", true, B9600, false},
        {"", false, 0, false},
        {"abc,N,8,1", false, 0, false},
        {"9600,N,2,1", false, 0, false},
        {"9600,N,8,1.5", false, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comm.Open(kPort, c.text), c.opens) << c.text;
        EXPECT_EQ(comm.IsOpen(), c.opens) << c.text;
        if (c.opens) {
            // The pty's termios shows what Open programmed: output speed, CSTOPB for two stop
            // bits, and CS8 in the CSIZE mask.
            const termios t = pty.Termios();
            EXPECT_EQ(cfgetospeed(&t), c.speed) << c.text;
            EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop) << c.text;
            EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << c.text;
            EXPECT_FALSE(comm.Open(kPort, c.text)) << "already open";
            EXPECT_EQ(comm.LastError().kind, SerialErrorKind::AlreadyOpen);
        } else {
            EXPECT_EQ(comm.LastError().kind, SerialErrorKind::UnsupportedSetting) << c.text;
        }
        // Each case's Open starts from a closed port.
        comm.Close();
    }
    // The last case failed, yet DeviceName still holds the path resolved from RADCLONE_COM7, even
    // after Close.
    EXPECT_EQ(comm.DeviceName(), pty.SlavePath());
}

// The errno of the failed open is kept in LastError.errnum, and ENOENT is reported as NoDevice.
TEST_F(CommOnPty, OpenKeepsTheReasonForAMissingOrBusyPort) {
    setenv("RADCLONE_COM8", "/nonexistent/ttyUSB7", 1);
    EXPECT_FALSE(comm.Open(8, "9600,N,8,1"));
    EXPECT_EQ(comm.LastError().kind, SerialErrorKind::NoDevice);
    EXPECT_EQ(comm.LastError().errnum, ENOENT);
    unsetenv("RADCLONE_COM8");

    // A second cmcComm holding the same pty makes comm's Open fail with Busy; once it closes, comm
    // can open, so Close releases the claim.
    cmcComm other(timers);
    ASSERT_TRUE(other.Open(kPort, "9600,N,8,1"));
    EXPECT_FALSE(comm.Open(kPort, "9600,N,8,1"));
    EXPECT_EQ(comm.LastError().kind, SerialErrorKind::Busy);
    other.Close();
    EXPECT_TRUE(comm.Open(kPort, "9600,N,8,1"));
}

// Traced with 3000 bytes: Send writes one 1024-byte chunk at once (1976 left), nothing more by 9
// ms, then one chunk per 10 ms tick: 952 left, then 0, then 0.
TEST_F(CommOnPty, SendWritesChunksOfTheOutputQueueSizeEveryWriterPeriod) {
    const auto data = Pattern(3000);
    // A closed port drops the data instead of queuing it.
    comm.Send(data.data(), 3000);  // closed: nothing queued
    EXPECT_EQ(comm.PendingOut(), 0);
    ASSERT_TRUE(comm.Open(kPort, "38400,N,8,1"));

    // A pty reports an empty driver queue, so PendingOut is exactly what the writer still holds.
    comm.Send(data.data(), 3000);
    std::vector<int32_t> pending{comm.PendingOut()};
    timers.Advance(9);
    pending.push_back(comm.PendingOut());  // not before the writer period
    for (int step = 0; step < 3; ++step) {
        timers.Advance(10);
        pending.push_back(comm.PendingOut());
    }
    EXPECT_EQ(pending, (std::vector<int32_t>{3000 - 1024, 3000 - 1024, 3000 - 2048, 0, 0}));
    // All 3000 bytes arrive in their original order.
    EXPECT_EQ(pty.ReadAll(3000), data);
    EXPECT_EQ(timers.ActiveTimers(), 0) << "the writer stops when the queue is empty";
    EXPECT_FALSE(comm.WriteError());
}

// The pty is not read while a large block goes out: the kernel takes part, the rest waits in
// PendingOut, and nothing is an error. Reading then lets everything through, in order.
TEST_F(CommOnPty, AFullKernelQueueHoldsTheRestBackWithoutAnError) {
    // Nobody reads the master during two seconds of ticks, so the writer fills the pty buffer. The
    // rest stays queued, and a short write counts as no error.
    ASSERT_TRUE(comm.Open(kPort, "38400,N,8,1"));
    const auto data = Pattern(64 * 1024, 3);
    comm.Send(data.data(), static_cast<int32_t>(data.size()));
    timers.Advance(2000);
    EXPECT_GT(comm.PendingOut(), 0);
    EXPECT_LT(comm.PendingOut(), 64 * 1024);
    EXPECT_FALSE(comm.WriteError());

    // Drain reads between ticks so the writer can finish, and comparing the whole block checks
    // that the order held.
    EXPECT_EQ(Drain(data.size()), data);
    EXPECT_EQ(comm.PendingOut(), 0);
    EXPECT_FALSE(comm.WriteError());
}

// After 1024 bytes are read, the master closes and the next tick fails. The port records Io,
// removes its writer timer and returns 0 from Read, and keeps the unsent bytes counted until Close
// clears both them and the error flag.
TEST_F(CommOnPty, TheOtherEndGoingAwayMidTransferSetsTheWriteError) {
    ASSERT_TRUE(comm.Open(kPort, "9600,N,8,1"));
    const auto data = Pattern(8192);
    comm.Send(data.data(), 8192);
    EXPECT_EQ(pty.ReadAll(1024).size(), 1024u);
    pty.CloseMaster();
    timers.Advance(100);
    EXPECT_TRUE(comm.WriteError());
    EXPECT_EQ(comm.LastError().kind, SerialErrorKind::Io);
    EXPECT_EQ(timers.ActiveTimers(), 0);
    uint8_t buf[64];
    EXPECT_EQ(comm.Read(buf, sizeof buf), 0);
    // Only the first chunk is known to have left, so at least 8192 − 1024 bytes remain counted.
    EXPECT_GE(comm.PendingOut(), 8192 - 1024);

    comm.Close();
    EXPECT_FALSE(comm.WriteError());
    EXPECT_EQ(comm.PendingOut(), 0);
}

// Read returns what is available, up to the given maximum, without waiting for the full count.
// WaitFor polls because the pty delivers the bytes on its own time.
TEST_F(CommOnPty, ReadTakesWhatWaitsUpToTheMaximum) {
    uint8_t buf[8000];
    EXPECT_EQ(comm.Read(buf, sizeof buf), 0);  // closed
    ASSERT_TRUE(comm.Open(kPort, "9600,N,8,1"));
    const auto data = Pattern(6000, 9);
    ASSERT_EQ(pty.Write(data), 6000);
    int first = 0;
    testing_support::WaitFor([&] { return (first = comm.Read(buf, 100)) > 0; });
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 100);
    std::vector<uint8_t> got(buf, buf + first);
    testing_support::WaitFor([&] {
        const int n = comm.Read(buf, sizeof buf);
        got.insert(got.end(), buf, buf + n);
        return got.size() >= data.size();
    });
    EXPECT_EQ(got, data);
    // A maximum of zero reads nothing.
    EXPECT_EQ(comm.Read(buf, 0), 0);
}

// Close discards the queue, so only the 1024 bytes Send wrote at once reach the pty; after
// reopening, advancing the clock delivers nothing more.
TEST_F(CommOnPty, CloseDropsQueuedBytesAndADestroyedPortLeavesNoTimerBehind) {
    ASSERT_TRUE(comm.Open(kPort, "9600,N,8,1"));
    const auto data = Pattern(3000);
    comm.Send(data.data(), 3000);
    comm.Close();
    EXPECT_EQ(comm.PendingOut(), 0);
    EXPECT_EQ(pty.ReadAll(1024).size(), 1024u);
    ASSERT_TRUE(comm.Open(kPort, "9600,N,8,1"));
    timers.Advance(100);
    EXPECT_TRUE(pty.ReadAll().empty());

    {
        // busy opens port 9, which names the same slave, only after comm has closed, so it is not
        // refused as Busy; it is then destroyed with 3000 bytes still queued.
        cmcComm busy(timers);
        setenv("RADCLONE_COM9", pty.SlavePath().c_str(), 1);
        comm.Close();
        ASSERT_TRUE(busy.Open(9, "9600,N,8,1"));
        busy.Send(data.data(), 3000);
        unsetenv("RADCLONE_COM9");
    }
    // Advancing after busy is gone checks that its destruction also took away its writer timer.
    timers.Advance(100);
    EXPECT_EQ(timers.Timers(), 1);  // only comm's own writer
}
