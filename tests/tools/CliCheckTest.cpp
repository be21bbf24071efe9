#include <gtest/gtest.h>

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
        EXPECT_EQ(RunProcess({kCli, "blank", type, "-o", "-"}).out, ReadFile(out));
    }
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
        EXPECT_EQ(r.err, cmcClnFile::MessageText(overlay, c.code) + "\n");
    }
    auto missing = RunProcess({kCli, "check", dir.File("nope.cln")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find(overlay.GetText("GI_Mess_FileErr_FileOpen")), std::string::npos);
}

TEST(CliCheck, UsageErrorsAndHelp) {
    auto help = RunProcess({kCli, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("check FILE"), std::string::npos);
    EXPECT_EQ(RunProcess({kCli}).exitCode, 64);
    EXPECT_EQ(RunProcess({kCli, "check"}).exitCode, 64);
    EXPECT_EQ(RunProcess({kCli, "frobnicate"}).exitCode, 64);
}
