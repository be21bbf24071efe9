/*
 * End-to-end tests of radclone-cli's cell commands. Each command runs as its own process on a copy
 * of the shipped PMR initial image inside a TempDir. A sheet is named by its bracketed section,
 * key and an optional bank after a comma. A cell is named either by row and column or by --cell
 * with a control name and index. set prints the value as stored, and get reads it back. Bad values
 * exit 1 and bad addressing or arguments exit 64, in both cases with the reason on standard error
 * and the file unchanged. Later tests cover display texts, the sheets listing and bank layouts
 * that move channels.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;

namespace {
// RADCLONE_BIN and RADCLONE_DATA are macros supplied at compile time.
const std::string kCli = std::string(RADCLONE_BIN) + "/radclone-cli";
const std::string kData = RADCLONE_DATA;
// The part after the comma selects the bank within the channel sheet.
const std::string kBank0 = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0";
const std::string kCommon = "[St_Common]GI_Sheet_Common";
}  // namespace

TEST(CliCell, SetThenGetRoundTripsThroughTheSavedFile) {
    TempDir dir;
    const std::string path = dir.Write("radio.cln", ReadFile(kData + "/Initial_Pmr.cln"));
    // The typed 146.006 comes back as 146.006250, so set prints the stored value rather than the
    // text as typed.
    auto set = RunProcess({kCli, "set", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqR[0]", "146.006"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "146.006250\n");
    EXPECT_EQ(RunProcess({kCli, "check", path}).exitCode, 0) << "the saved file opens as radclone opens it";
    // Row 4, column 2: the first channel's receive frequency, as 'sheet' prints it.
    auto get = RunProcess({kCli, "get", path, kBank0, "4", "2"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "146.006250\n");
    // After only the receive frequency was set, the transmit cell of the same channel reads "<-".
    EXPECT_EQ(RunProcess({kCli, "get", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqT[0]"}).out, "<-\n");

    const std::string out = dir.File("copy.cln");
    // With -o, the edited image goes to OUT while FILE keeps its old tone, Off.
    auto tone = RunProcess({kCli, "set", path, kBank0, "4", "3", "023i", "-o", out});
    ASSERT_EQ(tone.exitCode, 0) << tone.err;
    EXPECT_EQ(RunProcess({kCli, "get", out, kBank0, "4", "3"}).out, "023i\n");
    EXPECT_EQ(RunProcess({kCli, "get", path, kBank0, "4", "3"}).out, "Off\n") << "-o leaves FILE alone";

    // An oversized timer value is not refused; it is stored and printed as 255.000.
    auto timer = RunProcess({kCli, "set", path, kCommon, "--cell", "CT_Null.CL_Comm_Tot_Timer[0]", "999999999"});
    ASSERT_EQ(timer.exitCode, 0) << timer.err;
    EXPECT_EQ(timer.out, "255.000\n");
    auto sheet = RunProcess({kCli, "sheet", kCommon, path});
    // sheet prints each cell as label, tab, control name in braces, then the value.
    EXPECT_NE(sheet.out.find("Time-out timer\t{CT_Null.CL_Comm_Tot_Timer[0]}255.000\n"), std::string::npos);
}

// Without a window a display text is typed and shown in its escape notation.
TEST(CliCell, NamesAreSetAndShownInTheEscapeNotation) {
    TempDir dir;
    const std::string path = dir.Write("radio.cln", ReadFile(kData + "/Initial_Pmr.cln"));
    // Each test that edits other cells of channel 0 first gives it a receive frequency.
    ASSERT_EQ(RunProcess({kCli, "set", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqR[0]", "146.52"}).exitCode, 0);
    auto set =
        RunProcess({kCli, "set", path, kBank0, "--cell", "CT_Mch.CL_Mch_Text[0]", "A%10%%B%ZZ and more", "--fit"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "A%10%%B%%\n") << "cut to the 5 characters the radio shows";
    EXPECT_EQ(RunProcess({kCli, "get", path, kBank0, "--cell", "CT_Mch.CL_Mch_Text[0]"}).out, "A%10%%B%%\n");
    EXPECT_EQ(RunProcess({kCli, "get", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqR[0]"}).out, "146.520000\n")
        << "the frequency after the name is untouched";
}

TEST(CliCell, RefusedValuesExitWithTheReasonAndLeaveTheFile) {
    TempDir dir;
    const std::string path = dir.Write("radio.cln", ReadFile(kData + "/Initial_Pmr.cln"));
    // The value is set here so the "same as before" case has something to repeat.
    ASSERT_EQ(RunProcess({kCli, "set", path, kBank0, "4", "2", "146.52"}).exitCode, 0);
    const std::string before = ReadFile(path);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"4", "2", "146.5231"}, 1, "raster"},
        {{"4", "2", "146.52"}, 1, "same as before"},
        {{"4", "2", ""}, 1, "type a frequency from 0.005 to 799.995 MHz"},
        {{"4", "2", "900"}, 1, "type a frequency from 0.005 to 799.995 MHz"},
        {{"5", "7", "Narrow"}, 1, "not in use"},
        {{"4", "7", "Medium"}, 1, "no code of the list"},
        {{"0", "0", "x"}, 1, "not an editable value"},
        {{"999", "0", "x"}, 64, "no cell at row 999"},
        // A number that wraps, or one with a sign, blank or tail, names no cell.
        {{"4", "4294967298", "147"}, 64, "column 4294967298"},
        {{"4", "+2", "147"}, 64, "column +2"},
        {{" 4", "2", "147"}, 64, "no cell at row  4"},
        {{"4", "2x", "147"}, 64, "column 2x"},
        {{"--cell", "CT_Mch.CL_Nothing[0]", "x"}, 64, "has no cell"},
        {{"4", "2"}, 64, "TEXT"},
        {{"4", "2", "147", "-x", "y"}, 64, "-o OUT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {kCli, "set", path, kBank0};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunProcess(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Every refusal must leave the file byte for byte as it was before.
        EXPECT_EQ(ReadFile(path), before) << c.says;
    }
    // A bank suffix must be plain digits after exactly one space; signs, extra spaces, trailing
    // text and a number that wraps are all refused with 64.
    for (const char* bank : {"Bank 7junk", "Bank 0 1", "Bank  1", "Bank +1", "Bank 4294967296"}) {
        auto r = RunProcess({kCli, "get", path, std::string("[St_ChBank]GI_Sheet_Mch_Pmr,") + bank, "4", "2"});
        EXPECT_EQ(r.exitCode, 64) << bank;
        EXPECT_NE(r.err.find("Bank N"), std::string::npos) << r.err;
    }
    auto unknown = RunProcess({kCli, "get", path, "[St_Common]GI_Sheet_Nothing", "0", "0"});
    EXPECT_EQ(unknown.exitCode, 64);
    // An unknown sheet name points the user to the sheets command.
    EXPECT_NE(unknown.err.find("radclone-cli sheets"), std::string::npos);
}

TEST(CliCell, SheetsListsTheBanksOfTheFilesModelType) {
    // Without a file, sheets lists the LMR type's tree, which has 2Tone and no 5Tone sheets; the
    // PMR file's tree is the reverse.
    auto lmr = RunProcess({kCli, "sheets"});
    ASSERT_EQ(lmr.exitCode, 0);
    EXPECT_NE(lmr.out.find("[St_ChBank]GI_Sheet_Mch_Lmr,Bank 7\n"), std::string::npos);
    EXPECT_NE(lmr.out.find("[St_Common]GI_Sheet_Common\n"), std::string::npos);
    auto pmr = RunProcess({kCli, "sheets", kData + "/Initial_Pmr.cln"});
    EXPECT_NE(pmr.out.find("[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0\n"), std::string::npos);
    EXPECT_EQ(pmr.out.find("Lmr"), std::string::npos);
    // The tree of the model type: its signalling sheets, each listed once.
    EXPECT_NE(lmr.out.find("[St_Common]GI_Sheet_2Tone\n"), std::string::npos);
    EXPECT_EQ(lmr.out.find("5Tone"), std::string::npos);
    EXPECT_NE(pmr.out.find("[St_Common]GI_Sheet_5ToneRx\n"), std::string::npos);
    EXPECT_EQ(pmr.out.find("2Tone"), std::string::npos);
    // find and rfind agree only when "Bank 0" appears exactly once.
    EXPECT_EQ(pmr.out.find("Bank 0\n"), pmr.out.rfind("Bank 0\n"));
    // Every listed sheet lays out.
    size_t start = 0;
    // Walks the listing line by line and lays out every sheet named, each of which must exit 0.
    for (size_t nl; (nl = pmr.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        auto sheet = RunProcess({kCli, "sheet", pmr.out.substr(start, nl - start), kData + "/Initial_Pmr.cln"});
        EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
    }
}

// The text is converted to the radio's code page as the window's editor converts it; a text
// that would not read back as typed is refused, naming what would be stored, unless --fit.
TEST(CliCell, DisplayTextsAreConvertedAndMustFitUnlessAsked) {
    TempDir dir;
    const std::string path = dir.Write("radio.cln", ReadFile(kData + "/Initial_Pmr.cln"));
    ASSERT_EQ(RunProcess({kCli, "set", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqR[0]", "146.52"}).exitCode, 0);
    const std::string name = "CT_Mch.CL_Mch_Text[0]";
    // UTF-8 input is converted to Windows-1252, and non-ASCII bytes are shown as %XX.
    auto euro = RunProcess({kCli, "set", path, kBank0, "--cell", name, "A\u00e9\u20acB"});
    ASSERT_EQ(euro.exitCode, 0) << euro.err;
    EXPECT_EQ(euro.out, "A%E9%80B\n") << "Windows-1252: e acute E9, euro sign 80";

    const std::string before = ReadFile(path);
    struct Case {
        const char* typed;
        const char* says;
        const char* fitted;  // shown after --fit
    } cases[] = {
        {"NORTHERN", "would be stored as 'NORTH' (5 characters); the field holds 5", "NORTH"},
        {"AB\u4e2d", "would be stored as 'AB' (2 characters); a character the radio's code page lacks", "AB"},
        {"\u4e2dAB", "would be stored as ' AB' (3 characters)", " AB"},
    };
    // Without --fit, each case exits 1, names the stored form and --fit, and leaves the file
    // alone. With --fit, the same text is stored to another file and printed in its fitted form.
    for (const Case& c : cases) {
        auto refused = RunProcess({kCli, "set", path, kBank0, "--cell", name, c.typed});
        EXPECT_EQ(refused.exitCode, 1) << c.typed;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--fit"), std::string::npos) << refused.err;
        EXPECT_EQ(ReadFile(path), before) << "the file stays as it was";
        const std::string out = dir.File("fitted.cln");
        auto fitted = RunProcess({kCli, "set", path, kBank0, "--cell", name, c.typed, "--fit", "-o", out});
        ASSERT_EQ(fitted.exitCode, 0) << fitted.err;
        EXPECT_EQ(fitted.out, std::string(c.fitted) + "\n");
    }
}

// Bank counts, layouts and the new-channel row work as typing into radclone does.
TEST(CliCell, BankCellsMoveChannelsAsTheWindowDoes) {
    TempDir dir;
    const std::string path = dir.Write("radio.cln", ReadFile(kData + "/Initial_Pmr.cln"));
    const std::string banks = "[St_Common]GI_Sheet_BankOp";
    // Reads one bank's channel count from the bank-operation sheet.
    auto count = [&](int bank) {
        return RunProcess({kCli, "get", path, banks, "--cell", "CT_BankOp.CL_Mch_Bank[" + std::to_string(bank) + "]"})
            .out;
    };
    auto seven = RunProcess({kCli, "set", path, banks, "--cell", "CT_BankOp.CL_Mch_Bank[0]", "7"});
    ASSERT_EQ(seven.exitCode, 0) << seven.err;
    EXPECT_EQ(seven.out, "7\n");
    EXPECT_EQ(count(0), "7\n");

    // Bank 0 now ends after channel 6: its new-channel row is channel 7.
    auto added = RunProcess({kCli, "set", path, kBank0, "--cell", "CT_Mch.CL_Mch_FreqR[7]", "446.00625"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "446.006250\n");
    EXPECT_EQ(count(0), "8\n");

    auto layout = RunProcess(
        {kCli, "set", path, banks, "--cell", "CT_BankOp.CL_Bank_SelBankFree[0]", "Banks 1 and 2 with 4 channels each"});
    ASSERT_EQ(layout.exitCode, 0) << layout.err;
    EXPECT_EQ(count(0), "4\n");
    EXPECT_EQ(count(1), "4\n");
    auto back = RunProcess(
        {kCli, "set", path, banks, "--cell", "CT_BankOp.CL_Bank_SelBankFree[0]", "All 128 channels in bank 1"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(count(0), "128\n");
}
