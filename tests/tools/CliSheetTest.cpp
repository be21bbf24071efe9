#include <gtest/gtest.h>

#include <cstdio>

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
    std::snprintf(head, sizeof head, "\n%04X10", a);
    size_t at = file.find(head);
    file.replace(at + 7, 32, hex32);
    return file;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    return lines;
}
}  // namespace

TEST(CliSheet, CommonSheetFollowsTheModelTypeOfTheFile) {
    auto pmr = RunProcess({kCli, "sheet", "[St_Common]GI_Sheet_Common", kData + "/Initial_Pmr.cln"});
    ASSERT_EQ(pmr.exitCode, 0) << pmr.err;
    EXPECT_EQ(Lines(pmr.out)[0], "Setting\tValue");
    EXPECT_NE(pmr.out.find("User password\t{CT_Null.CL_Comm_UserPassword[0]}0000\n"), std::string::npos);
    EXPECT_NE(pmr.out.find("Voice scrambler"), std::string::npos);
    EXPECT_EQ(pmr.out.find("Man down"), std::string::npos);
    auto lmr = RunProcess({kCli, "sheet", "[St_Common]GI_Sheet_Common"});  // the blank LMR image
    ASSERT_EQ(lmr.exitCode, 0) << lmr.err;
    EXPECT_EQ(lmr.out.find("Voice scrambler"), std::string::npos);
    EXPECT_NE(lmr.out.find("Man down"), std::string::npos);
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
    ASSERT_EQ(rows.size(), 4u + 3 + 1) << "headings, channels and the row for a new channel";
    EXPECT_EQ(rows[4].substr(0, 51), "{CT_Mch.CL_Mch_No[0]}1-  1\t{CT_Mch.CL_Mch_Text[0]}\t");
    EXPECT_EQ(rows[7].substr(0, 21), "{CT_Mch.CL_Mch_No[3]}");
    EXPECT_NE(bank0.out.find("Lockout"), std::string::npos);

    auto bank1 = RunProcess({kCli, "sheet", "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 1", path});
    ASSERT_EQ(bank1.exitCode, 0) << bank1.err;
    rows = Lines(bank1.out);
    ASSERT_EQ(rows.size(), 4u + 2);
    EXPECT_EQ(rows[4].substr(0, 21), "{CT_Mch.CL_Mch_No[3]}");
    EXPECT_EQ(bank1.out.find("Lockout"), std::string::npos) << "a trunked bank hides those columns";
    EXPECT_EQ(bank1.out.find("CL_Mch_Form"), std::string::npos);
}

TEST(CliSheet, SelectionListsShowTheirChoicesAndErrorsExit) {
    auto list = RunProcess({kCli, "sheet", "GI_Sheet_Sel_Misc_OnOff2"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "{CT_Null.Flex0[0]}Off\t{Flex0[1]}On\n");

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
