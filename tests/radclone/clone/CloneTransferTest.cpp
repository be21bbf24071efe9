/*
 * Drives whole clone transfers through CloneRig against the radio simulator: the identity, reads
 * at both line speeds, writes of the normal list and of the whole range, injected faults, an
 * unopenable port and cancel. It then checks the pure helpers for progress text, bar blocks and
 * failure messages. Each transfer test starts one session operation and lets Run step the
 * simulator and the manual clock until the completion has recorded an outcome. It then compares
 * the outcome code, the image, the simulator's Snapshot and the boxes ScriptedDialogs kept.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "platform/SerialDevice.h"
#include "radclone/core/TextFormat.h"
#include "tests/radclone/clone/CloneRig.h"

using radiosim::Fault;

namespace {

// The normal write list. The read table serves both for reads and as the whole range that a write
// may send.
const AddressRanges kNormalWrite = model::RangeTable(model::kRangeCloneWrite);
const AddressRanges kWholeRange = model::RangeTable(model::kRangeCloneRead);

// A simulator holding image, with fault and faultAt handed on to it; faultAt is 10 unless a case
// gives its own.
radiosim::Options SimWith(std::vector<uint8_t> image, Fault fault = Fault::None, int faultAt = 10) {
    radiosim::Options o;
    o.image = std::move(image);
    o.fault = fault;
    o.faultAt = faultAt;
    return o;
}

// Compares first to last inclusive, so both vectors must hold at least last + 1 bytes.
bool SameRange(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t first, int32_t last) {
    return std::equal(a.begin() + first, a.begin() + last + 1, b.begin() + first);
}

// A progress view that keeps the latest activity text, status text and cancel callback it was
// given. It counts how often the window was shown, painted and closed.
class RecordingView final : public CloneProgressView {
public:
    void SetActivity(const std::string& text) override { activity = text; }
    void SetStatus(const std::string& text) override { status = text; }
    void SetCancel(std::function<void()> c) override { cancel = std::move(c); }
    std::string activity, status;
    std::function<void()> cancel;

    void ShowProgress() override { ++shown; }
    void SetProgress(int64_t done, int64_t total) override {
        ++paints;
        lastDone = done;
        lastTotal = total;
    }
    void CloseProgress() override { ++closed; }
    int shown = 0, closed = 0, paints = 0;
    int64_t lastDone = -1, lastTotal = -1;
};

}  // namespace

TEST(CloneTransfer, InformationReadsTheIdentityAtNormalSpeed) {
    CloneRig rig(SimWith(CloneRig::SampleImage()), true);
    rig.Connect();
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.outcome.code, 0);
    // The rig starts at normal speed because its constructor calls SetHighSpeed(false), hence 9600
    // baud below and a single identity request.
    EXPECT_EQ(rig.outcome.identity.modelWord, 0x2637);
    EXPECT_EQ(rig.outcome.identity.subWord, 0x0100);
    EXPECT_EQ(rig.outcome.identity.block, radiosim::DefaultIdentity());
    radiosim::Stats s = rig.sim.Snapshot();
    EXPECT_EQ(s.infoRequests, 1);
    EXPECT_EQ(s.baud, 9600);
    EXPECT_TRUE(rig.dialogs.Boxes().empty());
}

TEST(CloneTransfer, AnOrdinaryUserClonesOverAPseudoTerminal) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "38400" : "9600");
        CloneRig rig(SimWith(CloneRig::SampleImage()));
        // The pseudo-terminal is opened to everyone so that the user AsUnprivilegedUser switches
        // to can use it. The lambda's value comes back as code, and 100 marks a run that hit the
        // time limit.
        ASSERT_EQ(chmod(rig.sim.DevicePath().c_str(), 0666), 0);
        const int code = testing_support::AsUnprivilegedUser([&] {
            rig.SetHighSpeed(high);  // the speed switch closes the port and opens it again
            rig.Connect();
            return rig.Run() ? rig.outcome.code : 100;
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(CloneTransfer, ReadBringsTheRadioImageAtBothSpeeds) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "38400" : "9600");
        std::vector<uint8_t> image = CloneRig::SampleImage();
        CloneRig rig(SimWith(image));
        RecordingView view;
        rig.man.SetProgressView(&view);
        rig.SetHighSpeed(high);
        rig.ReadAll();
        // A second request is refused while the read is still running.
        EXPECT_FALSE(rig.man.Info(nullptr));  // busy
        ASSERT_TRUE(rig.Run());
        ASSERT_EQ(rig.outcome.code, 0) << (rig.dialogs.Boxes().empty() ? "" : rig.dialogs.Boxes()[0].text);
        // Only 0 to kLastClonedAddress is cloned, so only that span has to match the radio's
        // image.
        EXPECT_TRUE(SameRange(rig.outcome.image, image, 0, model::kLastClonedAddress));
        EXPECT_EQ(rig.outcome.received, clonewire::RangeMap(kWholeRange, model::kImageSize));
        EXPECT_EQ(rig.sim.Snapshot().baud, high ? 38400 : 9600);
        EXPECT_EQ(view.shown, 1);
        EXPECT_EQ(view.closed, 1);
        EXPECT_GT(view.paints, 1);
        // 0x1E00 is 7680 bytes, addresses 0x0000 to 0x1DFF: the total the read reports.
        EXPECT_EQ(view.lastTotal, 0x1E00);
        EXPECT_TRUE(rig.dialogs.Boxes().empty());
    }
}

// A normal write goes out as 466 frames and the whole range as 480, which is 0x1E00 bytes in
// frames of 16. Each kind ends with its own end text. Every list also runs against a radio that
// takes the bytes at line speed.
TEST(CloneTransfer, WriteSendsTheNormalListOrInMakerModeTheWholeRange) {
    struct Case {
        const AddressRanges& ranges;
        bool high;
        int frames;
        const char* endText;
    } cases[] = {{kNormalWrite, false, 466, "Vexa Inc.D2"},
                 {kWholeRange, true, 480, "Vexa Inc.E0"},
                 {kNormalWrite, true, 466, "Vexa Inc.D2"},
                 {kWholeRange, false, 480, "Vexa Inc.E0"}};
    // A radio that takes the bytes at line speed still holds most of the write in the line when
    // the program has handed over the last of it.
    for (bool paced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.endText) + (c.high ? " 38400" : " 9600") + (paced ? " paced" : ""));
            // The radio starts filled with 0x5A, so bytes outside the written ranges can be told
            // from written ones.
            std::vector<uint8_t> radio(model::kImageSize, 0x5A);
            radiosim::Options o = SimWith(radio);
            o.pace = paced;
            CloneRig rig(o);
            rig.SetHighSpeed(c.high);
            rig.WriteImage(c.ranges);
            ASSERT_TRUE(rig.Run());
            EXPECT_EQ(rig.outcome.code, 0) << (rig.dialogs.Boxes().empty() ? "" : rig.dialogs.Boxes()[0].text);
            // Time the bytes need on the wire at ten bits per byte: bytes x 10 x 1000 ms / baud.
            // For example, 9600 bytes at 9600 baud take 10,000 ms. Only a paced radio must make
            // the transfer last at least that long.
            const uint64_t wireMs = static_cast<uint64_t>(rig.man.Driver().LineBytes()) * 10'000 /
                                    (c.high ? clonewire::kBaudHigh : clonewire::kBaudNormal);
            if (paced) {
                EXPECT_GE(rig.timers.Now(), wireMs);
            }
            radiosim::Stats s = rig.sim.Snapshot();
            EXPECT_TRUE(s.writeValid);
            EXPECT_EQ(s.writeFrames, c.frames);
            EXPECT_EQ(s.writeEndText, c.endText);
            EXPECT_EQ(s.writeMap, clonewire::RangeMap(c.ranges, model::kImageSize));
            std::vector<uint8_t> sent(rig.current.Buffer(), rig.current.Buffer() + model::kImageSize);
            std::vector<uint8_t> expected = radio;
            // The radio should hold the sent bytes over each range before the end marker, and its
            // own 0x5A everywhere else.
            for (const AddressRange& r : c.ranges) {
                if (r.IsEnd()) break;
                std::copy(sent.begin() + r.first, sent.begin() + r.last + 1, expected.begin() + r.first);
            }
            EXPECT_EQ(s.image, expected);
            EXPECT_EQ(rig.man.DoneBytes(), clonewire::RangeBytes(c.ranges));
        }
    // 7433 = 464 x 16 + 4 + 5: the full lines and the two short ones that this list also splits
    // into when a clone file is saved.
    EXPECT_EQ(clonewire::RangeBytes(kNormalWrite), 7433);
}

TEST(CloneTransfer, FailuresComeBackWithTheirCodeAndMessage) {
    enum Op { kInfo, kRead, kWrite, kWritePastEnd };
    std::vector<uint8_t> good = CloneRig::SampleImage();
    // Each of these images differs from the good one in a single byte. They travel without error,
    // but the image check the rig installs turns them away with codes 15 and 16.
    std::vector<uint8_t> foreign = good;
    foreign[2] = 0x02;
    std::vector<uint8_t> newer = good;
    newer[0x1735] = 2;
    struct Case {
        const char* name;
        Op op;
        Fault fault;
        int faultAt;
        const std::vector<uint8_t>& image;
        int code;
    } cases[] = {
        {"no answer", kInfo, Fault::NoAnswer, 0, good, 5},
        {"wrong model", kInfo, Fault::WrongModel, 0, good, 11},
        {"incompatible", kInfo, Fault::Incompatible, 0, good, 14},
        {"bad checksum", kRead, Fault::BadChecksum, 40, good, 6},
        {"wrong count", kRead, Fault::WrongCount, 0, good, 7},
        {"dropped frame", kRead, Fault::DropFrame, 100, good, 8},
        {"outside address", kRead, Fault::OutsideAddress, 0, good, 9},
        {"stalled read", kRead, Fault::Stall, 200, good, 5},
        {"foreign image", kRead, Fault::None, 0, foreign, 15},
        {"newer data", kRead, Fault::None, 0, newer, 16},
        {"refused write", kWrite, Fault::RefuseWrite, 0, good, 10},
        {"no verdict", kWrite, Fault::Stall, 0, good, 5},
        {"line gone", kWrite, Fault::Hangup, 2, good, 17},
        {"list past the image", kWritePastEnd, Fault::None, 0, good, 9},
    };
    // Every failure must end the run, return the case's code and show exactly one error box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloneRig rig(SimWith(c.image, c.fault, c.faultAt));
        if (c.op == kInfo) rig.Connect();
        if (c.op == kRead) rig.ReadAll();
        if (c.op == kWrite) rig.WriteImage(kNormalWrite);
        // A list that starts 16 bytes before the end of the image and runs 16 bytes past it is
        // refused with code 9 before anything is written.
        if (c.op == kWritePastEnd) rig.WriteImage({{model::kImageSize - 16, model::kImageSize + 15}, kRangeEnd});
        ASSERT_TRUE(rig.Run());
        EXPECT_EQ(rig.outcome.code, c.code);
        ASSERT_EQ(rig.dialogs.Boxes().size(), 1u);
        const auto& box = rig.dialogs.Boxes()[0];
        // A radio that did not answer is named by the device it was called through; a write that
        // failed after data went out says the radio may hold part of it.
        indCloneMan::FailureContext context;
        context.port = CloneRig::kPort;
        context.device = rig.sim.DevicePath();
        context.partialWrite = c.op == kWrite && c.code != clonewire::kWriteRefused;
        // A radio that refuses the data in so many words keeps what it held.
        context.keptOld = c.code == clonewire::kWriteRefused;
        // The expected text is built by FailureText from the same code and context, so this checks
        // which context the manager hands over.
        EXPECT_EQ(box.text, indCloneMan::FailureText(rig.overlay, c.code, context));
        // A timeout's text also names port 7 with its device in brackets.
        if (c.code == clonewire::kTimeout)
            EXPECT_NE(box.text.find("port 7 (" + rig.sim.DevicePath() + ")"), std::string::npos) << box.text;
        EXPECT_EQ(box.caption, rig.overlay.GetText("GI_Sys_AppTitle"));
        EXPECT_EQ(box.icon, platform::MsgIcon::Error);
        if (c.op == kWritePastEnd) {
            EXPECT_EQ(rig.sim.Snapshot().writes, 0);
        }
        if (c.fault == Fault::RefuseWrite) {
            EXPECT_EQ(rig.sim.Snapshot().image, c.image) << "a refused write leaves the radio as it was";
        }
    }
}

TEST(CloneTransfer, PortThatCannotOpenEndsWithCode2AndSaysWhy) {
    // The simulator is not opened, so the rig sets no device, and the variable below points port 7
    // at a path that cannot exist.
    CloneRig rig(SimWith({}), false);
    setenv("RADCLONE_COM7", "/nonexistent/ttyRADIO", 1);
    rig.Connect();
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.outcome.code, 2);
    ASSERT_EQ(rig.dialogs.Boxes().size(), 1u);
    const std::string& text = rig.dialogs.Boxes()[0].text;
    // rfind at position 0 tests for a prefix: the text must begin with the open failure, the port
    // problem line for that path and a blank line.
    EXPECT_EQ(
        text.rfind("The serial port 7 could not be opened.\n" +
                       FormatText(rig.overlay.GetText("GI_Mess_PortProblem", 0), {"/nonexistent/ttyRADIO"}) + "\n\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(rig.overlay.GetText("GI_Mess_CloneErr_Check", 3)), std::string::npos);
}

// Cancel, as the progress window offers it: the port is closed at once and the completion sees
// kCancelled; a read changes nothing and needs no box, a write warns that the radio may hold part
// of the data.
TEST(CloneTransfer, CancelEndsTheTransferAndClosesThePort) {
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        CloneRig rig(SimWith(CloneRig::SampleImage()));
        RecordingView view;
        rig.man.SetProgressView(&view);
        if (write)
            rig.WriteImage(kNormalWrite);
        else
            rig.ReadAll();
        // Before any step, the window already names port 7 and its device with the first progress
        // text.
        EXPECT_EQ(view.activity,
                  FormatText(rig.overlay.GetText("GI_Progress_Texts", 1), {int64_t{7}, rig.sim.DevicePath()}));
        const uint64_t limit = rig.timers.Now() + CloneRig::kLimitMs;
        // Until the window has been repainted with part of the data done.
        while ((rig.man.DoneBytes() < 2000 || view.status.rfind("0 %", 0) == 0) && rig.timers.Now() < limit) {
            rig.sim.Step(rig.timers.Now());
            rig.timers.Advance(1);
        }
        ASSERT_GE(rig.man.DoneBytes(), 2000);
        EXPECT_EQ(view.activity, FormatText(rig.overlay.GetText("GI_Progress_Texts", write ? 3 : 2),
                                            {int64_t{7}, rig.sim.DevicePath()}));
        EXPECT_TRUE(std::regex_match(view.status, std::regex("[1-9][0-9]? %.*"))) << view.status;
        ASSERT_TRUE(view.cancel);
        // The cancel runs the completion at once, without Run, and leaves the manager idle, the
        // window closed and the cancel callback cleared.
        view.cancel();
        EXPECT_TRUE(rig.outcome.done);
        EXPECT_EQ(rig.outcome.code, clonewire::kCancelled);
        EXPECT_FALSE(rig.man.IsBusy());
        EXPECT_EQ(view.shown, 1);
        EXPECT_EQ(view.closed, 1);
        EXPECT_FALSE(view.cancel);
        platform::SerialDevice port;  // closed: anyone may open it again
        EXPECT_FALSE(port.Open(rig.sim.DevicePath()));
        if (!write) {
            EXPECT_TRUE(rig.dialogs.Boxes().empty());
            continue;
        }
        ASSERT_EQ(rig.dialogs.Boxes().size(), 1u);
        // Only a cancelled write shows a box: the cancel text, a blank line and the partial-write
        // warning, under a warning icon.
        EXPECT_EQ(rig.dialogs.Boxes()[0].text, rig.overlay.GetText("GI_Mess_CloneCancelled", 1) + "\n\n" +
                                                   rig.overlay.GetText("GI_Mess_CloneErr_PartialWrite"));
        EXPECT_EQ(rig.dialogs.Boxes()[0].icon, platform::MsgIcon::Warning);
    }
}

// The percentage is cut down, so 7679 of 7680 is 99 %. The time left is the remaining bytes at the
// rate so far: 6912 bytes at 76.8 bytes/s is 90 s. One byte left still shows as 1 s, and a zero
// total gives no text at all.
TEST(CloneProgress, PercentageAndTimeLeft) {
    cmcGTex overlay;
    overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    struct Case {
        int64_t done, total;
        uint32_t elapsedMs;
        const char* text;
    } cases[] = {
        {0, 7680, 0, "0 %"},
        {3840, 7680, 900, "50 %"},  // too early to tell the rate
        {3840, 7680, 4000, "50 % - about 4 s left"},
        {768, 7680, 10000, "10 % - about 1 min 30 s left"},
        {7679, 7680, 20000, "99 % - about 1 s left"},
        {7680, 7680, 20000, "100 %"},
        {10, 0, 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indCloneMan::ProgressText(overlay, c.done, c.total, c.elapsedMs), c.text)
            << c.done << " " << c.elapsedMs;
}

TEST(CloneProgress, BarLightsBlocksInProportion) {
    // The bar has 32 blocks. 3716 of 7433 bytes is 15.998 blocks and lights 16, so the count is
    // rounded, not cut. A zero total lights none.
    EXPECT_EQ(indCloneMan::LitBlocks(0, 7433), 0);
    EXPECT_EQ(indCloneMan::LitBlocks(7433 / 2, 7433), 16);
    EXPECT_EQ(indCloneMan::LitBlocks(7433, 7433), 32);
    EXPECT_EQ(indCloneMan::LitBlocks(10, 0), 0);
}

// FailureText puts the code's head line, a blank line, and then the check lines that belong to
// that code. Code 0 gives no text, code 16 only the head, and code 2 starts with the open failure
// for the port number it is given.
TEST(CloneMessages, CheckLinesFollowTheCode) {
    cmcGTex overlay;
    overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    auto check = [&](int n) { return overlay.GetText("GI_Mess_CloneErr_Check", n); };
    auto head = [&](int n) { return overlay.GetText("GI_Mess_CloneErr_Head", n); };
    EXPECT_EQ(indCloneMan::FailureText(overlay, 0, 1), "");
    EXPECT_EQ(indCloneMan::FailureText(overlay, 10, 1),
              head(10) + "\n\n" + check(0) + "\n" + check(2) + "\n" + check(3));
    EXPECT_EQ(indCloneMan::FailureText(overlay, 14, 1),
              head(14) + "\n\n" + check(0) + "\n" + check(4) + "\n" + check(5));
    EXPECT_EQ(indCloneMan::FailureText(overlay, 16, 1), head(16) + "\n\n");
    EXPECT_EQ(indCloneMan::FailureText(overlay, 11, 1), head(11) + "\n\n" + check(0) + "\n" + check(1) + "\n" +
                                                            check(2) + "\n" + check(3) + "\n" + check(4) + "\n" +
                                                            check(5));
    EXPECT_EQ(indCloneMan::FailureText(overlay, 2, 3).substr(0, 39), "The serial port 3 could not be opened.\n");
}
