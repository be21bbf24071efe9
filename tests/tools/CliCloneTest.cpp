/*
 * Runs the built radclone-cli against radiosim, a simulated radio started in its own process, and
 * checks the clone images, exit codes and messages that come back. SimProcess starts the simulator
 * and reads the device path from its first line of output; its destructor stops it, so each
 * simulator lasts only as long as the scope that holds it. RadioFile builds the image the
 * simulator serves by loading a shipped clone file, editing bytes and saving it through
 * cmcClnFile. Cloned loads a file back so that tests compare only the cloned address range. The
 * simulator's --save file is what the tests use to see what a write actually sent.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/SerialDevice.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;

namespace {

// Every test runs the binaries under RADCLONE_BIN and reads the clone files and overlay under
// RADCLONE_DATA.
const std::string kCli = std::string(RADCLONE_BIN) + "/radclone-cli";
const std::string kSim = std::string(RADCLONE_BIN) + "/radiosim";
const std::string kData = RADCLONE_DATA;

// radiosim as a person starts it: its own process, the device path on the first line of output.
class SimProcess {
public:
    // Blocks until the simulator prints a newline or closes its output. If pipe or posix_spawn
    // fails, device_ stays empty and the tests stop at ASSERT_FALSE(sim.Device().empty()).
    explicit SimProcess(std::vector<std::string> args) {
        args.insert(args.begin(), kSim);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The pipe's write end becomes the child's stdout, and the child drops the read end, so
        // only this process reads the device line.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::vector<char*> argv;
        // args is a by-value copy, so the char pointers taken from it stay valid until posix_spawn
        // returns.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn reports failure through its return value; pid_ is set to -1 so the
        // destructor has no child to signal.
        if (posix_spawn(&pid_, kSim.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // Closing the parent's copy of the write end lets the read loop below reach end of file if
        // the child exits or never starts.
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') device_ += c;
        close(fds[0]);
    }
    // SIGTERM followed by waitpid reaps the simulator, so in a loop one case's simulator is gone
    // before the next case starts its own.
    ~SimProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
    const std::string& Device() const { return device_; }

private:
    // -1 marks that there is no child to stop.
    pid_t pid_ = -1;
    std::string device_;
};

// The image is sized to model::kImageSize before PrepareCloneFile binds it to the file. A failed
// load is only an EXPECT failure that names the path, so the caller goes on with whatever the
// image holds.
void LoadInto(const std::string& path, cmcEeprom& image) {
    cmcGTex overlay;
    overlay.SetFileName(kData + "/RADCLONE.OVL");
    ScriptedDialogs dialogs;
    image.SetSize(model::kImageSize);
    cmcClnFile file(overlay, dialogs);
    model::PrepareCloneFile(file, &image);
    EXPECT_EQ(file.Load(path, nullptr), 0) << path;
}

// The bytes 0x0000-0x1DFF of a clone file.
std::vector<uint8_t> Cloned(const std::string& path) {
    cmcEeprom image;
    LoadInto(path, image);
    // The +1 makes kLastClonedAddress inclusive. Bytes past it do not take part in any comparison.
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + model::kLastClonedAddress + 1);
}

// Each test gets its own overlay, from which the expected message texts are read, and its own
// TempDir for the files it writes.
class CliClone : public testing::Test {
protected:
    CliClone() { overlay.SetFileName(kData + "/RADCLONE.OVL"); }
    // The shipped LMR image with DTMF memories of its own and channel 0 in use, as the radio's
    // memory; edit changes it further.
    std::string RadioFile(const std::function<void(cmcEeprom&)>& edit = nullptr, const char* name = "radio.cln") {
        cmcEeprom image;
        LoadInto(kData + "/Initial_Lmr.cln", image);
        // Fills 0x03E8..0x048F (168 bytes) with a*3 truncated to a byte. For example, at 0x03E8
        // (1000) the value is 3000 mod 256 = 184 (0xB8).
        for (int32_t a = 0x03E8; a < 0x0490; ++a) image.SetByte(a, static_cast<uint8_t>(a * 3));
        const uint8_t inUse[4] = {0x08, 0xBB, 0xB7, 0xC0};  // 146.520 MHz
        // The same four bytes go to 1210+8 and 1210+12. The write test zeroes only the first copy
        // to get its refused write.
        image.SetBlock(1210 + 8, inUse, 4);
        image.SetBlock(1210 + 12, inUse, 4);
        // What radclone derives for it: Dup and DupEna of the simplex channel, the external
        // PTT key's function (Monitor) and the Monitor keys' /H-/L pair.
        image.SetByte(1210 + 20, static_cast<uint8_t>(image.GetByte(1210 + 20) | 0xC0));
        image.SetByte(0x0154, static_cast<uint8_t>(image.GetByte(0x0154) | 0x40));
        image.SetByte(0x0156, static_cast<uint8_t>(image.GetByte(0x0156) | 0x02));
        // edit runs after every default change, so a test can override any of them.
        if (edit) edit(image);
        ScriptedDialogs dialogs;
        cmcClnFile file(overlay, dialogs);
        model::PrepareCloneFile(file, &image);
        std::string path = dir.File(name);
        // The saved path is handed to the simulator as its --image.
        EXPECT_EQ(file.Save(path, model::RangeTable(model::kRangeFileSave)), 0);
        return path;
    }
    cmcGTex overlay;
    TempDir dir;
};

}  // namespace

TEST_F(CliClone, InfoReadAndWriteRoundTripTheImage) {
    std::string radio = RadioFile();
    std::string saved = dir.File("written.cln");
    SimProcess sim({"--image", radio, "--save", saved});
    // Without a device path nothing below could reach the simulator.
    ASSERT_FALSE(sim.Device().empty());

    auto info = RunProcess({kCli, "info", "--device", sim.Device()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Model code: 2637"), std::string::npos) << info.out;

    std::string read = dir.File("read.cln");
    auto r = RunProcess({kCli, "read", "--device", sim.Device(), "--high-speed", "-o", read});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress bar when stderr is not a terminal
    EXPECT_EQ(Cloned(read), Cloned(radio));
    EXPECT_EQ(RunProcess({kCli, "check", read}).exitCode, 0);
    // "-" as the output sends the clone file to stdout. It must match, byte for byte, the file
    // written by the read before it.
    auto toStdout = RunProcess({kCli, "read", "--device", sim.Device(), "--high-speed", "-o", "-"});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, ReadFile(read));

    auto w = RunProcess({kCli, "write", "--device", sim.Device(), read});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    // Byte count: 0x0100-0x1DFF is 0x1D00 = 7424 bytes, and 0x006C-0x0074 inclusive is 9 more,
    // giving 7433.
    EXPECT_NE(w.out.find("0x0100-0x1DFF, 0x006C-0x0074 (7433 bytes in 466 frames)"), std::string::npos) << w.out;
    EXPECT_EQ(w.err, overlay.GetRecordText("GI_Mess_CloneWrite_Succeeded") + "\n");
    // saved is what the simulator recorded from the write, so the radio now holds what was read.
    EXPECT_EQ(Cloned(saved), Cloned(read));
}

// A fleet script gets the window's checks and preparation: no write without a channel in use, a
// raw read is the radio's bytes, a plain read and every write carry the rules' values.
TEST_F(CliClone, WriteChecksAndPreparesLikeTheWindow) {
    // Zeroes 0x1735 and puts an off-raster frequency 32 bytes on from the in-use channel's bytes.
    // A plain read and a write are then expected to undo both.
    auto stale = [](cmcEeprom& image) {
        image.SetByte(0x1735, 0);
        const uint8_t offRaster[4] = {0x08, 0xB3, 0xF8, 0xB9};  // 146.012345 MHz
        image.SetBlock(1210 + 32 + 8, offRaster, 4);
    };
    std::string radio = RadioFile(stale);
    std::string written = dir.File("written.cln");
    SimProcess sim({"--image", radio, "--save", written});
    ASSERT_FALSE(sim.Device().empty());

    std::string raw = dir.File("raw.cln"), plain = dir.File("plain.cln");
    ASSERT_EQ(RunProcess({kCli, "read", "--device", sim.Device(), "--raw", "-o", raw}).exitCode, 0);
    // The raw read keeps the stale values exactly as the simulator holds them.
    EXPECT_EQ(Cloned(raw), Cloned(radio));
    ASSERT_EQ(RunProcess({kCli, "read", "--device", sim.Device(), "-o", plain}).exitCode, 0);
    std::vector<uint8_t> prepared = Cloned(plain);
    // The plain read brings 0x1735 back to the rules' value of 1.
    EXPECT_EQ(prepared[0x1735], 1);

    const uint8_t zeros[4] = {};
    std::string blank = RadioFile([&](cmcEeprom& image) { image.SetBlock(1210 + 8, zeros, 4); }, "blank.cln");
    auto refused = RunProcess({kCli, "write", "--device", sim.Device(), blank});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, overlay.GetRecordText("GI_AppMess_CloneErr_NoActualCh") + "\n");
    // The test treats the absence of the simulator's --save file as proof that the refused write
    // sent nothing.
    EXPECT_FALSE(std::filesystem::exists(written));

    std::string damaged = RadioFile(
        [&](cmcEeprom& image) {
            stale(image);
            image.SetByte(0x0103, 'x');
        },
        "damaged.cln");
    // The image has both the stale values and a damaged byte at 0x0103; --maker asks for the
    // damaged range to be restored on the way out.
    auto w = RunProcess({kCli, "write", "--device", sim.Device(), "--maker", damaged});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    // rfind with position 0 matches only at the start, so the caution must be the first thing on
    // stderr.
    EXPECT_EQ(w.err.rfind(overlay.GetRecordText("GI_Mess_Maker_Caution") + "\n", 0), 0u) << w.err;
    std::vector<uint8_t> sent = Cloned(written);
    EXPECT_EQ(std::string(sent.begin() + 0x0100, sent.begin() + 0x0108), "VEXA Inc");
    EXPECT_EQ(sent[0x1735], 1);
    // The off-raster frequency arrives zeroed, while the in-use channel's first byte still arrives
    // as 0x08.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 1210 + 32 + 8, sent.begin() + 1210 + 32 + 12),
              std::vector<uint8_t>(4, 0));
    EXPECT_EQ(sent[1210 + 8], 0x08);
}

TEST_F(CliClone, FailuresExitWithTheCodeAndRadclonesMessage) {
    std::string radio = RadioFile();
    std::string kept = dir.Write("kept.cln", "an older file\n");
    // Each case passes fault to the simulator's --fault and expects the CLI's exit code to equal
    // code.
    struct Case {
        const char* fault;
        std::vector<std::string> command;
        int code;
    } cases[] = {
        {"wrong-model", {"info"}, 11},
        {"incompatible", {"read", "-o", kept}, 14},
        {"wrong-count", {"read", "-o", kept}, 7},
        {"refuse-write", {"write", radio}, 10},
        {"no-answer", {"info"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SimProcess sim({"--image", radio, "--fault", c.fault});
        std::vector<std::string> argv = {kCli};
        argv.insert(argv.end(), c.command.begin(), c.command.end());
        // --device goes after the command's own arguments, which also checks that option order is
        // free.
        argv.insert(argv.end(), {"--device", sim.Device()});
        auto r = RunProcess(argv);
        EXPECT_EQ(r.exitCode, c.code);
        // radclone's message, with the lines to check naming the tool's options, not the window's menus.
        indCloneMan::FailureContext context;
        context.device = sim.Device();
        context.checkRecord = "GI_Cli_CloneErr_Check";
        context.partialWrite = c.command[0] == "write" && c.code != 10;
        context.keptOld = c.code == 10;
        context.slowRetryLine = 8;  // no --high-speed to leave out
        EXPECT_EQ(r.err, indCloneMan::FailureText(overlay, c.code, context) + "\n");
        EXPECT_EQ(r.err.find(" menu"), std::string::npos);
        // For code 5 the message must name the device in parentheses and point to --port.
        if (c.code == 5) {
            EXPECT_NE(r.err.find("(" + sim.Device() + ")"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--port"), std::string::npos) << r.err;
        }
        // kept must hold its old content even when a read fails after the radio answered.
        EXPECT_EQ(ReadFile(kept), "an older file\n");
        // None of these commands passed --high-speed, so the advice to drop it must not appear.
        EXPECT_EQ(r.err.find("--high-speed"), std::string::npos) << r.err;
        if (c.code == 10) {
            EXPECT_NE(r.err.find("kept its old programming"), std::string::npos) << r.err;
        }
    }
    {
        // Only a transfer at high speed is told to try without it.
        SimProcess sim({"--image", radio, "--fault", "no-answer"});
        auto fast = RunProcess({kCli, "read", "--high-speed", "-o", kept, "--device", sim.Device()});
        EXPECT_EQ(fast.exitCode, 5);
        EXPECT_NE(fast.err.find("leave out --high-speed"), std::string::npos) << fast.err;
    }
    // A path that is not a serial device exits with 2. stderr starts with the fixed port line,
    // followed by the overlay's port-problem text with the path filled in.
    auto r = RunProcess({kCli, "info", "--device", dir.File("no-such-tty")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("The serial port 1 could not be opened.\n" +
                              FormatText(overlay.GetText("GI_Mess_PortProblem", 0), {dir.File("no-such-tty")}),
                          0),
              0u)
        << r.err;
    // A clone file that cannot be written is found out before the radio is asked for anything.
    const std::string fifo = dir.File("fifo"), toNull = dir.File("to-null");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", toNull.c_str()), 0);
    // The outputs are a missing folder, a directory, a fifo and a symlink to /dev/null. The device
    // is missing too, yet the exit is 1 and not the 2 of a port failure, which shows the output is
    // judged first.
    for (const std::string& out : {dir.File("no-such-folder/read.cln"), dir.Path(), fifo, toNull}) {
        auto nowhere = RunProcess({kCli, "read", "--device", dir.File("no-such-tty"), "-o", out});
        EXPECT_EQ(nowhere.exitCode, 1);
        EXPECT_EQ(nowhere.err.rfind("radclone-cli read: cannot write " + out + ": ", 0), 0u) << nowhere.err;
        EXPECT_NE(nowhere.err.find(cmcClnFile::MessageText(overlay, cmcClnFile::kFileOpen)), std::string::npos);
    }
    // The fifo and the symlink must still be what they were, not replaced by regular files.
    struct stat st {};
    EXPECT_TRUE(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(lstat(toNull.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
}

TEST_F(CliClone, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"info"}, "give exactly one of --port N and --device PATH"},
        {{"info", "--port", "0"}, "--port expects a number from 1 to 256"},
        {{"info", "--port", "1x"}, "--port expects a number from 1 to 256"},
        {{"info", "--port", "257"}, "--port expects a number from 1 to 256"},
        {{"info", "--port", "1", "--device", "/dev/null"}, "give exactly one of --port N and --device PATH"},
        {{"info", "--port"}, "--port expects a value"},
        {{"info", "--device"}, "--device expects a value"},
        {{"read", "--port", "1", "-o"}, "-o expects a value"},
        {{"read", "--port", "1"}, "expects -o FILE"},
        {{"write", "--port", "1"}, "expects exactly one FILE"},
        {{"info", "--port", "1", "--maker"}, "unknown option '--maker'"},
        {{"read", "--port", "1", "-o", "x.cln", "--fast"}, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), kCli);
        auto r = RunProcess(args);
        // The CLI exits with 64 for usage errors. c.says is streamed into the failure report so
        // the failing case can be identified.
        EXPECT_EQ(r.exitCode, 64) << c.says;
        EXPECT_EQ(r.err,
                  "radclone-cli " + c.args[0] + ": " + c.says + "\nTry 'radclone-cli --help' for more information.\n");
    }
    // Help asked for after a command is help, not a FILE or an unknown option.
    for (const char* command : {"info", "read", "write", "check", "sheet"}) {
        auto r = RunProcess({kCli, command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find("read --port N | --device PATH [--high-speed] [--raw] -o FILE"), std::string::npos)
            << command;
    }
}

// Ctrl+C, a kill or a hang-up during a transfer end it as the window's Cancel does: the port is
// given back, so an ordinary user can use it at once, and a write warns about partial data.
TEST_F(CliClone, AnInterruptedTransferReleasesThePort) {
    const std::string radio = RadioFile();
    struct Case {
        const char* command;
        int sig;
    } cases[] = {{"write", SIGTERM}, {"read", SIGINT}, {"write", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + strsignal(c.sig));
        SimProcess sim({"--image", radio, "--pace"});
        // World-writable permissions mean the unprivileged open below can fail only if the CLI
        // still holds the port.
        ASSERT_EQ(chmod(sim.Device().c_str(), 0666), 0);
        const std::string saved = dir.File("saved.cln");
        std::vector<std::string> args = {kCli, c.command, "--device", sim.Device()};
        if (std::string(c.command) == "write")
            args.insert(args.end(), {"--yes", radio});
        else
            args.insert(args.end(), {"-o", saved});
        // The callback gets the CLI's pid and signals it after 2.5 seconds.
        auto r = RunProcess(args, {}, [&](pid_t pid) {
            // Well into the transfer: the radio answered and data is on the way (at 9600 baud a
            // write takes many seconds).
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            kill(pid, c.sig);
        });
        // A signal of 0 means the CLI handled the signal and exited by itself.
        ASSERT_EQ(r.signal, 0) << "ended by " << strsignal(r.signal);
        // 128 plus the signal number, for example SIGINT 2 → 130 and SIGTERM 15 → 143.
        EXPECT_EQ(r.exitCode, 128 + c.sig);
        const std::string& said = r.err;
        if (std::string(c.command) == "write") {
            EXPECT_NE(said.find(overlay.GetText("GI_Mess_CloneErr_PartialWrite")), std::string::npos) << said;
        } else {
            EXPECT_NE(said.find("interrupted; nothing was saved"), std::string::npos) << said;
            EXPECT_FALSE(std::filesystem::exists(saved));
        }
        const std::string device = sim.Device();
        // An open by an ordinary user succeeds only once the interrupted CLI has given the port
        // back.
        EXPECT_EQ(testing_support::AsUnprivilegedUser([&] {
                      platform::SerialDevice port;
                      return port.Open(device).kind == platform::SerialErrorKind::None ? 0 : 1;
                  }),
                  0);
    }
}
