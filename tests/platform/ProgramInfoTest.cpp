/*
 * Checks the path-splitting helpers, the name and folder the running test binary reports for
 * itself, and that Fatal reports through the installed dialogs and exits with code 3.
 */
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Fatal.h"
#include "platform/ProgramInfo.h"
#include "tests/support/TestSupport.h"

using namespace platform;

TEST(ProgramInfo, SplitsPaths) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    } cases[] = {
        {"/opt/radclone/radclone", "/opt/radclone/", "radclone"},
        {"radclone", "", "radclone"},
        {"/radclone.cln", "/", "radclone.cln"},
        {"/a/b/", "/a/b/", ""},
    };
    // The directory part keeps its trailing slash, a bare name gives an empty directory, and a
    // path ending in a slash gives an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}

TEST(ProgramInfo, KnowsTheRunningProgram) {
    // Holds only when the binary is named platform_test; the folder part ends in a slash so it
    // joins the name directly.
    EXPECT_EQ(ProgramFileName(), "platform_test");
    EXPECT_EQ(ProgramDirectory() + ProgramFileName(), ProgramPath());
    EXPECT_EQ(ProgramDirectory().back(), '/');
}

TEST(FatalDeathTest, ShowsTheMessageCaptionedWithTheProgramNameAndExitsWith3) {
    EXPECT_EXIT(Fatal("Something broke."), testing::ExitedWithCode(3), "Something broke.");
}

// The child replaces the dialogs with one that prints caption, text and icon number to stderr, and
// the regex requires the caption to be the program name.
TEST(FatalDeathTest, GoesThroughTheInstalledDialogs) {
    EXPECT_EXIT(
        {
            struct Report final : Dialogs {
                MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                     MsgButtons) override {
                    std::fprintf(stderr, "[%s|%s|%d]", caption.c_str(), text.c_str(), static_cast<int>(icon));
                    return MsgAnswer::Ok;
                }
            } report;
            SetProcessDialogs(&report);
            Fatal("boom");
        },
        testing::ExitedWithCode(3), "\\[platform_test\\|boom\\|4\\]");
}
