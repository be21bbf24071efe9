/*
 * Process-level tests of radclone-cli's check, blank and usage handling. The shipped initial
 * images must pass check, and blank must reproduce them byte for byte. Each way of damaging a
 * clone file must exit with its own code, with the overlay's message text for that code on
 * standard error. Standard output that cannot be written must end in exit 2, and a FIFO without a
 * writer must be refused rather than waited on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;

namespace {
const std::string kCli = std::string(RADCLONE_BIN) + "/radclone-cli";
const std::string kData = RADCLONE_DATA;
std::string WithoutLine(std::string text, const std::string& start) {
    size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos);
    // Erases from just after the newline through the line's own newline, so the whole line that
    // start begins is gone; "\n010010" removes the line for address 0x0100.
    return text.erase(at + 1, text.find('\n', at + 1) - at);
}
}  // namespace

TEST(CliCheck, ShippedInitialImagesPass) {
    for (const char* name : {"Initial_Lmr.cln", "Initial_Pmr.cln"}) {
        auto r = RunProcess({kCli, "check", kData + "/" + name});
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// The shipped initial images are what radclone-cli blank makes from the memory map.
TEST(CliBlank, MakesTheShippedInitialImages) {
    TempDir dir;
    for (const auto& [type, name] : {std::pair{"lmr", "Initial_Lmr.cln"}, std::pair{"pmr", "Initial_Pmr.cln"}}) {
        const std::string out = dir.File(name);
        auto r = RunProcess({kCli, "blank", type, "-o", out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(out), ReadFile(kData + "/" + name)) << name;
        // "-o -" sends the same image to standard output.
        EXPECT_EQ(RunProcess({kCli, "blank", type, "-o", "-"}).out, ReadFile(out));
    }
    // An unknown radio type is a usage error.
    EXPECT_EQ(RunProcess({kCli, "blank", "trunk", "-o", dir.File("x.cln")}).exitCode, 64);
}

TEST(CliCheck, ReportsTheCodeAndTheMessageTextOfABadFile) {
    cmcGTex overlay;
    overlay.SetFileName(kData + "/RADCLONE.OVL");
    TempDir dir;
    std::string good = ReadFile(kData + "/Initial_Lmr.cln");
    struct Case {
        std::string content;
        int code;
    } cases[] = {
        {"26380000" + good.substr(8), 3},
        {WithoutLine(good, "\n010010"), 7},
        {good + "1E0010" + std::string(32, '0') + "\n", 8},
        {good.substr(0, good.size() - 1), 6},
        {testing_support::CloneTextWithByte(good, 0x0002, "02"), 8},  // not an image of this radio
        {testing_support::CloneTextWithByte(good, 0x1735, "02"), 9},  // data revision newer than this program
    };
    for (const auto& c : cases) {
        std::string path = dir.Write("f.cln", c.content);
        auto r = RunProcess({kCli, "check", path});
        EXPECT_EQ(r.exitCode, c.code);
        // The message must match the overlay text for that code exactly, followed by a newline.
        EXPECT_EQ(r.err, cmcClnFile::MessageText(overlay, c.code) + "\n");
    }
    auto missing = RunProcess({kCli, "check", dir.File("nope.cln")});
    EXPECT_EQ(missing.exitCode, 1);
    // A path that cannot be opened exits 1 with the file-open message from the overlay.
    EXPECT_NE(missing.err.find(overlay.GetText("GI_Mess_FileErr_FileOpen")), std::string::npos);
}

TEST(CliCheck, UsageErrorsAndHelp) {
    auto help = RunProcess({kCli, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("check FILE"), std::string::npos);
    // No command, a command missing its file, and an unknown command all exit 64.
    EXPECT_EQ(RunProcess({kCli}).exitCode, 64);
    EXPECT_EQ(RunProcess({kCli, "check"}).exitCode, 64);
    EXPECT_EQ(RunProcess({kCli, "frobnicate"}).exitCode, 64);
}

// What a command prints counts only when it arrives: standard output on a full disk is a failure.
TEST(CliCheck, OutputThatCannotBeWrittenIsAFailure) {
    const std::string lmr = kData + "/Initial_Lmr.cln";
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"sheets", lmr},
        {"sheet", "[St_Common]GI_Sheet_Common", lmr},
        {"get", lmr, "[St_Common]GI_Sheet_Common", "10", "1"},
    };
    for (const auto& command : commands) {
        // The shell sends standard output to /dev/full and then execs the CLI with the remaining
        // words as its arguments, so every write there fails with no space left.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full", kCli};
        argv.insert(argv.end(), command.begin(), command.end());
        auto r = RunProcess(argv);
        EXPECT_EQ(r.exitCode, 2) << command[0];
        EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    }
}

// A FIFO nobody writes into is given up after a short wait instead of hanging; one that is
// written loads.
TEST(CliCheck, AFifoWithoutAWriterIsRefusedInsteadOfWaitedFor) {
    TempDir dir;
    const std::string fifo = dir.File("radio.cln");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"check", fifo}, {"write", "--device", dir.File("tty"), "--yes", fifo}}) {
        auto r = RunProcess([&] {
            std::vector<std::string> argv = {kCli};
            argv.insert(argv.end(), command.begin(), command.end());
            return argv;
        }());
        EXPECT_NE(r.exitCode, 0) << command[0];
        EXPECT_NE(r.exitCode, 64) << command[0] << ": " << r.err;
    }
    auto written = RunProcess(
        {"/bin/sh", "-c", "cat \"$1\" > \"$2\" & exec \"$0\" check \"$2\"", kCli, kData + "/Initial_Lmr.cln", fifo});
    EXPECT_EQ(written.exitCode, 0) << written.err;
}
