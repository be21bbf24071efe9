/*
 * Runs radclone-cli's sheet command and checks the tab-separated rows it prints. It also checks
 * the usage errors for bad descriptors, arguments and a missing or unreadable overlay. WithLine
 * edits a clone file's text to set up bank contents, and Lines splits the output into rows for
 * counting and indexing. Descriptor checks use a nonexistent file path to show the descriptor is
 * judged before any file is read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;

namespace {
const std::string kCli = std::string(RADCLONE_BIN) + "/radclone-cli";
const std::string kData = RADCLONE_DATA;

// The clone file with the 16 bytes of the line at address a replaced.
std::string WithLine(std::string file, int a, const std::string& hex32) {
    char head[8];
    // The header is a newline, the address in four hex digits and "10", 7 characters in all. For
    // example, 0x0190 gives "\n019010", and the 32 hex digits after it are replaced.
    std::snprintf(head, sizeof head, "\n%04X10", a);
    size_t at = file.find(head);
    file.replace(at + 7, 32, hex32);
    return file;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by '\n' becomes a row, so a final line without a newline is dropped.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    return lines;
}
}  // namespace

TEST(CliSheet, CommonSheetFollowsTheModelTypeOfTheFile) {
    auto pmr = RunProcess({kCli, "sheet", "[St_Common]GI_Sheet_Common", kData + "/Initial_Pmr.cln"});
    ASSERT_EQ(pmr.exitCode, 0) << pmr.err;
    // The first row is the heading row. Value cells carry a {control.field[index]} prefix ahead of
    // the shown value.
    EXPECT_EQ(Lines(pmr.out)[0], "Setting\tValue");
    EXPECT_NE(pmr.out.find("User password\t{CT_Null.CL_Comm_UserPassword[0]}0000\n"), std::string::npos);
    EXPECT_NE(pmr.out.find("Voice scrambler"), std::string::npos);
    // Neither "Man down" nor "Voice scrambler" appears for every model: the PMR file shows the
    // scrambler, and neither model shows man down.
    EXPECT_EQ(pmr.out.find("Man down"), std::string::npos);
    auto lmr = RunProcess({kCli, "sheet", "[St_Common]GI_Sheet_Common"});  // the blank LMR image
    ASSERT_EQ(lmr.exitCode, 0) << lmr.err;
    EXPECT_EQ(lmr.out.find("Voice scrambler"), std::string::npos);
    // Settings without a place in the radio's memory are left out rather than shown as "*Yet*".
    EXPECT_EQ(lmr.out.find("Man down"), std::string::npos);
    EXPECT_EQ(lmr.out.find("*Yet*"), std::string::npos);
}

TEST(CliSheet, BankSheetListsTheBanksChannels) {
    TempDir dir;
    std::string file = ReadFile(kData + "/Initial_Pmr.cln");
    // Banks 0 and 1 hold 3 and 2 channels; bank 1 is trunked.
    file = WithLine(file, 0x0190, "00030002000000000000000000000000");
    file = WithLine(file, 0x0140, "00000000000040000000000000000000");
    std::string path = dir.Write("banks.cln", file);

    auto bank0 = RunProcess({kCli, "sheet", "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", path});
    ASSERT_EQ(bank0.exitCode, 0) << bank0.err;
    auto rows = Lines(bank0.out);
    // 4 heading rows, plus the 3 channels of bank 0, plus 1 row for a new channel, makes 8 rows.
    ASSERT_EQ(rows.size(), 4u + 3 + 1) << "headings, channels and the row for a new channel";
    EXPECT_EQ(rows[4].substr(0, 51), "{CT_Mch.CL_Mch_No[0]}1-  1\t{CT_Mch.CL_Mch_Text[0]}\t");
    // Bank 0's channels take numbers 0 to 2, so the new-channel row is number 3.
    EXPECT_EQ(rows[7].substr(0, 21), "{CT_Mch.CL_Mch_No[3]}");
    EXPECT_NE(bank0.out.find("Lockout"), std::string::npos);

    auto bank1 = RunProcess({kCli, "sheet", "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 1", path});
    ASSERT_EQ(bank1.exitCode, 0) << bank1.err;
    rows = Lines(bank1.out);
    // Bank 1's two channels continue the numbering from 3, and no new-channel row follows them.
    ASSERT_EQ(rows.size(), 4u + 2);
    EXPECT_EQ(rows[4].substr(0, 21), "{CT_Mch.CL_Mch_No[3]}");
    EXPECT_EQ(bank1.out.find("Lockout"), std::string::npos) << "a trunked bank hides those columns";
    EXPECT_EQ(bank1.out.find("CL_Mch_Form"), std::string::npos);
}

TEST(CliSheet, DescriptorsThatNameNoSheetAreUsageErrors) {
    const std::string hint = "\nTry 'radclone-cli --help' for more information.\n";
    struct Case {
        const char* descriptor;
        const char* says;
    } cases[] = {
        {"", "the DESCRIPTOR is empty"},
        {"GI_Sheet_Nothing", "the overlay has no sheet 'GI_Sheet_Nothing'"},
        {"[St_Common]GI_Sheet_Nothing", "the overlay has no sheet 'GI_Sheet_Nothing'"},
        {"[St_Common", "a sheet class is written first, in brackets"},
        {"GI_Sheet_Common[St_Common]", "a sheet class is written first, in brackets"},
        {"[St_Nothing]GI_Sheet_Common", "unknown sheet class 'St_Nothing' (known: St_ChBank, St_Common)"},
        {"[St_Common]", "the DESCRIPTOR names no sheet"},
        {",Bank 0", "the DESCRIPTOR names no sheet"},
        {"[St_ChBank]GI_Sheet_Mch_Pmr", "a channel sheet names its bank: ',Bank N' with N from 0 to 7"},
        {"[St_ChBank]GI_Sheet_Mch_Pmr,Bank 8", "a channel sheet names its bank"},
        {"[St_ChBank]GI_Sheet_Mch_Pmr,Bank x", "a channel sheet names its bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // The descriptor is judged before the file is opened.
        auto r = RunProcess({kCli, "sheet", c.descriptor, "/nonexistent/radio.cln"});
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_EQ(r.err.rfind(std::string("radclone-cli sheet: ") + c.says, 0), 0u) << r.err;
        // std::min keeps substr in range when stderr is shorter than the hint.
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), hint.size())), hint);
        EXPECT_EQ(r.out, "");
    }
}

// radclone-cli copied where no overlay lies beside it, nor in ../share/radclone.
TEST(CliSheet, AMissingOrUnreadableOverlayIsAUsageErrorThatSaysWhereItLooked) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("bin").c_str(), 0755), 0);
    const std::string cli = dir.File("bin/radclone-cli");
    // The copy is run from a bin folder that has no RADCLONE.OVL beside it and no
    // ../share/radclone.
    std::filesystem::copy_file(kCli, cli);
    ASSERT_EQ(chmod(cli.c_str(), 0755), 0);
    const std::string hint = "Try 'radclone-cli --help' for more information.\n";

    auto missing = RunProcess({cli, "check", kData + "/Initial_Lmr.cln"});
    EXPECT_EQ(missing.exitCode, 64);
    EXPECT_EQ(missing.err, "radclone-cli: the overlay RADCLONE.OVL is in neither " + dir.File("bin/") + " or " +
                               dir.File("bin/../share/radclone/") +
                               "; reinstall radclone or put it beside radclone-cli\n" + hint);

    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    } unreadable[] = {
        {"folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }, "is a folder"},
        {"device", [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, "not a regular file"},
        {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "not a regular file"},
    };
    const std::string overlay = dir.File("bin/RADCLONE.OVL");
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        c.make(overlay);
        // timeout stops a CLI that blocks reading the fifo or /dev/zero; its own exit status would
        // then fail the check for 64.
        auto r = RunProcess({"/usr/bin/timeout", "20", cli, "sheet", "GI_Sheet_Common"});
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_EQ(r.err, "radclone-cli: cannot read the overlay " + overlay + ": " + c.says + "\n" + hint);
        // The overlay is removed after each case so the next make starts with the path free; a
        // folder, a symlink and a fifo are each removed by std::filesystem::remove.
        std::filesystem::remove(overlay);
    }
}

TEST(CliSheet, SelectionListsShowTheirChoicesAndErrorsExit) {
    auto list = RunProcess({kCli, "sheet", "GI_Sheet_Sel_Misc_OnOff2"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // A selection list prints its choices as one tab-separated row.
    EXPECT_EQ(list.out, "{CT_Null.Flex0[0]}Off\t{Flex0[1]}On\n");

    // No descriptor or too many arguments is a usage error (64), while a missing FILE exits with
    // 1.
    EXPECT_EQ(RunProcess({kCli, "sheet"}).exitCode, 64);
    EXPECT_EQ(RunProcess({kCli, "sheet", "a", "b", "c"}).exitCode, 64);
    TempDir dir;
    EXPECT_EQ(RunProcess({kCli, "sheet", "GI_Sheet_Common", dir.File("missing.cln")}).exitCode, 1);
    auto missing = RunProcess({kCli, "sheet", "GI_Sheet_Nothing"});
    EXPECT_EQ(missing.exitCode, 64) << "an unknown sheet is a usage error, not an internal fault";
    EXPECT_NE(missing.err.find("radclone-cli sheets"), std::string::npos);
    auto help = RunProcess({kCli, "--help"});
    EXPECT_NE(help.out.find("sheet DESCRIPTOR [FILE]"), std::string::npos);
}
