#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> SampleLines() {
    return {
        "; comment before the first record",
        "#Alpha",
        "a0",
        "a1",
        "",
        "a3",
        "#alpha",
        "lower",
        "#Spaced ",
        "with space",
        "#",
        "not a header",
        "#Alpha",
        "second alpha",
        "#End_Of_Ovl",
        "#Hidden",
        "after the end",
    };
}

std::string Joined(const std::vector<std::string>& lines, const char* eol) {
    std::string s;
    for (const auto& l : lines) s += l + eol;
    return s;
}

}  // namespace

class GTexSources : public testing::TestWithParam<const char*> {
protected:
    // The same overlay as in-memory lines, as an LF file and as a CR LF file.
    void Load(cmcGTex& g, const std::vector<std::string>& lines) {
        std::string kind = GetParam();
        if (kind == "lines") {
            ASSERT_TRUE(g.SetLines(lines));
        } else {
            std::string path = dir_.Write("ovl", Joined(lines, kind == "crlf" ? "\r\n" : "\n"));
            ASSERT_TRUE(g.SetFileName(path));
        }
    }
    testing_support::TempDir dir_;
};

TEST_P(GTexSources, ReadsLinesAndRecords) {
    cmcGTex g;
    Load(g, SampleLines());
    EXPECT_EQ(g.GetText("Alpha"), "a0");
    EXPECT_EQ(g.GetText("Alpha", 3), "a3");
    EXPECT_EQ(g.GetText("Alpha", 1), "a1");  // restarts from the record's start
    EXPECT_EQ(g.GetText("Alpha", 2), "");
    EXPECT_EQ(g.GetText("Alpha", 4), "#alpha");  // reading by number runs on past the record
    EXPECT_EQ(g.GetText("Alpha", 5), "lower");
    EXPECT_EQ(g.GetRecordText("Alpha"), "a0\na1\n\na3");
    EXPECT_EQ(g.GetText("alpha"), "lower");               // keys are case-sensitive
    EXPECT_EQ(g.GetText("Spaced "), "with space");        // spaces belong to the key
    EXPECT_EQ(g.GetRecordText("Spaced "), "with space");  // a record's text stops at any '#' line
    EXPECT_EQ(g.GetText("Spaced ", 2), "not a header");   // but "#" alone is not a header
    EXPECT_EQ(g.GetText("End_Of_Ovl"), "#Hidden");
}

TEST_P(GTexSources, MissingKeysAreFatal) {
    for (const char* key : {"Spaced", "Hidden", "ALPHA", "Nothing"}) {
        EXPECT_EXIT(
            {
                cmcGTex g;
                Load(g, SampleLines());
                g.GetText("Alpha");
                g.GetText(key);
            },
            testing::ExitedWithCode(3), std::string("GTEX Error !.*The index '") + key + "' was not found\\.")
            << key;
    }
}

TEST_P(GTexSources, FirstOfTwoEqualKeysWins) {
    cmcGTex g;
    Load(g, SampleLines());
    EXPECT_EQ(g.GetText("Alpha"), "a0");
    EXPECT_EQ(g.GetRecordText("Alpha"), "a0\na1\n\na3");
}

// Looking keys up deep in the index moves them to the front; the list must stay whole, also
// when the node moved is the tail that later records are appended to.
TEST_P(GTexSources, MoveToFrontKeepsTheIndexWhole) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("#K" + std::to_string(i));
        lines.push_back("v" + std::to_string(i));
    }
    lines.push_back("#End_Of_Ovl");
    cmcGTex g;
    Load(g, lines);
    EXPECT_EQ(g.GetText("K14"), "v14");  // indexes K0..K14; K14 is the tail
    EXPECT_EQ(g.GetText("K14"), "v14");  // found at position 14: moves to the front
    EXPECT_EQ(g.GetText("K39"), "v39");  // appends after the new tail
    for (int round = 0; round < 3; ++round)
        for (int i : {0, 13, 12, 38, 11, 20, 1, 39, 14, 25})
            ASSERT_EQ(g.GetText("K" + std::to_string(i)), "v" + std::to_string(i)) << i;
    for (int i = 39; i >= 0; --i) ASSERT_EQ(g.GetRecordText("K" + std::to_string(i)), "v" + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Sources, GTexSources, testing::Values("lines", "lf", "crlf"));

TEST(cmcGTex, SourceIsSetOnce) {
    cmcGTex g;
    EXPECT_TRUE(g.SetLines({"#A", "x", "#End_Of_Ovl"}));
    EXPECT_FALSE(g.SetLines({"#A", "y", "#End_Of_Ovl"}));
    EXPECT_FALSE(g.SetFileName("/nonexistent"));
    EXPECT_EQ(g.GetText("A"), "x");
}

