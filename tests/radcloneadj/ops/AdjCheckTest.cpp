/*
 * Runs the command-line check against a simulated radio on a pseudo-terminal. CheckRun points COM1
 * at the simulator's device, then steps simulator and clock one millisecond at a time until the
 * check leaves kRunning, capturing standard output and error in temporary files. Cases compare the
 * result, the text written and the simulator's counters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ManualTimerService.h"
#include "radcloneadj/ops/AdjCheck.h"
#include "tests/support/PtyPair.h"
#include "tools/radiosim/RadioSim.h"

namespace {

// radcloneadj --check against radiosim, both on the manual clock on the test thread.
struct CheckRun {
    explicit CheckRun(radiosim::Options options) : sim(std::move(options)) {
        // The check finds COM1 through this variable; it is set only if the simulator opened.
        if (sim.Open()) setenv("RADCLONE_COM1", sim.DevicePath().c_str(), 1);
    }
    ~CheckRun() {
        // Unset so a later run cannot reach this closed simulator.
        unsetenv("RADCLONE_COM1");
        std::fclose(out);
        std::fclose(err);
    }
    AdjCheck::Result Run() {
        AdjCheck check(timers, 1, out, err);
        check.Start();
        // The simulator acts at the current time before each 1 ms advance; at 60 000 ms the loop
        // gives up and returns kRunning.
        while (check.result() == AdjCheck::kRunning && timers.Now() < 60'000) {
            sim.Step(timers.Now());
            timers.Advance(1);
        }
        return check.result();
    }
    static std::string Text(std::FILE* f) {
        // Rewinds first, because the position sits at the end of what was written.
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
        return s;
    }

    platform::ManualTimerService timers;
    radiosim::RadioSim sim;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

radiosim::Options Radio() {
    radiosim::Options o;
    // 8192 bytes, more than the 7680 that are read.
    o.image = testing_support::Pattern(8192);
    o.pace = true;
    return o;
}

}  // namespace

TEST(AdjCheck, ReadsTheImageSwitchesToAdjustmentAndTakesAReading) {
    CheckRun run(Radio());
    ASSERT_EQ(run.Run(), AdjCheck::kOk) << CheckRun::Text(run.err);
    // One line per stage: the read, the switch to adjustment mode, and one supply reading
    // converted as 176 to 13.80 V.
    EXPECT_EQ(CheckRun::Text(run.out), "Reading the radio on COM1 (" + run.sim.DevicePath() +
                                           ")...\n"
                                           "Read 7680 bytes from radio 2637, sub code 0100.\n"
                                           "Adjustment mode on (E8 02).\n"
                                           "Supply reading (E8 03, A/D 0): 176 = 13.80 V\n");
    const radiosim::Stats stats = run.sim.Snapshot();
    EXPECT_EQ(stats.reads, 1);
    // One read, one speed switch, adjustment mode on and one reading taken.
    EXPECT_EQ(stats.speedSwitches, 1);
    EXPECT_TRUE(stats.adjusting);
    EXPECT_EQ(stats.readings, 1);
    // The paced read of 480 frames at 38 400 baud takes its wire time and not much more.
    EXPECT_GT(run.timers.Now(), 5'700u);
    EXPECT_LT(run.timers.Now(), 6'400u);
}

TEST(AdjCheck, LinkFailuresEndTheCheckWithTheirBoxText) {
    struct Case {
        const char* name;
        radiosim::Fault fault;
        radiosim::AdjustFault adjustFault;
        int faultAt;
        const char* headline;
        int readings;  // reading commands the radio took
    } cases[] = {
        {"silent radio", radiosim::Fault::NoAnswer, radiosim::AdjustFault::None, 0, "No answer from transceiver.", 0},
        {"other model", radiosim::Fault::WrongModel, radiosim::AdjustFault::None, 0, "Cannot Clone.", 0},
        {"incompatible", radiosim::Fault::Incompatible, radiosim::AdjustFault::None, 0,
         "Connected transceiver is not compatible model.", 0},
        {"bad checksum", radiosim::Fault::BadChecksum, radiosim::AdjustFault::None, 10, "Illegal data.", 0},
        {"wrong count", radiosim::Fault::WrongCount, radiosim::AdjustFault::None, 0, "Data counter error.", 0},
        {"outside address", radiosim::Fault::OutsideAddress, radiosim::AdjustFault::None, 0, "Data overflow.", 0},
        {"stall", radiosim::Fault::Stall, radiosim::AdjustFault::None, 10, "No answer from transceiver.", 0},
        {"reading unanswered", radiosim::Fault::None, radiosim::AdjustFault::NoAnswer, 0, "No answer from transceiver.",
         3},
        {"reading refused", radiosim::Fault::None, radiosim::AdjustFault::Refuse, 0, "No answer from transceiver.", 0},
        {"reading under another command", radiosim::Fault::None, radiosim::AdjustFault::WrongCommand, 0,
         "Illegal data.", 1},
        {"cable pulled", radiosim::Fault::Hangup, radiosim::AdjustFault::None, 1, "No answer from transceiver.", 0},
    };
    for (const Case& c : cases) {
        radiosim::Options o = Radio();
        o.fault = c.fault;
        o.faultAt = c.faultAt;
        o.adjustFault = c.adjustFault;
        CheckRun run(o);
        EXPECT_EQ(run.Run(), AdjCheck::kFailed) << c.name;
        const std::string err = CheckRun::Text(run.err);
        // A failure writes its box headline, after the program name, as the first line of standard
        // error.
        EXPECT_EQ(err.substr(0, err.find('\n')), std::string("radcloneadj: ") + c.headline) << c.name;
        // An unanswered reading is sent three times; a refused one is not taken at all.
        EXPECT_EQ(run.sim.Snapshot().readings, c.readings) << c.name;
    }
}
