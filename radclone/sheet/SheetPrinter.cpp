/*
 * Turns the overlay's printer settings into a page layout and prints sheets page by page on a
 * print device. StartJob sets the margin rectangle that PrintSheet uses, so it runs first in each
 * job. PrintSheet measures the header and footer with PageFrame and splits the scrolling cells
 * into column and row blocks with PageSplit. For each block it measures with DrawBlock, remaking
 * the sheet at a smaller font while the block overflows, and then draws the frame and the block.
 * The page-printed flag lasts across the sheets of a job, so only the pages after the job's first
 * start with NewPage.
 */
#include "radclone/sheet/SheetPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellPainter.h"
#include "radclone/sheet/CellSyntax.h"
#include "radclone/sheet/cuiSheet.h"

using platform::Box;

namespace {

// Millimetres to inches (1/25.4), so 10 mm at 600 dpi is about 236 dots.
constexpr double kInchesPerMm = 0.03937007874015748;
constexpr uint32_t kBlack = 0x00000000;

// A count as the split lists hold it: at most 16 bits.
uint16_t BlockCount(int32_t n) {
    // Clamped to 1..65535; PageSplit advances by the stored count, so a run of more than 65535
    // columns or rows ends there and the next block continues after it.
    return static_cast<uint16_t>(std::clamp<int32_t>(n, 1, UINT16_MAX));
}

}  // namespace

datPrintLayout datPrintLayout::FromOverlay(cmcGTex& overlay) {
    datPrintLayout layout;
    const std::string text = overlay.GetText("GI_Sys_Printer_Margins");
    std::string_view margins = text;
    for (int32_t& mm : layout.marginsMm) {
        const size_t comma = margins.find(',');
        // A field that holds no number, or a negative one, leaves no margin.
        mm = std::max(0, cellsyntax::ParseDecimal(margins.substr(0, comma)));
        // After the last comma the rest is empty, so with "10,15" the right and bottom fields are
        // parsed from an empty view.
        margins = comma == std::string_view::npos ? std::string_view() : margins.substr(comma + 1);
    }
    // A size of nothing would fall back to the screen's font size: at least one point.
    layout.fontPoints = std::max(1, cellsyntax::ParseDecimal(overlay.GetText("GI_Sys_Printer_FontPoints")));
    // The header and footer font gets the same floor of one point.
    layout.framePoints = std::max(1, cellsyntax::ParseDecimal(overlay.GetText("GI_Sys_Printer_FrameFont")));
    layout.headerRight = overlay.GetText("GI_Sys_AppTitleRev");
    layout.footerRight = overlay.GetText("GI_Sys_Maker");
    return layout;
}

Box SheetPrinter::MarginRect(const int32_t marginsMm[4], int32_t dpi, int32_t pageWidth, int32_t pageHeight) {
    // Converts without rounding and the casts below truncate: 10 mm at 600 dpi is 236.2 dots,
    // giving a left edge of 236 and, on a 4960-dot page, a right edge of 4723.
    auto dots = [dpi](int32_t mm) { return mm * kInchesPerMm * dpi; };
    return {static_cast<int32_t>(dots(marginsMm[0])), static_cast<int32_t>(dots(marginsMm[1])),
            static_cast<int32_t>(pageWidth - dots(marginsMm[2])),
            static_cast<int32_t>(pageHeight - dots(marginsMm[3]))};
}

int32_t SheetPrinter::FontHeight(int32_t points, int32_t dpi) {
    // Negative, as a character height: 9 points at 600 dpi is 9 * 600 / 72 = 75, returned as -75.
    return -platform::Font::MulDiv(points, dpi, 72);
}

SheetPrinter::SheetPrinter(platform::PrintDevice& device, datPrintLayout layout)
    : device_(device), layout_(std::move(layout)) {}

void SheetPrinter::StartJob() {
    device_.SetCopies(1);
    cancel_ = false;
    pagePrinted_ = false;
    // margins_ is set only here, so PrintSheet depends on StartJob having run on the current
    // device page.
    margins_ = MarginRect(layout_.marginsMm, device_.Dpi(), device_.PageWidth(), device_.PageHeight());
}

