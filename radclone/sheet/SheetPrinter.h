#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/PrintDevice.h"

class cmcGTex;
class cuiSheet;

// What the overlay says about printed pages.
struct datPrintLayout {
    int32_t marginsMm[4] = {};  // left, top, right, bottom
    int32_t fontPoints = 9;     // the cells
    int32_t framePoints = 8;    // header and footer
    std::string headerRight;
    std::string footerRight;

    // GI_Sys_Printer_Margins, _FontPoints, _FrameFont, GI_Sys_AppTitleRev and GI_Sys_Maker.
    static datPrintLayout FromOverlay(cmcGTex& overlay);
};

// Prints sheets on a print device: each page carries a header (the sheet's title, the program
// on the right) and a footer, the fixed rows and columns repeat on every page, and the other
// cells are cut into blocks that fit between the margins (pages run across, then down). A block
// that does not fit makes the font smaller, up to three times. The cells themselves are drawn by
// the cell painter, as on the screen.
class SheetPrinter final {
public:
    // Makes the sheet to print, laid out for the device with that basic-cell font height (dots).
    using SheetMaker = std::function<std::unique_ptr<cuiSheet>(int32_t fontHeight)>;
    // Page blocks: how many columns, and how many rows, each page takes.
    struct PageSplitLists {
        std::vector<uint16_t> colBlocks;
        std::vector<uint16_t> rowBlocks;
    };
    static constexpr int kFontReductions = 3;

    // The margins in millimetres as a rectangle of device dots on a page of that size.
    static platform::Box MarginRect(const int32_t marginsMm[4], int32_t dpi, int32_t pageWidth, int32_t pageHeight);
    // The (negative) font height of a point size at dpi.
    static int32_t FontHeight(int32_t points, int32_t dpi);

    SheetPrinter(platform::PrintDevice& device, datPrintLayout layout);

    // A new job on the device: one copy, the page-printed and cancel flags cleared, the margins
    // measured on the device's page.
    void StartJob();
    // Ends every sheet of the job at the next page.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_; }
    bool PagePrinted() const { return pagePrinted_; }
    const platform::Box& Margins() const { return margins_; }
    // Called after every page (the printing window takes its events there).
    void SetPageDone(std::function<void()> done) { pageDone_ = std::move(done); }

    // Prints one sheet into the open document; returns the number of pages printed.
    int PrintSheet(const SheetMaker& make);

    // The header and footer inside the margin rectangle (drawn only with draw); returns the
    // rectangle left for the cells.
    platform::Box PageFrame(const cuiSheet& sheet, const platform::Box& margins, bool draw);
    static PageSplitLists PageSplit(const cuiSheet& sheet, const platform::Box& content);
    // The fixed rows and columns and the block from the content's top-left corner (drawn only
    // with draw); returns the rectangle they cover.
    platform::Box DrawBlock(cuiSheet& sheet, const platform::Box& content, int32_t firstCol, int32_t firstRow,
                            int32_t colCount, int32_t rowCount, bool draw);

private:
    static bool PageMayStartAt(const cuiSheet& sheet, int32_t col);

    platform::PrintDevice& device_;
    datPrintLayout layout_;
    platform::Box margins_;
    bool pagePrinted_ = false;
    bool cancel_ = false;
    std::function<void()> pageDone_;
};
