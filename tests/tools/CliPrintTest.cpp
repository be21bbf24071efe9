/*
 * Runs radclone-cli's print command with every display variable removed and inspects the PDFs it
 * writes with poppler's pdfinfo and pdftotext. The tests cover printing the whole sheet tree, one
 * bank sheet, argument and file errors that must leave no PDF, and writes cut short by a file size
 * limit that must keep the existing file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;

namespace {
const std::string kCli = std::string(RADCLONE_BIN) + "/radclone-cli";
const std::string kData = RADCLONE_DATA;

// The poppler tool at /usr/bin (scripts/setup installs poppler-utils).
std::string Poppler(const char* tool) {
    std::string path = std::string("/usr/bin/") + tool;
    // A missing tool is a non-fatal failure; the path is still returned, so a later run of the
    // tool fails and shows its own error.
    EXPECT_EQ(::access(path.c_str(), X_OK), 0) << tool << " is missing: run scripts/setup";
    return path;
}

int PdfPages(const std::string& pdf) {
    auto info = RunProcess({Poppler("pdfinfo"), pdf});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const size_t at = info.out.find("Pages:");
    // stoi skips the spaces after "Pages:". If the line is absent the result is -1, which matches
    // no real page count.
    return at == std::string::npos ? -1 : std::stoi(info.out.substr(at + 6));
}

std::string PageText(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    // The same -f and -l value limits extraction to one page, "-" sends the text to stdout, and
    // -layout keeps the columns in line.
    return RunProcess({Poppler("pdftotext"), "-layout", "-f", n, "-l", n, pdf, "-"}).out;
}

// radclone-cli as it runs on a machine without any display.
testing_support::ProcessResult Headless(std::vector<std::string> args) {
    // env -u removes DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM before running the CLI, so print
    // gets no display settings.
    std::vector<std::string> argv{"/usr/bin/env",    "-u", "DISPLAY",         "-u",
                                  "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", kCli};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
}
}  // namespace

TEST(CliPrint, AllSheetsOfTheTreeMakeOnePdfWithoutADisplay) {
    TempDir dir;
    const std::string pdf = dir.File("all.pdf");
    auto r = Headless({"print", kData + "/Initial_Pmr.cln", "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One line per printed sheet (descriptor, pages), in the order of `sheets`, then the total.
    auto sheets = RunProcess({kCli, "sheets", kData + "/Initial_Pmr.cln"});
    // Each summary line is the descriptor, a tab and its page count. The first descriptor must
    // match the first line of the sheets command's output.
    size_t at = r.out.find('\t');
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.out.substr(0, at), sheets.out.substr(0, sheets.out.find('\n'))) << "tree order";
    // The total follows the last ": " in the output.
    const size_t total = r.out.rfind(": ");
    ASSERT_NE(total, std::string::npos);
    const int pages = std::stoi(r.out.substr(total + 2));
    EXPECT_EQ(PdfPages(pdf), pages);
    EXPECT_GE(pages, 2);
    const std::string first = PageText(pdf, 1);
    EXPECT_NE(first.find("Common Settings"), std::string::npos) << first;
    EXPECT_NE(first.find("VR-6600LX Clone Programmer"), std::string::npos) << "header";
    EXPECT_NE(first.find("Vexa"), std::string::npos) << "footer";
    const std::string last = PageText(pdf, pages);
    EXPECT_NE(last.find("User Tones"), std::string::npos) << "the tree's last sheet: " << last;
}

TEST(CliPrint, OneSheetRepeatsItsTitleRowsOnEveryPage) {
    TempDir dir;
    const std::string pdf = dir.File("bank.pdf");
    auto r =
        Headless({"print", kData + "/Initial_Lmr.cln", "--sheet", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0", "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PageText(pdf, page);
        // The descriptor's Bank 0 appears as Bank 1 in the page title.
        EXPECT_NE(text.find("Memory Channels - Bank 1"), std::string::npos) << page;
        EXPECT_NE(text.find("CH"), std::string::npos) << "the title rows on page " << page;
    }
}

TEST(CliPrint, ProblemsAreNamedAndWriteNoFile) {
    TempDir dir;
    const std::string out = dir.File("out.pdf");
    const std::string lmr = kData + "/Initial_Lmr.cln";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"print", dir.File("missing.cln"), "-o", out}, 1, ""},
        {{"print", dir.Write("bad.cln", "not a clone file\n"), "-o", out}, 6, ""},
        {{"print", lmr, "--sheet", "[St_Common]GI_Sheet_Nothing", "-o", out}, 64, "radclone-cli sheets"},
        {{"print", lmr, "--sheet", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 9", "-o", out}, 64, "Bank N"},
        {{"print", lmr}, 64, "-o OUT.pdf"},
        {{"print", lmr, "-o"}, 64, "-o needs a value"},
        {{"print", lmr, "-o", out, "--color"}, 64, "--color"},
        {{"print", lmr, "-o", dir.File("no-such-folder/out.pdf")}, 2, "no-such-folder/out.pdf"},
        {{"print", lmr, "--sheet", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 7", "-o", out}, 1, "nothing to print"},
        {{"print", lmr, "-o", "/dev/full"}, 2, "/dev/full"},
        {{"print", lmr, "-o", "/proc/version"}, 2, "/proc/version"},
        {{"print", lmr, "-o", dir.Path()}, 2, dir.Path()},
    };
    // An empty says matches any stderr, since find("") returns 0. Every case, successful or not,
    // must leave out.pdf absent.
    for (const auto& c : cases) {
        auto r = Headless(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args.back();
    }
}

// A PDF that cannot be written whole (here a file size limit stands in for a full disk) is a
// failure, and a good PDF already there stays as it was; so does a clone file, and no temporary
// file is left behind.
TEST(CliPrint, AWriteThatFailsKeepsTheOldFile) {
    TempDir dir;
    const std::string lmr = dir.Write("radio.cln", ReadFile(kData + "/Initial_Lmr.cln"));
    const std::string pdf = dir.File("kept.pdf");
    ASSERT_EQ(Headless({"print", lmr, "-o", pdf}).exitCode, 0);
    const std::string goodPdf = ReadFile(pdf), goodClone = ReadFile(lmr);
    // More than 16 KiB keeps the good PDF larger than the 8-block limit below, whether the shell
    // counts 512- or 1024-byte blocks.
    ASSERT_GT(goodPdf.size(), 16u * 1024);
    struct Case {
        std::vector<std::string> args;
        const std::string& file;
        const std::string& before;
    } cases[] = {
        {{"print", lmr, "-o", pdf}, pdf, goodPdf},
        {{"set", lmr, "[St_Common]GI_Sheet_Common", "10", "1", "120"}, lmr, goodClone},
    };
    for (const Case& c : cases) {
        // sh sets the size limit and then execs "$0" "$@", that is env with the remaining
        // arguments, so the CLI inherits the limit.
        std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -f 8; exec \"$0\" \"$@\"", "/usr/bin/env", "-u",
                                         "DISPLAY", kCli};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunProcess(argv);
        EXPECT_EQ(r.exitCode, 2) << c.args[0] << ": " << r.err;
        EXPECT_EQ(ReadFile(c.file), c.before) << c.args[0];
        int entries = 0;
        // Only radio.cln and kept.pdf may remain as regular files; any temporary file left behind
        // raises the count.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) entries += e.is_regular_file();
        EXPECT_EQ(entries, 2) << "a temporary file was left behind";
    }
}