int SheetPrinter::PrintSheet(const SheetMaker& make) {
    // fontHeight and the sheet outlive each block: once reduced, the smaller font stays for the
    // sheet's following pages.
    int32_t fontHeight = FontHeight(layout_.fontPoints, device_.Dpi());
    std::unique_ptr<cuiSheet> sheet = make(fontHeight);
    // Measures the frame only, to learn the rectangle left for cells; nothing is drawn yet.
    const Box content = PageFrame(*sheet, margins_, false);
    // The split is computed once, on the sheet at the layout's font; later reductions do not
    // change which columns and rows share a page.
    const PageSplitLists split = PageSplit(*sheet, content);
    int pages = 0;
    // Blocks begin after the fixed rows and columns, which DrawBlock adds to every page itself.
    int32_t firstRow = sheet->GridFixedRows();
    for (uint16_t rows : split.rowBlocks) {
        int32_t firstCol = sheet->GridFixedCols();
        for (uint16_t cols : split.colBlocks) {
            // A block too large for the page makes the font smaller; the last smaller font is
            // taken without measuring again, cut off at the margins when it still does not fit.
            for (int attempt = 0; attempt < kFontReductions; ++attempt) {
                const Box extent = DrawBlock(*sheet, content, firstCol, firstRow, cols, rows, false);
                if (extent.right <= content.right && extent.bottom <= content.bottom) break;
                // The smaller ratio makes both sides fit. With content 1000 wide and an extent
                // 1250 wide whose height fits, the factor is 0.8, so a height of -75 becomes -60.
                // The max(1, ...) keeps an empty extent from dividing by zero.
                const double factor = std::min(content.Height() / static_cast<double>(std::max(1, extent.Height())),
                                               content.Width() / static_cast<double>(std::max(1, extent.Width())));
                // The height keeps its sign (character height); a height of 0 would mean the
                // screen's font size, so it stays at least one dot.
                fontHeight = -std::max(1, static_cast<int32_t>(std::abs(fontHeight) * std::max(0.0, factor)));
                // The old sheet is released before the new one is made, so only one exists at a
                // time.
                sheet.reset();
                sheet = make(fontHeight);
            }
            // Checked before each page, so a Cancel made in the page-done callback stops the sheet
            // ahead of its next page. The count returned covers only the pages already printed.
            if (!sheet->IsPrintable() || cancel_) return pages;
            // Every page after the job's first, including those of later sheets, starts a new
            // device page.
            if (pagePrinted_) device_.NewPage();
            // The frame is drawn on every page. The content rectangle from the measuring pass
            // still holds, because the frame's size depends only on the frame font's height.
            PageFrame(*sheet, margins_, true);
            DrawBlock(*sheet, content, firstCol, firstRow, cols, rows, true);
            pagePrinted_ = true;
            ++pages;
            if (pageDone_) pageDone_();
            // Blocks run across the columns first; rows advance only after a row block's columns
            // are done.
            firstCol += cols;
        }
        firstRow += rows;
    }
    return pages;
}

Box SheetPrinter::PageFrame(const cuiSheet& sheet, const Box& margins, bool draw) {
    // Keeps the face of the sheet's basic-cell font but sets its own height, plain style and
    // black.
    platform::Font font = sheet.BasicCell().font ? *sheet.BasicCell().font : platform::Font();
    font.height = FontHeight(layout_.framePoints, device_.Dpi());
    font.style = 0;
    font.color = kBlack;
    const int32_t h = std::abs(font.height);
    // a is the bar thickness and spacing unit: a tenth of the height plus one, truncated. With h =
    // 50, a = 6, the header bar is at top + 56, the footer bar at bottom - 62, and the cells lie
    // between top + 86 and bottom - 92.
    const int32_t a = static_cast<int32_t>(h * 0.1 + 1);
    const int32_t headerBar = margins.top + h + a;
    const int32_t footerBar = margins.bottom - h - a - a;
    if (draw) {
        platform::Canvas& canvas = device_.PageCanvas();
        canvas.SetFont(font);
        canvas.Text(margins.left, margins.top, sheet.PrintTitle());
        // Right-aligned one dot inside the margin, measured with the frame font just set.
        canvas.Text(margins.right - 1 - canvas.Extent(layout_.headerRight).width, margins.top, layout_.headerRight);
        canvas.Fill({margins.left, headerBar, margins.right, headerBar + a}, kBlack);
        canvas.Fill({margins.left, footerBar, margins.right, footerBar + a}, kBlack);
        // The footer text sits below the footer bar, inside the bottom margin.
        canvas.Text(margins.right - 1 - canvas.Extent(layout_.footerRight).width, margins.bottom - h - 1,
                    layout_.footerRight);
    }
    return {margins.left, headerBar + 5 * a, margins.right, footerBar - 5 * a};
}

bool SheetPrinter::PageMayStartAt(const cuiSheet& sheet, int32_t col) {
    for (int32_t r = 0; r < sheet.GridFixedRows(); ++r) {
        // A column whose fixed-row cell joins its left neighbour would split a heading span, so no
        // page may begin there.
        if (sheet.CapsuleAt(col, r).Has(cmcCellCapsule::kJoinLeft)) return false;
    }
    return true;
}

