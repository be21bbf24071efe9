#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font.h"
#include "platform/TextMeasurer.h"
#include "radclone/sheet/clsSheeRowAtr.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/datSheetEnv.h"

class cmcGTex;

// A sheet's definition side: reads the "_Style", "_BasicCell" and "_Cells" records of its record
// base, lays out rows and columns, gives every grid cell its capsule and sizes columns and rows.
// The grid control that shows a sheet drives it through this class.
class cuiSheet {
public:
    struct CellSlot {
        cmcCellCapsule capsule;
        bool inSelectableRow = false;
        bool selected = false;
        bool lineMarked = false;
    };
    enum MultiSelectMode : uint8_t { kMultiNone = 0, kMultiCell = 1, kMultiLine = 2 };

    // More rows or cells than any real sheet holds (a few thousand cells) are the fatal "Illegal
    // Cell assign", so that a repeat count typed into the overlay cannot exhaust memory.
    static constexpr int32_t kMaxRows = 1 << 16;
    static constexpr int64_t kMaxCells = 1 << 18;

    cuiSheet(cmcGTex& overlay, const platform::TextMeasurer& measurer, const datSheetEnv& env);
    cuiSheet(const cuiSheet&) = delete;
    cuiSheet& operator=(const cuiSheet&) = delete;
    virtual ~cuiSheet();

    virtual std::string SetParameter(const std::string& text);
    // Reads the style and lays the sheet out again from its records.
    virtual void Build();
    virtual void StyleItem(std::string_view item);
    virtual void DirectiveItem(std::string_view item);
    virtual void Layout();
    virtual void LoadBasicCell();
    virtual void LayoutRows(const std::string& record);
    virtual void FillCells(const std::string& record);
    virtual void RowHook(int32_t row);
    virtual void CellHook(int32_t col, int32_t row);
    virtual std::string PrintTitle() const;
    virtual bool IsPrintable() const;

    // Fatal "Illegal Cell selection" outside the cell array or before it exists.
    CellSlot& CellAt(int32_t col, int32_t row);
    const CellSlot& CellAt(int32_t col, int32_t row) const;
    cmcCellCapsule& CapsuleAt(int32_t col, int32_t row) { return CellAt(col, row).capsule; }
    const cmcCellCapsule& CapsuleAt(int32_t col, int32_t row) const { return CellAt(col, row).capsule; }

    void SetRecordBase(std::string base) { recordBase_ = std::move(base); }
    const std::string& RecordBase() const { return recordBase_; }
    void SetDescriptor(std::string d) { descriptor_ = std::move(d); }
    const std::string& GetDescriptor() const { return descriptor_; }
    const std::string& Parameter() const { return parameter_; }
    // Lays the sheet out for a printer of that vertical resolution; 0 returns to the screen.
    void SetPrinterResolution(int32_t logPixelsY);
    bool ForPrinter() const { return printerDpi_ > 0; }
    void SetFontHeight(int32_t h) { fontHeight_ = h; }
    void SetSavedPosition(int32_t col, int32_t row, int32_t leftCol, int32_t topRow);
    void SetPopupMode(bool on) { popupMode_ = on; }
    // A codec of the sheet's own, replacing the model's (the bit-field dialog has one).
    void SetCodec(CellCodec codec) { codec_ = std::move(codec); }
    // Serves one request with the sheet's codec, or the model's when the sheet has none.
    int Codec(cmcCellObj& request, bool allowRefresh) const {
        return codec_ ? codec_(request, allowRefresh) : env_.codec(request, allowRefresh);
    }
    const datSheetEnv& Env() const { return env_; }
    bool PopupMode() const { return popupMode_; }

    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return rowCount_; }
    int32_t AllocatedRows() const { return allocatedRows_; }
    int32_t ColWidth(int32_t col) const { return colWidths_.at(col); }
    int32_t RowHeight(int32_t row) const { return rowHeights_.at(row); }
    // Sum of the column widths (row heights) plus what the frame around the grid takes.
    int32_t ContentWidth(int32_t frame = 0) const;
    int32_t ContentHeight(int32_t frame = 0) const;
    // The fixed columns and rows the grid shows: the style's values, leaving one scrolling line.
    int32_t GridFixedCols() const;
    int32_t GridFixedRows() const;
    int32_t MinSelCol() const { return minSelCol_; }
    int32_t MinSelRow() const { return minSelRow_; }
    int32_t Margin() const { return margin_; }
    const clsSheeRowAtr& RowAttr(int32_t row) const { return rowAttrs_.at(row); }

    const std::optional<std::string>& TitleString() const { return titleString_; }
    const platform::Font* TitleFont() const { return titleFont_.get(); }
    uint32_t TitleColor() const { return titleColor_; }
    // What the title bar shows; derived sheets rewrite it.
    const std::string& TitleText() const { return titleText_; }
    uint32_t TitleTextColor() const { return titleTextColor_; }
    uint8_t MultiSelect() const { return multiSelect_; }
    bool NoPrint() const { return noPrint_; }
    const cmcCellCapsule& BasicCell() const { return basicCell_; }
    const int32_t* Counters() const { return counters_; }

