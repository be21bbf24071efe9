/*
 * Drives the link sequence through AdjLinkRig, where rig.seq talks over a pseudo-terminal to a
 * simulated radio, rig.peer, and the rig collects the message boxes shown. A test starts an
 * operation on rig.seq, runs the manual clock with RunIdle or RunUntil, then checks the frames and
 * baud rates the peer logged, the boxes, and the port and latch state in rig.com. Faults are set
 * on the peer or its radio model before the operation starts.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "radcloneadj/link/Common.h"
#include "tests/radcloneadj/support/AdjLinkRig.h"

using clonewire::Bytes;
using testing_support::AdjLinkRig;
using testing_support::AdjustPeer;

namespace {

// Command byte of each frame, in arrival order.
std::vector<uint8_t> CommandsOf(const std::vector<AdjustPeer::Received>& frames) {
    std::vector<uint8_t> c;
    for (const auto& f : frames) c.push_back(f.command);
    return c;
}

}  // namespace

namespace testing_support {
// The command name the system gives a process (what the port holder is called).
inline std::string ProcessName(pid_t pid) {
    // Linux gives a process's command name as the one line of /proc/<pid>/comm; the name comes
    // back empty if the process is gone.
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}
}  // namespace testing_support

namespace {

std::string Headline(const std::string& box) {
    // Without a CRLF, find returns npos and the whole text comes back.
    return box.substr(0, box.find("\r\n"));
}

}  // namespace

TEST(AdjLink, CloneReadAsksAtNormalSpeedReadsAtHighSpeedAndReturnsToNormal) {
    AdjLinkRig rig;
    rig.seq.easyCloneRead();
    ASSERT_TRUE(rig.RunIdle());

    EXPECT_TRUE(rig.boxes.empty());
    const auto frames = rig.peer.Frames();
    ASSERT_EQ(CommandsOf(frames), (std::vector<uint8_t>{0xE0, 0xE8, 0xE2}));
    EXPECT_EQ(frames[0].baud, 9600);
    EXPECT_EQ(frames[0].frame, (Bytes{0xFE, 0xEE, 0xEF, 0xE0, 0x26, 0x37, 0x00, 0x00}));
    EXPECT_EQ(frames[1].baud, 9600);
    EXPECT_EQ(frames[1].frame, (Bytes{0xFE, 0xEE, 0xEF, 0xE8, 0x26, 0x37, 0x01, 0x00, 0x01, 0x30, 0x46}));
    // Only the third command goes out at 38400; the two before it go at 9600.
    EXPECT_EQ(frames[2].baud, 38400);
    EXPECT_EQ(frames[2].frame, (Bytes{0xFE, 0xEE, 0xEF, 0xE2, 0x26, 0x37, 0x01, 0x00}));
    EXPECT_EQ(rig.peer.PreambleBefore(0xE2), 39u + 2u);

    // 480 data frames: the end frame's count "E0" is the real count modulo 256.
    EXPECT_EQ(rig.radio.eepImage.ReadBlock(0, 7680), testing_support::Pattern(7680));
    // 7679 is the last byte of the 7680-byte image.
    EXPECT_EQ(rig.com.cln3D().lastEeAdr(), 7679);
    EXPECT_EQ(rig.radio.radionameS(), "0100");
    EXPECT_EQ(rig.seq.ansNameM(), "2637");
    // Back at 9600 with the port open and a preamble sent, ready for adjustment commands.
    EXPECT_EQ(rig.com.comBaud(), 9600);
    EXPECT_TRUE(rig.com.comOpen());
    // The trailing 0xFE bytes follow later, so the rig keeps running until the peer has seen 11 of
    // them.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.TrailingFE() == 11; }, 100));
}

TEST(AdjLink, E8WithoutAnswerCompletesAtOnceAndChangesTheRadio) {
    AdjLinkRig rig;
    // The text "05" + "3541" travels as the bytes 0x05 0x35 0x41.
    rig.seq.easySendE8NoAnswer(Common::Hex2(0x05) + Common::ByteToAsciiHex(0x5A));
    // Nothing is awaited, so the operation ends once its one frame is out.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.seq.OpRunning() && rig.peer.Frames().size() == 1; }));
    EXPECT_EQ(rig.peer.Frames()[0].frame, (Bytes{0xFE, 0xEE, 0xEF, 0xE8, 0x26, 0x37, 0x01, 0x00, 0x05, 0x35, 0x41}));
    EXPECT_EQ(rig.peer.Image()[79], 0x5A);
    EXPECT_TRUE(rig.boxes.empty());
}

TEST(AdjLink, E8WithAnswerKeepsTheAnswerAndIgnoresTheEchoOfItsOwnFrame) {
    for (bool echo : {false, true}) {
        AdjLinkRig rig;
        // Echo makes the peer also send the utility's own frame back; the stored answer must still
        // be the radio's.
        if (echo) rig.peer.SetFault(AdjustPeer::Fault::Echo);
        rig.peer.Radio().model.supplyVolts = 13.8;  // VIN 176 = B0h
        rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(0));
        ASSERT_TRUE(rig.RunIdle());
        EXPECT_TRUE(rig.boxes.empty()) << echo;
        // The stored answer is the payload of the radio's frame, ending in 'B' '0' for the reading
        // 0xB0.
        EXPECT_EQ(rig.com.cln3D().varLastE8Answer(), (Bytes{0x26, 0x37, 0x01, 0x00, 0x03, 'B', '0'})) << echo;
    }
}

TEST(AdjLink, E8WithAnswerIsSentThreeTimes1200msApartBeforeNoAnswer) {
    AdjLinkRig rig;
    rig.peer.Radio().fault = radiosim::AdjustFault::NoAnswer;
    std::vector<uint64_t> sentAt;
    rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(3));
    ASSERT_TRUE(rig.RunUntil([&] {
        // Notes the clock whenever a new frame appears, giving one timestamp per send.
        if (rig.peer.Frames().size() > sentAt.size()) sentAt.push_back(rig.timers.Now());
        return !rig.seq.OpRunning();
    }));
    ASSERT_EQ(rig.peer.Frames().size(), 3u);
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(Headline(rig.boxes[0]), "No answer from transceiver.");
    // Each resend follows a full answer time-out, on the heartbeat.
    ASSERT_EQ(sentAt.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        // The 50 ms above 1200 allows for waiting on the heartbeat after the time-out.
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 1200u);
        EXPECT_LE(sentAt[i] - sentAt[i - 1], 1250u);
    }
    EXPECT_FALSE(rig.com.comOpen());
}

TEST(AdjLink, EveryLinkFailureShowsItsBoxClosesThePortAndStopsTheOperation) {
    const std::string checks =
        "\r\n\r\nCheck the following:\r\n- The COM port settings.\r\n"
        "- Cloning cable connections.\r\n- Transceiver power is ON.";
    struct Case {
        AdjustPeer::Fault fault;
        std::string box;
    } cases[] = {
        {AdjustPeer::Fault::Silent, "No answer from transceiver." + checks},
        {AdjustPeer::Fault::WrongModel, "Cannot Clone." + checks},
        {AdjustPeer::Fault::Incompatible,
         "Connected transceiver is not compatible model.\r\n\r\nCheck the "
         "following:\r\n- Appropriate cloning software for the transceiver is "
         "being used.\r\n- The revision number of the transceiver."},
        {AdjustPeer::Fault::NewerSub, "Version number does not match\r\nfor this transceiver."},
        {AdjustPeer::Fault::ShortInfo, "Illegal data." + checks},
        {AdjustPeer::Fault::BadChecksum, "Illegal data." + checks},
        {AdjustPeer::Fault::WrongCount, "Data counter error." + checks},
        {AdjustPeer::Fault::ShortEnd, "Data counter error." + checks},
        {AdjustPeer::Fault::OutsideImage, "Data overflow." + checks},
        {AdjustPeer::Fault::Stall, "No answer from transceiver." + checks},
    };
    for (const Case& c : cases) {
        AdjLinkRig rig;
        rig.peer.SetFault(c.fault, 10);
        // A known sub code to compare with after the run.
        rig.radio.radionameS("0000");
        rig.seq.easyCloneRead();
        ASSERT_TRUE(rig.RunIdle()) << static_cast<int>(c.fault);
        ASSERT_EQ(rig.boxes.size(), 1u) << static_cast<int>(c.fault);
        EXPECT_EQ(rig.boxes[0], c.box) << static_cast<int>(c.fault);
        EXPECT_FALSE(rig.com.comOpen());
        // At whatever stage it fails, the link ends set back to 9600.
        EXPECT_EQ(rig.com.comBaud(), 9600);
        // A refused radio keeps the sub code the utility had.
        if (c.fault == AdjustPeer::Fault::NewerSub) {
            EXPECT_EQ(rig.radio.radionameS(), "0000");
        }
    }
}

TEST(AdjLink, APortThatCannotBeOpenedSaysWhichAndWhy) {
    for (bool busy : {false, true}) {
        AdjLinkRig rig;
        pid_t holder = -1;
        std::string holderName;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        if (busy) {
            // Another program holds the port.
            holder = fork();
            ASSERT_GE(holder, 0);
            if (holder == 0) {
                platform::SerialDevice d;
                char c = d.Open(rig.peer.Path()) ? 0 : 1;
                (void)!write(ready[1], &c, 1);
                pause();
                _exit(0);
            }
            char opened = 0;
            // Blocks until the child has reported, so the port is held before the read starts.
            ASSERT_EQ(read(ready[0], &opened, 1), 1);
            ASSERT_EQ(opened, 1);
            holderName = testing_support::ProcessName(holder);
        } else {
            // COM1 now names a device that does not exist.
            setenv("RADCLONE_COM1", "/dev/no-such-port", 1);
        }
        close(ready[0]);
        close(ready[1]);
        rig.seq.easyCloneRead();
        ASSERT_TRUE(rig.RunIdle());
        if (holder > 0) {
            // Killed only after the run, so the port stayed busy throughout the attempt.
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(Headline(rig.boxes[0]), "Cannot access COM1.");
        // The reason is the text after the box's last CRLF.
        const std::string reason = rig.boxes[0].substr(rig.boxes[0].rfind("\r\n") + 2);
        if (busy) {
            EXPECT_EQ(reason, rig.peer.Path() + " is in use by the program \"" + holderName + "\" (process " +
                                  std::to_string(holder) + "). Close that program, then try again.");
        } else {
            EXPECT_EQ(reason,
                      "/dev/no-such-port does not exist. Plug the cloning cable in, or choose the port it is on.");
        }
        // The box reset the latches: the next attempt starts clean.
        EXPECT_FALSE(rig.com.errCannotOpen());
    }
}

TEST(AdjLink, APulledCableIsNoAnswerNeverASuccess) {
    AdjLinkRig rig;
    rig.seq.easySendE8NoAnswer(Common::Hex2(0x05) + Common::ByteToAsciiHex(1));
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.seq.OpRunning() && rig.peer.Frames().size() == 1; }));
    rig.peer.PullCable();
    rig.seq.easySendE8NoAnswer(Common::Hex2(0x05) + Common::ByteToAsciiHex(2));
    // A send that needs no answer would otherwise end quietly; with the cable gone it must show a
    // box.
    ASSERT_TRUE(rig.RunIdle());
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(Headline(rig.boxes[0]), "No answer from transceiver.");
}

TEST(AdjLink, WrongAnswerCommandIsIllegalData) {
    AdjLinkRig rig;
    rig.peer.Radio().fault = radiosim::AdjustFault::WrongCommand;
    rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(0));
    ASSERT_TRUE(rig.RunIdle());
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(Headline(rig.boxes[0]), "Illegal data.");
}

TEST(AdjLink, ThePortIsReleasedAfterTheHoldTimeOnlyWhenOneIsSet) {
    for (uint32_t hold : {0u, 3000u}) {
        AdjLinkRig rig;
        // A hold of 3000 should close the port 3000 ms after going idle; 0 keeps it open.
        rig.seq.comHoldReload(hold);
        rig.seq.easySendE8NoAnswer(Common::Hex2(0x05) + Common::ByteToAsciiHex(1));
        ASSERT_TRUE(rig.RunIdle());
        const uint64_t idleAt = rig.timers.Now();
        ASSERT_TRUE(rig.com.comOpen());
        // Brings the clock to 2900 ms past idleAt; the 200 ms that follow reach 3100, past a 3000
        // ms hold.
        rig.timers.Advance(static_cast<uint32_t>(2900 - (rig.timers.Now() - idleAt)));
        EXPECT_TRUE(rig.com.comOpen()) << hold;
        rig.timers.Advance(200);
        EXPECT_EQ(rig.com.comOpen(), hold == 0) << hold;
    }
}

TEST(AdjLink, AnAnswerIsTakenWhenItArrivesNotAtTheNextTick) {
    AdjLinkRig rig;
    rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(0));
    // Steps the peer in real time until it has the request, while the manual clock stays put.
    ASSERT_TRUE(testing_support::WaitFor([&] {
        rig.peer.Step();
        return rig.peer.Frames().size() == 1;
    }));
    rig.peer.Step();                                             // the answer goes on the line
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // and through the kernel
    // One manual millisecond is far below the 50 ms heartbeat, so only a reaction to the port's
    // data can have ended the operation.
    rig.timers.Advance(1);
    EXPECT_FALSE(rig.seq.OpRunning()) << "the answer waited for the 50 ms heartbeat";
    EXPECT_EQ(rig.com.cln3D().varLastE8Answer().size(), 7u);
    EXPECT_TRUE(rig.boxes.empty());
}

TEST(AdjLink, ARadioFloodingTheLineOverflowsTheInputBufferAndSaysSo) {
    // The production buffer (32 760 bytes) is larger than a pseudo-terminal holds; a small one
    // lets the pty overflow it as a stalled UART would.
    AdjLinkRig rig(testing_support::Pattern(7680), 1024);
    // The radio keeps sending until the 1024-byte input buffer overflows.
    rig.peer.Radio().fault = radiosim::AdjustFault::Overflow;
    rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(0));
    ASSERT_TRUE(rig.RunIdle());
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0],
              "COM buffer overflow.\r\n\r\nCheck the following:\r\n- The COM port settings.\r\n"
              "- Cloning cable connections.\r\n- Transceiver power is ON.");
    EXPECT_FALSE(rig.com.comOpen());
    EXPECT_FALSE(rig.com.errOverflow()) << "the box's reset clears the latch";
}

TEST(AdjLink, ALineErrorDropsTheFrameBeingCollected) {
    for (bool lineError : {false, true}) {
        AdjLinkRig rig;
        // Silent stops the peer from answering on its own, so only injected bytes reach the
        // utility.
        rig.peer.SetFault(AdjustPeer::Fault::Silent);
        // Puts bytes on the line, lets 50 ms of real time pass, then advances the manual clock by
        // 1 ms so the utility reads them.
        auto deliver = [&](const Bytes& bytes) {
            rig.peer.Inject(bytes);
            rig.peer.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // through the kernel
            rig.timers.Advance(1);
        };
        rig.seq.easySendE8ReqAnswer(Common::Hex2(0x03) + Common::ByteToAsciiHex(0));
        const Bytes answer = clonewire::RadioFrame(clonewire::kSet, {0x26, 0x37, 0x01, 0x00, 0x03, 'B', '0'});
        // All of a complete answer frame except its last 3 bytes.
        deliver(Bytes(answer.begin(), answer.end() - 3));
        // A line error here must discard the bytes collected so far, so the tail arriving alone is
        // ignored.
        if (lineError) rig.com.MsCom_OnComm(frmCom::comEventFrame);
        deliver(Bytes(answer.end() - 3, answer.end()));
        // Without the error the two parts join into the answer and the operation ends.
        EXPECT_EQ(rig.seq.OpRunning(), lineError) << "a frame broken by a line error is not an answer";
    }
}
