/*
 * Drives the radio simulator from the client side of its device. Each test opens the simulator,
 * writes clone-protocol frames to it, then advances a virtual clock tick by tick, stepping the
 * simulator and decoding what it wrote back. The cases cover the identity answer and echoes, the
 * verdict on a written image, and a command sent behind an abandoned read. A last case checks the
 * exit status and messages of the simulator binary on bad command lines.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "protocol/CloneProtocol.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

using namespace clonewire;

namespace {

// A bare client on the simulator's device: writes frames, then runs the radio on a virtual
// clock and collects what comes back.
class SimClient {
public:
    explicit SimClient(radiosim::Options o) : sim(std::move(o)) {
        EXPECT_TRUE(sim.Open());
        // Opened non-blocking, so the read loop in Frames drains whatever is waiting and moves on
        // to the next tick instead of blocking.
        fd_ = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~SimClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    void Send(const Bytes& b) { EXPECT_EQ(::write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // Frames received until `count` have come or a virtual minute passed.
    std::vector<Bytes> Frames(size_t count) {
        std::vector<Bytes> frames;
        // now_ carries over between calls, so a later call continues the same clock; because each
        // tick is drained fully, one call can return more than count frames.
        for (const uint64_t limit = now_ + 60'000; frames.size() < count && now_ < limit; ++now_) {
            sim.Step(now_);
            uint8_t buffer[512];
            ssize_t n;
            // Bytes go through the collector one at a time because a frame can end anywhere in a
            // read; the collector keeps a partial frame for the next read or tick.
            while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
                for (ssize_t i = 0; i < n; ++i)
                    if (collector_.Feed(buffer[i]) == FrameCollector::Event::Frame)
                        frames.push_back(collector_.Frame());
            }
        }
        return frames;
    }
    radiosim::RadioSim sim;

private:
    int fd_ = -1;
    uint64_t now_ = 0;
    FrameCollector collector_;
};

Bytes Block(int32_t address, int count, bool badChecksum = false) {
    std::vector<uint8_t> data(static_cast<size_t>(count), 0x42);
    Bytes frame = DataFrame(address, data.data(), count, 0);
    // Flips one bit of the byte before the last, so the frame keeps its length but its contents no
    // longer add up.
    if (badChecksum) frame[frame.size() - 2] ^= 1;
    return frame;
}

}  // namespace

TEST(RadioSim, AnswersWithItsIdentityFollowsTheSpeedAndEchoes) {
    radiosim::Options o;
    o.subCode = 0x0120;
    o.echo = true;
    SimClient c(o);
    c.Send(HexTextToBytes("FEFE EEEF E8 26370000 01 3046 FD"));
    c.Send(CommandFrame(kInfoRequest, 0x2637, 0, 3));
    c.Send(CommandFrame(kInfoRequest, 0x1111, 0, 0));  // another model: no answer
    std::vector<Bytes> frames = c.Frames(4);
    ASSERT_EQ(frames.size(), 4u);  // three echoes, one answer, in the order the reads came
    EXPECT_EQ(frames[0], (Bytes{0xFE, 0xEE, 0xEF, 0xE8, 0x26, 0x37, 0x00, 0x00, 0x01, 0x30, 0x46}));
    int echoes = 0, answers = 0;
    for (const Bytes& f : frames) {
        InfoAnswer answer;
        if (IsFrame(f, kInfoRequest, kRadioAddress) || IsFrame(f, kSet, kRadioAddress)) ++echoes;
        if (!ParseInfoAnswer(f, answer)) continue;
        ++answers;
        EXPECT_EQ(answer.sub, 0x0120);
        EXPECT_EQ(answer.block, radiosim::DefaultIdentity());
    }
    EXPECT_EQ(echoes, 3);
    EXPECT_EQ(answers, 1);
    // The frame written in hex is expected to have moved the simulator to 38400 baud.
    EXPECT_EQ(c.sim.Snapshot().baud, 38400);
}

TEST(RadioSim, WriteIsCheckedFrameByFrame) {
    // Each case gives the frames sent between write start and end, the count the end frame claims,
    // and the expected verdict (0 accepted, 1 refused); the block at 0x1FF8 runs to 0x2007, and
    // the last case claims two frames after sending one.
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        int endCount;
        uint8_t verdict;
    } cases[] = {
        {"good, odd count last", {Block(0x0100, 16), Block(0x0070, 5)}, 2, 0x00},
        {"bad checksum", {Block(0x0100, 16, true)}, 1, 0x01},
        {"outside the memory", {Block(0x1FF8, 16)}, 1, 0x01},
        {"wrong count", {Block(0x0100, 16)}, 2, 0x01},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SimClient c({});
        c.Send(CommandFrame(kWriteStart, 0x2637, 0, 12));
        for (const Bytes& f : k.frames) c.Send(f);
        c.Send(EndFrame(k.endCount, true));
        std::vector<Bytes> frames = c.Frames(1);
        ASSERT_EQ(frames.size(), 1u);
        // Only the verdict comes back, and the snapshot's writeValid must agree with it: true
        // exactly when the verdict is 0.
        EXPECT_EQ(frames[0], (Bytes{0xFE, 0xEF, 0xEE, kWriteVerdict, k.verdict}));
        EXPECT_EQ(c.sim.Snapshot().writeValid, k.verdict == 0);
    }
}

TEST(RadioSim, ANewCommandIsNotAnsweredBehindAnAbandonedRead) {
    radiosim::Options o;
    o.pace = true;  // at 9600 baud nearly all of the image is still queued after the first frame
    SimClient c(o);
    // Only the first data frame of the streamed image is taken; the rest stays queued, as a
    // program that went away would leave it.
    c.Send(CommandFrame(kReadStart, 0x2637, 0, 0));
    std::vector<Bytes> frames = c.Frames(1);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(IsFrame(frames[0], kData));
    // The program that asked went away; the next one connects.
    c.Send(CommandFrame(kInfoRequest, 0x2637, 0, 12));
    std::vector<Bytes> after;
    // Takes at most three frames and stops at the information answer, so the check below holds
    // only when the simulator drops the queued read and answers within three frames.
    while (after.size() < 3 && (after.empty() || !IsFrame(after.back(), kInfoAnswer))) {
        std::vector<Bytes> more = c.Frames(1);
        if (more.empty()) break;
        after.insert(after.end(), more.begin(), more.end());
    }
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(IsFrame(after.back(), kInfoAnswer)) << after.size() << " frames, the last not E1";
}

TEST(RadioSim, CommandLineErrorsExitWithTheUsageStatus) {
    const std::string sim = std::string(RADCLONE_BIN) + "/radiosim";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--block", "16x"}, 64, "--block expects an even number from 2 to 250"},
        {{"--block", "15"}, 64, "--block expects an even number from 2 to 250"},
        {{"--fault-at", "abc"}, 64, "--fault-at expects a frame number from 0"},
        {{"--fault-at", "-3"}, 64, "--fault-at expects a frame number from 0"},
        {{"--model", "12345"}, 64, "--model expects four hex digits"},
        {{"--fault", "melt"}, 64, "unknown fault"},
        {{"--image"}, 64, "unknown or incomplete option '--image'"},
        {{"--image", "/nonexistent/radio.cln"}, 1, "radiosim: cannot use the image /nonexistent/radio.cln"},
    };
    // Bad values and unknown options give 64 with the usage text, an unusable image gives 1, and
    // stdout stays empty in every case.
    for (const Case& c : cases) {
        std::vector<std::string> argv = c.args;
        argv.insert(argv.begin(), sim);
        testing_support::ProcessResult r = testing_support::RunProcess(argv);
        EXPECT_EQ(r.exitCode, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");  // no device was made
    }
}
