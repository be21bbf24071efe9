#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "radclone/sheet/SheetPrinter.h"
#include "tests/radclone/sheet/GridDoubles.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

using platform::Box;

namespace {

// At 72 dpi a point is a dot: the cells' 10-point font is 10 dots high and 5 wide (fixed-width
// measurer), an auto-sized row 12 dots (font + 2 x margin 1). The 10-point frame takes 22 dots
// above the cells and 24 below them, so a 200 x 166 page without margins leaves 200 x 120 dots.
constexpr int32_t kDpi = 72;

datPrintLayout Layout() {
    datPrintLayout l;
    l.fontPoints = 10;
    l.framePoints = 10;
    l.headerRight = "App 1.0";
    l.footerRight = "Maker";
    return l;
}

// Makes the bench's sheet for the device at the font height asked for; counts the calls.
struct Maker {
    Maker(SheetBench& b, RecordingPrintDevice& d) : bench(b), device(d) {}
    SheetBench& bench;
    RecordingPrintDevice& device;
    std::vector<int32_t> heights;
    SheetPrinter::SheetMaker Fn() {
        return [this](int32_t h) {
            heights.push_back(h);
            auto sheet = CreateSheet("S", bench.overlay, device.Measurer(), bench.env);
            sheet->SetPrinterResolution(device.Dpi());
            sheet->SetFontHeight(h);
            sheet->Build();
            return sheet;
        };
    }
};

// A job on a 200 x 166 page over the bench's sheet, its document open.
struct Job {
    explicit Job(const SheetBench::Records& records) : bench(records), printer(device, Layout()), maker(bench, device) {
        printer.StartJob();
        EXPECT_TRUE(device.BeginDocument());
    }
    std::tuple<RecordingPrintDevice&, SheetPrinter&, Maker&> Parts() { return {device, printer, maker}; }
    SheetBench bench;
    RecordingPrintDevice device{kDpi, 200, 166};
    SheetPrinter printer;
    Maker maker;
};

// A sheet with a fixed row of titles and `rows` rows whose first cell is R0, R1, ...
SheetBench::Records NumberedRows(int rows, const std::string& style = "(TitleString=Numbers)(FixedRows=1)",
                                 const std::string& titles = "{WH}CH|{WH}Name", const std::string& cells = "|{WH}x") {
    std::vector<std::string> lines{titles};
    for (int r = 0; r < rows; ++r) lines.push_back("{WH}R" + std::to_string(r) + cells);
    return SheetBench::Sheet(lines, style);
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

TEST(SheetPrinter, MarginsCutTheFractionAfterTheSubtraction) {
    struct Case {
        int32_t dpi, mm[4], width, height;
        Box expected;
    } cases[] = {
        {600, {10, 10, 10, 10}, 4960, 7016, {236, 236, 4960 - 237, 7016 - 237}},
        {300, {15, 12, 12, 12}, 2480, 3508, {177, 141, 2480 - 142, 3508 - 142}},
        {72, {0, 0, 0, 0}, 200, 166, {0, 0, 200, 166}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetPrinter::MarginRect(c.mm, c.dpi, c.width, c.height), c.expected) << c.dpi;
    }
}

TEST(SheetPrinter, LayoutComesFromTheOverlayWithSafeValues) {
    struct Case {
        std::string margins, points;
        int32_t mm[4];
        int32_t fontPoints;
    } cases[] = {
        {"10,10,10,10", "9", {10, 10, 10, 10}, 9},
        {" 15 ,\t12, 12 ,12", "12", {15, 12, 12, 12}, 12},
        {"10,x,-3", "0", {10, 0, 0, 0}, 1},  // no number, negative, missing: no margin; a font of at least 1 point
    };
    for (const auto& c : cases) {
        SheetBench b({{"GI_Sys_Printer_Margins", {c.margins}},
                      {"GI_Sys_Printer_FontPoints", {c.points}},
                      {"GI_Sys_Printer_FrameFont", {"8"}},
                      {"GI_Sys_AppTitleRev", {"Title 1.0"}},
                      {"GI_Sys_Maker", {"Vexa"}}});
        datPrintLayout l = datPrintLayout::FromOverlay(b.overlay);
        EXPECT_TRUE(std::equal(l.marginsMm, l.marginsMm + 4, c.mm)) << c.margins;
        EXPECT_EQ(l.fontPoints, c.fontPoints) << c.points;
        EXPECT_EQ(l.headerRight, "Title 1.0");
        EXPECT_EQ(l.footerRight, "Vexa");
    }
}

TEST(SheetPrinter, RowsRunOnToNewPagesUnderTheFixedRowsAndTheFrame) {
    Job job(NumberedRows(30));
    auto [device, printer, maker] = job.Parts();
    EXPECT_EQ(printer.PrintSheet(maker.Fn()), 4);  // 9 rows under the fixed row fit a page: 9, 9, 9, 3
    EXPECT_EQ(maker.heights, std::vector<int32_t>{-10}) << "a sheet that fits is made once, at the print font";
    ASSERT_EQ(device.pages.size(), 4u);
    for (size_t page = 0; page < 4; ++page) {
        std::vector<std::string> texts = device.Texts(page);
        EXPECT_EQ(texts.at(0), "Numbers") << "the title heads every page";
        EXPECT_TRUE(Has(texts, "App 1.0") && Has(texts, "Maker")) << page;
        EXPECT_TRUE(Has(texts, "CH") && Has(texts, "Name")) << "the fixed row repeats on page " << page;
        const std::string first = "R" + std::to_string(9 * page);
        EXPECT_TRUE(Has(texts, first)) << first;
        EXPECT_FALSE(Has(texts, "R" + std::to_string(9 * page + 9))) << page;
    }
    // The header sits at the margins' corner, the program's name ends a dot left of the right margin.
    const auto& head = device.pages[0].texts;
    EXPECT_EQ(head[0].x, 0);
    EXPECT_EQ(head[0].y, 0);
    EXPECT_EQ(head[1].x + 7 * 5, 200 - 1);
    // The cells start 22 dots down (title 10, gap 2, bar 2, five bars' space 10).
    auto ch = std::find_if(head.begin(), head.end(), [](const auto& t) { return t.text == "CH"; });
    ASSERT_NE(ch, head.end());
    EXPECT_EQ(ch->y, 22 + 1);
    // The footer: the maker's name 11 dots above the bottom, right-aligned; a bar 2 dots high
    // ends 12 dots above the bottom, the header's bar 12 dots below the top.
    EXPECT_EQ(head[2].text, "Maker");
    EXPECT_EQ(head[2].y, 166 - 11);
    EXPECT_EQ(head[2].x + 5 * 5, 200 - 1);
    std::vector<Box> bars;
    for (const auto& f : device.pages[0].fills)
        if (f.color == 0x00000000) bars.push_back(f.box);
    EXPECT_EQ(bars, (std::vector<Box>{{0, 12, 200, 14}, {0, 152, 200, 154}}));
    EXPECT_TRUE(printer.PagePrinted());
}

TEST(SheetPrinter, PagesRunAcrossThenDownAndStartANewPageOnlyAfterTheFirst) {
    // Four 63-dot columns after the fixed one (23 dots): two fit across 200 dots.
    Job job(NumberedRows(12, "(TitleString=Grid)(FixedCols=1)(FixedRows=1)",
                         "{WH}CH|{WH}aaaaaaaaaaa|{WH}bbbbbbbbbbb|{WH}ccccccccccc|{WH}ddddddddddd", "|1|2|3|4"));
    auto [device, printer, maker] = job.Parts();
    EXPECT_EQ(printer.PrintSheet(maker.Fn()), 4);
    ASSERT_EQ(device.pages.size(), 4u);
    auto firstColumn = [&](size_t page) { return device.Texts(page).at(4); };  // after title, right, footer, CH
    EXPECT_EQ(firstColumn(0), "aaaaaaaaaaa");
    EXPECT_EQ(firstColumn(1), "ccccccccccc");
    EXPECT_EQ(firstColumn(2), "aaaaaaaaaaa");
    EXPECT_TRUE(Has(device.Texts(2), "R9") && !Has(device.Texts(2), "R8"));
    EXPECT_TRUE(Has(device.Texts(3), "R11"));
}

TEST(SheetPrinter, AColumnJoinedInTheTitleRowsNeverStartsAPage) {
    // Columns of 28 dots after a fixed one of 28; 100 dots take the fixed column and two more.
    struct Case {
        const char* title;
        std::vector<uint16_t> blocks;
    } cases[] = {
        {"{W}AAAA|{W}BBBB|{W}CCCC|{W}DDDD|{W}EEEE", {2, 2}},
        {"{W}AAAA|{W}BBBB|{W}CCCC|{+W}DDDD|{W}EEEE", {1, 2, 1}},  // D joins C: no page starts at D
        {"{W}AAAA|{W}BBBB|{+W}CCCC|{+W}DDDD|{+W}EEEE", {4}},      // one joined group, too wide: one block
    };
    for (const auto& c : cases) {
        Job job(SheetBench::Sheet({c.title, "{W}aaaa|{W}bbbb|{W}cccc|{W}dddd|{W}eeee"}));
        auto sheet = job.maker.Fn()(-10);
        SheetPrinter::PageSplitLists split = SheetPrinter::PageSplit(*sheet, {0, 0, 100, 1000});
        EXPECT_EQ(split.colBlocks, c.blocks) << c.title;
        EXPECT_EQ(split.rowBlocks, std::vector<uint16_t>{1});
    }
}

TEST(SheetPrinter, EveryBlockHoldsAtLeastOneRowAndOneColumn) {
    Job job(SheetBench::Sheet({"{WH}CH|{WH}A|{WH}B", "{WH}1|{WH}a|{WH}b", "{WH}2|{WH}a|{WH}b"}));
    auto sheet = job.maker.Fn()(-10);
    SheetPrinter::PageSplitLists split = SheetPrinter::PageSplit(*sheet, {0, 0, 5, 5});
    EXPECT_EQ(split.colBlocks, (std::vector<uint16_t>{1, 1}));
    EXPECT_EQ(split.rowBlocks, (std::vector<uint16_t>{1, 1}));
}

TEST(SheetPrinter, ASheetTooWideForThePageIsPrintedInASmallerFont) {
    // One column of 40 characters: 208 dots at 10 dots, on a page 200 wide.
    Job job(SheetBench::Sheet({"{WH}Head", "{WH}" + std::string(40, 'w')}, "(TitleString=Wide)(FixedRows=1)"));
    auto [device, printer, maker] = job.Parts();
    EXPECT_EQ(printer.PrintSheet(maker.Fn()), 1);
    ASSERT_GE(maker.heights.size(), 2u);
    EXPECT_EQ(maker.heights[0], -10);
    EXPECT_LT(-maker.heights[1], 10) << "the font height follows the width the block needs";
    EXPECT_LT(maker.heights[1], 0);
    // What was drawn fits between the margins.
    auto cells = device.pages[0].texts;
    auto wide = std::find_if(cells.begin(), cells.end(), [](const auto& t) { return t.text[0] == 'w'; });
    ASSERT_NE(wide, cells.end());
    EXPECT_LE(wide->x + static_cast<int32_t>(wide->text.size()) * ((-maker.heights.back() + 1) / 2), 200);
}

TEST(SheetPrinter, ABlockThatNeverFitsPrintsAfterThreeReductions) {
    Job job(SheetBench::Sheet({"{WH}Head", "{WH}" + std::string(40, 'w')}, "(TitleString=Wide)(FixedRows=1)"));
    auto [device, printer, maker] = job.Parts();
    std::vector<int32_t> heights;
    // A maker that always lays the sheet out at the print font: the block never shrinks.
    auto fixed = [&](int32_t h) {
        heights.push_back(h);
        return maker.Fn()(-10);
    };
    EXPECT_EQ(printer.PrintSheet(fixed), 1);
    EXPECT_EQ(heights.size(), 1u + SheetPrinter::kFontReductions);
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_LT(heights[i], 0) << "never 0, which would mean screen size";
    EXPECT_EQ(device.pages.size(), 1u);
}

TEST(SheetPrinter, CancelEndsTheSheetAfterThePageInProgress) {
    Job job(NumberedRows(30));
    auto [device, printer, maker] = job.Parts();
    printer.SetPageDone([&] { printer.Cancel(); });
    EXPECT_EQ(printer.PrintSheet(maker.Fn()), 1);
    EXPECT_EQ(device.pages.size(), 1u);
    // A new job clears the flags.
    printer.StartJob();
    EXPECT_FALSE(printer.Cancelled());
    EXPECT_FALSE(printer.PagePrinted());
    EXPECT_EQ(device.copies, 1);
}

TEST(SheetPrinter, ASheetThatCannotPrintMakesNoPage) {
    Job job(NumberedRows(3, "(FixedRows=1)(NoPrint)"));
    auto [device, printer, maker] = job.Parts();
    EXPECT_EQ(printer.PrintSheet(maker.Fn()), 0);
    EXPECT_FALSE(printer.PagePrinted());
    EXPECT_TRUE(device.pages[0].texts.empty());
}

TEST(SheetPrinter, JoinedCellsPrintOnceAcrossTheirSpan) {
    // "Receive" (centred) spans its column and the joined one: 43 + 8 dots from x = 18.
    Job job(SheetBench::Sheet({"{WH}CH|{^WH}Receive|{+W}aa", "{WH}1|{WH}frequency|{WH}b"}));
    auto [device, printer, maker] = job.Parts();
    auto sheet = maker.Fn()(-10);
    printer.DrawBlock(*sheet, {0, 22, 200, 142}, 1, 1, 2, 1, true);
    std::vector<std::string> texts = device.Texts(0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Receive"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "aa"), 0);
    const auto& out = device.pages[0].texts;
    auto receive = std::find_if(out.begin(), out.end(), [](const auto& t) { return t.text == "Receive"; });
    const int32_t left = sheet->ColWidth(0), right = left + sheet->ColWidth(1) + sheet->ColWidth(2);
    EXPECT_EQ(receive->x, left + (right - left + 1 - 35) / 2);
}