TEST(cmcGTex, LongLinesAreSplitAt8191Characters) {
    testing_support::TempDir dir;
    std::string exact(8191, 'x'), longer(8192, 'y');
    std::string path = dir.Write("ovl", "#Exact\n" + exact + "\nnext\n#Longer\n" + longer + "\nnext\n#End_Of_Ovl\n");
    cmcGTex g;
    g.SetFileName(path);
    EXPECT_EQ(g.GetText("Exact"), exact);
    EXPECT_EQ(g.GetText("Exact", 1), "next");
    EXPECT_EQ(g.GetText("Longer"), std::string(8191, 'y'));
    EXPECT_EQ(g.GetText("Longer", 1), "y");
    EXPECT_EQ(g.GetText("Longer", 2), "next");

    cmcGTex mem;
    mem.SetLines({"#Long", longer, "#End_Of_Ovl"});
    EXPECT_EQ(mem.GetText("Long"), std::string(8191, 'y'));  // an array element is cut, never split
}

TEST(cmcGTex, LinesEvictedFromTheCacheReadTheSameAgain) {
    testing_support::TempDir dir;
    std::string text = "#Many\n";
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    text += "#End_Of_Ovl\n";
    cmcGTex g;
    g.SetFileName(dir.Write("ovl", text));
    for (int i = 0; i < 65; ++i) ASSERT_EQ(g.GetText("Many", i), "line " + std::to_string(i));
    EXPECT_EQ(g.GetText("Many", 0), "line 0");  // no longer cached
    for (int i : {199, 3, 150, 64, 65, 0, 199}) ASSERT_EQ(g.GetText("Many", i), "line " + std::to_string(i));
}

TEST(cmcGTexDeathTest, MissingOrTruncatedOverlaysAreFatal) {
    testing_support::TempDir dir;
    // No file at all: the first key asked for is named.
    EXPECT_EXIT(
        {
            cmcGTex g;
            g.SetFileName(dir.File("missing.OVL"));
            g.GetText("GI_Sys_AppTitle");
        },
        testing::ExitedWithCode(3), "The index 'GI_Sys_AppTitle' was not found");
    // A directory in place of the file.
    EXPECT_EXIT(
        {
            cmcGTex g;
            g.SetFileName(dir.Path());
            g.GetText("GI_Sys_AppTitle");
        },
        testing::ExitedWithCode(3), "The index 'GI_Sys_AppTitle' was not found");
    // What never ends or is far larger than any overlay is refused at once, not read through.
    std::string huge = dir.File("huge.OVL");
    ASSERT_EQ(truncate(dir.Write("huge.OVL", "#Title\nx\n").c_str(), off_t{8} << 30), 0);  // sparse
    for (const std::string& path : {std::string("/dev/zero"), huge}) {
        EXPECT_EXIT(
            {
                cmcGTex g;
                g.SetFileName(path);
                g.GetText("GI_Sys_AppTitle");
            },
            testing::ExitedWithCode(3), "The index 'GI_Sys_AppTitle' was not found");
    }
    // Cut off before "#End_Of_Ovl": a record runs into the end of the file.
    std::string cut = dir.Write("cut.OVL", "#First\none\n#Last\nx\ny\n");
    EXPECT_EXIT(
        {
            cmcGTex g;
            g.SetFileName(cut);
            g.GetText("First");
            g.GetRecordText("Last");
        },
        testing::ExitedWithCode(3), "The index 'Last' was not found");
    // Reading past the end of in-memory lines.
    EXPECT_EXIT(
        {
            cmcGTex g;
            g.SetLines({"#A", "x", "#End_Of_Ovl"});
            g.GetText("A", 2);
        },
        testing::ExitedWithCode(3), "The index 'A' was not found");
    EXPECT_EXIT(
        {
            cmcGTex g;
            g.GetText("A");
        },
        testing::ExitedWithCode(3), "The index 'A' was not found");
}

TEST(cmcGTex, ShippedOverlayEndsProperlyAndHasTheCoreTexts) {
    cmcGTex g;
    g.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    for (const char* key :
         {"GI_Sys_AppTitle", "GI_Mess_FileErr_Headline", "GI_Mess_FileErr_FileOpen", "GI_Mess_FileErr_FileAccess",
          "GI_Mess_FileErr_Model", "GI_Mess_FileErr_Extra", "GI_Mess_FileErr_MapRev", "GI_Mess_FileErr_Format",
          "GI_Mess_FileErr_Coverage", "GI_Mess_FileErr_Data", "GI_Mess_FileErr_Newer"})
        EXPECT_FALSE(g.GetText(key).empty()) << key;
}
