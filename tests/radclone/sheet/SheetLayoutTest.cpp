/*
 * Checks how a sheet is laid out from overlay lines. The tests cover descriptor parsing, loop
 * blocks and their counters, style items and fixed lines. They also cover automatic column and row
 * sizes, the filters of common sheets, and the fatal exits on bad definitions or cell access. Each
 * test builds through SheetBench and reads back the grid text, each row's source line, sizes or
 * attributes.
 */
#include <gtest/gtest.h>

#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/SheetText.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

namespace {

// The definition line each grid row came from, so loops and filters can be traced to their source.
std::vector<int32_t> SourceLines(const cuiSheet& s) {
    std::vector<int32_t> lines;
    for (int32_t r = 0; r < s.RowCount(); ++r) lines.push_back(s.RowAttr(r).sourceLine);
    return lines;
}

}  // namespace

TEST(SheetDescriptor, SplitsClassRecordBaseAndParameter) {
    // The class comes only from a closed bracket at the start; the parameter is everything after
    // the first comma, brackets included.
    struct Case {
        std::string text, cls, base, parameter;
    } cases[] = {
        {"[St_ChBank]GI_Sheet_Mch,Bank 3", "St_ChBank", "GI_Sheet_Mch", "Bank 3"},
        {"[St_Common]GI_Sheet_SetMode", "St_Common", "GI_Sheet_SetMode", ""},
        {"GI_Sheet_Plain,a,b", "", "GI_Sheet_Plain", "a,b"},
        {"GI_Sheet_X,[St_Common]", "", "GI_Sheet_X", "[St_Common]"},
        {"[Unclosed", "", "[Unclosed", ""},
    };
    for (const auto& c : cases) {
        datSheetDescriptor d = ParseSheetDescriptor(c.text);
        EXPECT_EQ(d.sheetClass, c.cls) << c.text;
        EXPECT_EQ(d.recordBase, c.base) << c.text;
        EXPECT_EQ(d.parameter, c.parameter) << c.text;
    }
}