SheetPrinter::PageSplitLists SheetPrinter::PageSplit(const cuiSheet& sheet, const Box& content) {
    PageSplitLists split;
    const int32_t fixedCols = sheet.GridFixedCols(), fixedRows = sheet.GridFixedRows();
    int64_t fixedWidth = 0, fixedHeight = 0;
    for (int32_t c = 0; c < fixedCols; ++c) fixedWidth += sheet.ColWidth(c);
    for (int32_t r = 0; r < fixedRows; ++r) fixedHeight += sheet.RowHeight(r);

    // Each pass takes columns from c until they overflow the width after a break has been seen,
    // then cuts at the last allowed break. With width 1000, fixed width 200 and columns of 300
    // that may all start a page, the third column overflows and the block is two columns.
    for (int32_t c = fixedCols; c < sheet.ColCount();) {
        int64_t width = fixedWidth;
        int32_t n = 0, lastBreak = 0;
        for (; c + n < sheet.ColCount(); ++n) {
            if (n > 0 && PageMayStartAt(sheet, c + n)) lastBreak = n;
            width += sheet.ColWidth(c + n);
            // Without an allowed break, the block keeps growing past the page width up to the next
            // break or the sheet's end.
            if (width > content.Width() && lastBreak > 0) break;
        }
        // At the sheet's end every remaining column is taken, including those after the last
        // break.
        const int32_t block = c + n == sheet.ColCount() ? n : lastBreak;
        split.colBlocks.push_back(BlockCount(block));
        c += split.colBlocks.back();
    }
    for (int32_t r = fixedRows; r < sheet.RowCount();) {
        // A row block always holds at least one row, even a row taller than the page.
        int64_t height = fixedHeight + sheet.RowHeight(r);
        int32_t n = 1;
        // Rows are added while the total still fits: with fixed 100, rows of 200 and height 1000,
        // the totals run 300, 500, 700, 900, so four rows go on each page.
        while (r + n < sheet.RowCount() && height + sheet.RowHeight(r + n) <= content.Height())
            height += sheet.RowHeight(r + n++);
        split.rowBlocks.push_back(BlockCount(n));
        r += split.rowBlocks.back();
    }
    return split;
}

Box SheetPrinter::DrawBlock(cuiSheet& sheet, const Box& content, int32_t firstCol, int32_t firstRow, int32_t colCount,
                            int32_t rowCount, bool draw) {
    // Fixed columns and rows come first, then the block's, cut at the sheet's end, so the lists
    // may jump from the last fixed index to firstCol.
    std::vector<int32_t> cols, rows;
    for (int32_t c = 0; c < sheet.GridFixedCols(); ++c) cols.push_back(c);
    for (int32_t c = firstCol; c < firstCol + colCount && c < sheet.ColCount(); ++c) cols.push_back(c);
    for (int32_t r = 0; r < sheet.GridFixedRows(); ++r) rows.push_back(r);
    for (int32_t r = firstRow; r < firstRow + rowCount && r < sheet.RowCount(); ++r) rows.push_back(r);
    std::vector<int64_t> lefts;  // of the columns on the page, and the right edge of the last
    // Positions are 64-bit so long sums cannot overflow; box clamps them back into the 32-bit
    // range.
    int64_t x = content.left;
    for (int32_t c : cols) {
        lefts.push_back(x);
        x += sheet.ColWidth(c);
    }
    lefts.push_back(x);
    auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        auto v = [](int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); };
        return Box{v(l), v(t), v(r), v(b)};
    };

    // Rows are stacked even when not drawing, so the returned extent measures the whole block for
    // PrintSheet's fit test.
    int64_t y = content.top;
    for (int32_t r : rows) {
        const int32_t height = sheet.RowHeight(r);
        // Joined cells are painted once, over their span on this page, from its last cell; the
        // span never reaches past the page's columns (a cell joined to one on another page).
        for (size_t i = 0; draw && i < cols.size(); ++i) {
            // Adjacency is in sheet columns, not list positions, so a joined cell right after the
            // fixed columns starts its own span instead of being skipped.
            const bool continues = i > 0 && cols[i - 1] == cols[i] - 1;
            // This cell was already covered by the span started at an earlier column.
            if (continues && sheet.CapsuleAt(cols[i], r).Has(cmcCellCapsule::kJoinLeft)) continue;
            size_t last = i;
            while (last + 1 < cols.size() && cols[last + 1] == cols[last] + 1 &&
                   sheet.CapsuleAt(cols[last + 1], r).Has(cmcCellCapsule::kJoinLeft))
                ++last;
            // The span is clipped to the content, so a block at the last reduced font is cut off
            // at the margins; spans wholly outside it are skipped.
            Box span = box(lefts[i], y, lefts[last + 1], y + height);
            span.left = std::max(span.left, content.left);
            span.right = std::min(span.right, content.right);
            span.bottom = std::min(span.bottom, content.bottom);
            if (span.Width() < 1 || span.Height() < 1) continue;
            platform::Canvas& canvas = device_.PageCanvas();
            canvas.Clip(&span);
            // Only the span's last cell is painted, given its own rectangle, while the clip is the
            // whole span.
            CellPainter::Draw(sheet, canvas, cols[last], r, box(lefts[last], y, lefts[last + 1], y + height),
                              CellPainter::View{});
            // Clearing the clip keeps it from applying to the next span or to the frame.
            canvas.Clip(nullptr);
        }
        y += height;
    }
    // The unclipped rectangle from the content's top-left corner to the last column's right edge
    // and the last row's bottom.
    return box(content.left, content.top, lefts.back(), y);
}