protected:
    // Grows the row attributes to hold index n.
    clsSheeRowAtr& RowAttrAt(int32_t n);
    void AppendRow(int32_t sourceLine);
    // Rows the cell array is made for; at least the defined rows.
    virtual int32_t RowCapacity() const { return rowCount_; }
    void CopyRowFromAbove(int32_t row);
    const std::vector<std::string>& RecordLines() const { return lines_; }

    cmcGTex& overlay_;
    const platform::TextMeasurer& measurer_;
    const datSheetEnv& env_;
    cmcCellParser parser_;
    CellCodec codec_;

    std::string recordBase_;
    std::string parameter_;
    std::string descriptor_;
    int32_t printerDpi_ = 0;
    int32_t margin_ = 1;
    int32_t fontHeight_ = 0;
    int32_t savedCol_ = -1, savedRow_ = -1, savedLeftCol_ = -1, savedTopRow_ = -1;
    bool popupMode_ = false;
    bool noPrint_ = false;
    bool building_ = false;

    std::optional<std::string> titleString_;
    std::unique_ptr<platform::Font> titleFont_;
    uint32_t titleColor_ = kClGrayText;
    std::string titleText_;
    uint32_t titleTextColor_ = kClWindowText;
    int32_t fixedCols_ = 0, fixedRows_ = 0;
    int32_t printFontRatio_ = 100;
    uint8_t multiSelect_ = kMultiNone;
    int32_t minSelCol_ = 0, minSelRow_ = 0;

    std::vector<clsSheeRowAtr> rowAttrs_;
    int32_t skipLines_ = 0;
    int32_t currentLine_ = 0;
    int32_t rowCount_ = 0;
    int32_t colCount_ = 0;
    int32_t loopFrom_ = -1, loopTo_ = -1, loopCount_ = -1;
    bool selectOn_ = true;
    bool recordSelectOn_ = true;       // whether new rows take selectOn
    std::vector<int32_t> blockLines_;  // source lines of the open loop block

    int32_t counters_[kCounterCount] = {};
    cmcCellCapsule basicCell_;
    std::vector<CellSlot> cells_;
    int32_t allocatedRows_ = 0;
    std::vector<int32_t> colWidths_;
    std::vector<int32_t> rowHeights_;
    std::vector<std::string> lines_;  // the "_Cells" record being laid out

private:
    [[noreturn]] static void IllegalCellAssign();
    void ParseRow(int32_t row, std::string_view line);
    platform::TextExtent MeasureCell(const cmcCellCapsule& capsule) const;
    int32_t DefaultExtent() const;
};

// Calls f(item) for every parenthesised item of a line (no escapes; an unclosed item ends at the
// end of the line).
template <typename F>
void ForEachItem(std::string_view line, F&& f) {
    for (size_t i = line.find('('); i != std::string_view::npos; i = line.find('(', i)) {
        size_t close = line.find(')', i + 1);
        f(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
        if (close == std::string_view::npos) break;
        i = close + 1;
    }
}