TEST(SheetLayout, LoopsRepeatTheirBlockAfterTheLoopToLine) {
    SheetBench b(SheetBench::Sheet({
        "Head|{(%CT_Mch.CL_Mch_No[0])}",  // 0; cells without a category take the basic cell's (none)
        ":(LoopFrom 3)",                  // 1
        "{S(%CT_Mch.CL_Mch_FreqR[5])(@ch1++)}",
        ":(LoopTo)",
        ":(LoopFrom 0)",  // 4: counts as 1
        "{(%CL_Mch_Text[9])}",
        ":(LoopTo)",
        ":(LoopFrom 2)(SelectOFF)",  // 7: a two-line block, re-parsed each time
        "{(%CT_Mch.CL_Mch_No[@ch0])}No.\\(@ch0+1)",
        ":(SelectON)",  // directive lines inside a block are no rows
        "{(%CT_Mch.CL_Mch_Text[@ch0])(@ch0++)}",
        ":(LoopTo)(LoopFrom)",  // a LoopFrom without a count does nothing
        "Foot",
    }));
    auto s = b.Build();
    EXPECT_EQ(SheetGridText(*s),
              "Head\t{CT_Mch.CL_Mch_No[0]}\n"
              "{CT_Mch.CL_Mch_FreqR[5]}\t\n"
              "{CT_Mch.CL_Mch_FreqR[6]}\t\n"
              "{CT_Mch.CL_Mch_FreqR[7]}\t\n"
              "{CL_Mch_Text[9]}\t\n"
              "{CT_Mch.CL_Mch_No[0]}No.1\t\n"
              "{CT_Mch.CL_Mch_Text[0]}\t\n"
              "{CT_Mch.CL_Mch_No[1]}No.2\t\n"
              "{CT_Mch.CL_Mch_Text[1]}\t\n"
              "Foot\t\n");
    EXPECT_EQ(SourceLines(*s), (std::vector<int32_t>{0, 2, 2, 2, 5, 8, 10, 8, 10, 12}));
    EXPECT_EQ(s->Counters()[1], 1) << "a repeated single-line block is copied, not parsed again";
    // The two-line block runs @ch0++ once per pass, leaving 2.
    EXPECT_EQ(s->Counters()[0], 2);
    EXPECT_EQ(s->CapsuleAt(1, 0).CellText(), "");
    EXPECT_EQ(b.Build()->Counters()[0], 2) << "each sheet starts with zeroed counters";

    // Each copy adds one to the index, so 2147483647 becomes INT32_MIN on row 1.
    SheetBench top(SheetBench::Sheet({":(LoopFrom 2)", "{(%Flex0[2147483647])}", ":(LoopTo)"}));
    EXPECT_EQ(top.Build()->CapsuleAt(0, 1).index, INT32_MIN) << "a copied index wraps";

    std::vector<bool> selectable;
    for (int32_t r = 0; r < s->RowCount(); ++r) selectable.push_back(s->RowAttr(r).selectable);
    // Only row 5, the first No. row, is unselectable: SelectOFF sits on the LoopFrom line and runs
    // once, while the SelectON inside the block stays in force for the second pass.
    EXPECT_EQ(selectable, (std::vector<bool>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(s->MinSelCol(), 0);
    EXPECT_EQ(s->MinSelRow(), 1);
    EXPECT_EQ(s->CapsuleAt(0, 1).parent, &s->BasicCell());
}

TEST(SheetLayout, StyleItemsAndFixedLines) {
    // FixedRows=5 on three rows yields 2 and the later FixedCols=-2 yields 0; lowercase line and
    // NoPrint followed by a space are not recognised; an empty TitleString keeps the earlier
    // title; unknown items and TitleColor leave these fields alone.
    struct Case {
        std::string style;
        int32_t fixedCols, fixedRows;
        uint8_t multiSelect;
        bool noPrint;
        std::string title;
    } cases[] = {
        {"(FixedCols=1)(FixedRows=1)", 1, 1, 0, false, ""},
        {"(FixedRows=5)(FixedCols=9)(FixedCols=-2)", 0, 2, 0, false, ""},
        {"(MultiSelect=line)(NoPrint )", 0, 0, 0, false, ""},
        {"(MultiSelect=Line)(NoPrint)(TitleString=Channels)(TitleString=)", 0, 0, 2, true, "Channels"},
        {"(MultiSelect=Cell)(Unknown=3)(TitleColor=clRed)", 0, 0, 1, false, ""},
    };
    for (const auto& c : cases) {
        SheetBench b(SheetBench::Sheet({"a|b|c", "{S}d|e", "f"}, c.style));
        auto s = b.Build();
        EXPECT_EQ(s->GridFixedCols(), c.fixedCols) << c.style;
        EXPECT_EQ(s->GridFixedRows(), c.fixedRows) << c.style;
        EXPECT_EQ(s->MultiSelect(), c.multiSelect) << c.style;
        EXPECT_EQ(s->NoPrint(), c.noPrint) << c.style;
        EXPECT_EQ(s->IsPrintable(), !c.noPrint) << c.style;
        EXPECT_EQ(s->TitleText(), c.title) << c.style;
        // The short row {S}d|e has no cell of its own in column 2, yet that cell reports
        // inSelectableRow whenever multi-select is on.
        EXPECT_EQ(s->CellAt(2, 1).inSelectableRow, c.multiSelect != 0) << c.style;
    }
    SheetBench b(SheetBench::Sheet({"a"}, "(TitleColor=clRed)(TitleFont=,Serif,clBlue,,,fsItalic,)"));
    auto s = b.Build();
    EXPECT_EQ(s->TitleColor(), 0x000000FFu);
    ASSERT_TRUE(s->TitleFont());
    // The TitleFont fields are positional: the second gives the name and the sixth the style.
    EXPECT_EQ(s->TitleFont()->name, "Serif");
    EXPECT_EQ(s->TitleFont()->style, platform::Font::kItalic);
}

TEST(SheetLayout, AutoSizesMeasureTheEffectiveFont) {
    // Columns and rows stay one unit wide unless a cell asks to grow them.
    std::vector<std::string> cells = {
        "{W}abcd|x|{H}one\\ntwo|{W(Font=,,,-8,,,)}abcd",
        "{WH}abcdefgh|{H}",
    };
    // At 0 dpi a growing column is characters times character width plus 8, e.g. 8 × 9 + 8 = 80
    // for abcdefgh; a growing row is lines times line height plus twice the margin, e.g. 2 × 17 +
    // 2 = 36 for one\ntwo; at 240 dpi the added width is 16 and the margin 2.
    struct Case {
        int32_t dpi, percentage, fontHeight, printRatio;
        std::vector<int32_t> widths, heights;
    } cases[] = {
        // height -17: 9 per character, 17 per line, margin 1
        {0, 100, 0, 100, {80, 1, 1, 24}, {36, 19}},
        {0, 200, 0, 100, {8 * 17 + 8, 1, 1, 24}, {70, 36}},
        {0, 100, -20, 100, {88, 1, 1, 24}, {42, 22}},
        // 240 dpi: margin 2; the print ratio scales the basic font, not the cell's own
        {240, 100, 0, 50, {8 * 4 + 16, 2, 2, 4 * 4 + 16}, {20, 12}},
        {240, 100, 0, 100, {8 * 9 + 16, 2, 2, 4 * 4 + 16}, {38, 21}},
    };
    for (const auto& c : cases) {
        char style[64];
        std::snprintf(style, sizeof style, "(PrintFontRatio=%d)", c.printRatio);
        SheetBench b(SheetBench::Sheet(cells, style));
        b.env.fontPercentage = c.percentage;
        // CreateSheet instead of Build, so the resolution and font height are set before the
        // layout runs.
        auto s = CreateSheet("S", b.overlay, b.measurer, b.env);
        s->SetPrinterResolution(c.dpi);
        s->SetFontHeight(c.fontHeight);
        s->Build();
        std::vector<int32_t> widths, heights;
        for (int32_t i = 0; i < s->ColCount(); ++i) widths.push_back(s->ColWidth(i));
        for (int32_t i = 0; i < s->RowCount(); ++i) heights.push_back(s->RowHeight(i));
        EXPECT_EQ(widths, c.widths) << c.dpi << " " << c.percentage;
        EXPECT_EQ(heights, c.heights) << c.dpi << " " << c.percentage;
        int32_t sumW = 0, sumH = 0;
        for (int32_t w : widths) sumW += w;
        for (int32_t h : heights) sumH += h;
        // ContentWidth adds its argument to the column sum.
        EXPECT_EQ(s->ContentWidth(7), sumW + 7);
        EXPECT_EQ(s->ContentHeight(), sumH);
    }
    // 1 001 lines of 4096 pixels in each of 600 rows: the sum stops at the largest value.
    std::string tall = "{H(Font=,,,4096,,,)}";
    for (int i = 0; i < 1000; ++i) tall += "\\n";
    // Each row is 1001 × 4096 + 2 = 4 100 098 high, and 600 of them exceed INT32_MAX.
    auto s = SheetBench(SheetBench::Sheet({":(LoopFrom 600)", tall, ":(LoopTo)"})).Build();
    EXPECT_EQ(s->RowHeight(599), 1001 * 4096 + 2);
    EXPECT_EQ(s->ContentHeight(), INT32_MAX);
}

TEST(SheetLayout, CommonSheetFiltersSkipDefinitionLines) {
    std::vector<std::string> cells = {
        ":(Only_Lmr 2)",  // 0
        "lmr1",           // 1
        "lmr2",           // 2
        ":(Only_Pmr 1)(Only_USET1 5)",
        "pmr",  // 4
        ":(Only_SACC 1)(Only_EXT1 1)(Only_Lmr)",
        "sacc",  // 6
        "all",   // 7
    };
    struct Case {
        bool pmr, sacc;
        std::string grid;
        std::vector<int32_t> lines;
    } cases[] = {
        {false, false, "lmr1\nlmr2\nall\n", {1, 2, 7}},
        {true, false, "pmr\nall\n", {4, 7}},
        {true, true, "pmr\nsacc\nall\n", {4, 6, 7}},
    };
    for (const auto& c : cases) {
        SheetBench b(SheetBench::Sheet(cells));
        b.env.pmrSelected = c.pmr;
        b.env.saccOption = c.sacc;
        // The filters act only on a sheet built with the St_Common class.
        auto s = b.Build("[St_Common]S");
        EXPECT_EQ(SheetGridText(*s), c.grid);
        EXPECT_EQ(SourceLines(*s), c.lines);
        EXPECT_EQ(SheetGridText(*b.Build("S")), "lmr1\nlmr2\npmr\nsacc\nall\n") << "plain sheets know no filters";
    }
}

TEST(SheetLayoutDeathTest, DefinitionAndSelectionErrorsAreFatal) {
    // Each fatal case runs in a child process that must exit with code 3 and print the given
    // message.
    EXPECT_EXIT(SheetBench(SheetBench::Sheet({":(SelectOFF)", ""})).Build(), testing::ExitedWithCode(3),
                "^Illegal Cell assign");
    EXPECT_EXIT(SheetBench(SheetBench::Sheet({"#"})).Build(), testing::ExitedWithCode(3), "^Illegal Cell assign");
    SheetBench b(SheetBench::Sheet({"a|b", "c"}));
    // Asking for a cell before Build is fatal.
    EXPECT_EXIT(CreateSheet("S", b.overlay, b.measurer, b.env)->CellAt(0, 0), testing::ExitedWithCode(3),
                "^Illegal Cell selection");
    auto s = b.Build();
    EXPECT_EQ(s->CapsuleAt(1, 1).label, kNoLabel) << "short rows leave fresh capsules";
    // The grid is two columns by two rows, so column 2, row 2 and negative positions fall outside
    // it.
    for (auto [col, row] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_EXIT(s->CellAt(col, row), testing::ExitedWithCode(3), "^Illegal Cell selection");
    }
    // A sheet whose style record is missing exits with code 3 as well.
    EXPECT_EXIT(SheetBench({}).Build("Nothing"), testing::ExitedWithCode(3), "The index 'Nothing_Style'");
    // Repeats and widths past any real sheet end the same way instead of exhausting memory.
    std::string wideRow;
    for (int i = 0; i < 4000; ++i) wideRow += "a|";
    for (const auto& cells : {std::vector<std::string>{":(LoopFrom 2000000000)", "a", ":(LoopTo)"},
                              std::vector<std::string>{":(LoopFrom 100)", wideRow, ":(LoopTo)"}}) {
        EXPECT_EXIT(SheetBench(SheetBench::Sheet(cells)).Build(), testing::ExitedWithCode(3), "^Illegal Cell assign");
    }
}
