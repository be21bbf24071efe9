/*
 * Builds a sheet's grid from overlay records and keeps a cell array for the grid control to read.
 * Build runs first: it applies each parenthesised item of the "_Style" record, then Layout loads
 * the basic cell and runs LayoutRows, which splits the "_Cells" record into lines. Directive lines
 * start with ':' and every other line becomes a row, with loop blocks repeated. Layout then sizes
 * the cell array, and FillCells parses each row's cells or copies them from the row above. Column
 * widths and row heights start at DefaultExtent and grow for cells marked auto-sized; row or cell
 * counts past kMaxRows or kMaxCells end in the fatal "Illegal Cell assign".
 */
#include "radclone/sheet/cuiSheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/Fatal.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellSyntax.h"
#include "radclone/sheet/cuiMenu.h"

namespace {

// substr clamps at the end of s, so a shorter s just compares unequal; a prefix match also accepts
// longer words, such as "TitleStringX".
bool StartsWith(std::string_view s, std::string_view word) {
    return s.substr(0, word.size()) == word;
}

// The text after the first '=', or empty.
std::string_view AfterEquals(std::string_view item) {
    size_t eq = item.find('=');
    return eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
}

// Always yields at least one line: "" gives one empty line and "a\n" gives "a" and "". A trailing
// newline therefore leaves an empty last line, and LayoutRows takes it as a row line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.emplace_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

cuiSheet::cuiSheet(cmcGTex& overlay, const platform::TextMeasurer& measurer, const datSheetEnv& env)
    : overlay_(overlay), measurer_(measurer), env_(env), parser_(overlay) {}

// Clearing the shared target first makes every Handle() taken earlier yield nullptr, so menu items
// and windows that outlive the sheet stop reaching it.
cuiSheet::~cuiSheet() {
    *self_ = nullptr;
    AttachControl(nullptr);
}

std::string cuiSheet::SetParameter(const std::string& text) {
    parameter_ = text;
    return parameter_;
}

// Negative resolutions count as 0, the screen. The margin grows one unit per 120 dots: 600 gives
// 5, while 96 gives 0 and is raised to 1.
void cuiSheet::SetPrinterResolution(int32_t logPixelsY) {
    printerDpi_ = std::max(0, logPixelsY);
    margin_ = printerDpi_ > 0 ? std::max(1, printerDpi_ / 120) : 1;
}

void cuiSheet::SetSavedPosition(int32_t col, int32_t row, int32_t leftCol, int32_t topRow) {
    savedCol_ = col;
    savedRow_ = row;
    savedLeftCol_ = leftCol;
    savedTopRow_ = topRow;
}

void cuiSheet::Build() {
    building_ = true;
    ForEachItem(overlay_.GetText(recordBase_ + "_Style"), [this](std::string_view item) { StyleItem(item); });
    titleText_ = titleString_.value_or(std::string());
    Layout();
    // The saved position survives only if all four values fall inside the new counts; one value
    // out of range resets all four to -1.
    bool savedInside = savedCol_ >= 0 && savedRow_ >= 0 && savedCol_ < colCount_ && savedRow_ < rowCount_ &&
                       savedLeftCol_ >= 0 && savedTopRow_ >= 0 && savedLeftCol_ < colCount_ && savedTopRow_ < rowCount_;
    if (!savedInside) SetSavedPosition(-1, -1, -1, -1);
    building_ = false;
}

void cuiSheet::StyleItem(std::string_view item) {
    if (item == "NoPrint") {
        noPrint_ = true;
    } else if (StartsWith(item, "MultiSelect")) {
        std::string_view v = AfterEquals(item);
        // Only "Cell" or "Line" exactly; any other value, or none, gives kMultiNone.
        multiSelect_ = v == "Cell" ? kMultiCell : v == "Line" ? kMultiLine : kMultiNone;
    } else if (StartsWith(item, "TitleString")) {
        std::string_view v = AfterEquals(item);
        // An empty value keeps the title set by an earlier item.
        if (!v.empty()) titleString_ = std::string(v);
    } else if (StartsWith(item, "TitleColor")) {
        ResolveColor(AfterEquals(item), titleColor_);
    } else if (StartsWith(item, "TitleFont")) {
        // Each TitleFont item starts from a fresh font, so only the last one counts.
        titleFont_ = std::make_unique<platform::Font>();
        cellsyntax::ApplyFontSpec(AfterEquals(item), *titleFont_);
    } else if (StartsWith(item, "FixedCols")) {
        fixedCols_ = cellsyntax::ParseDecimal(AfterEquals(item));
    } else if (StartsWith(item, "FixedRows")) {
        fixedRows_ = cellsyntax::ParseDecimal(AfterEquals(item));
    } else if (StartsWith(item, "PrintFontRatio")) {
        printFontRatio_ = cellsyntax::ParseDecimal(AfterEquals(item));
    }
}

void cuiSheet::DirectiveItem(std::string_view item) {
    if (StartsWith(item, "LoopFrom")) {
        // substr(8) skips "LoopFrom", and the count must follow a space: "LoopFrom 3" opens a loop
        // of 3, while "LoopFrom" or "LoopFrom3" is ignored. A count of 0 or below becomes 1.
        std::string_view rest = item.substr(8);
        bool ok = false;
        int32_t n = !rest.empty() && rest.front() == ' ' ? cellsyntax::ParseDecimal(rest, &ok) : 0;
        if (!ok) return;
        loopFrom_ = currentLine_;
        loopCount_ = std::max(n, 1);
        // Opening a loop drops row lines gathered before it.
        blockLines_.clear();
    } else if (StartsWith(item, "LoopTo")) {
        loopTo_ = currentLine_;
    } else if (item == "SelectON") {
        selectOn_ = true;
    } else if (item == "SelectOFF") {
        selectOn_ = false;
    }
}

void cuiSheet::Layout() {
    // The basic cell is loaded before rows are parsed, because ParseRow hands basicCell_ to the
    // parser for every cell.
    LoadBasicCell();
    std::string record = recordBase_ + "_Cells";
    LayoutRows(record);
    allocatedRows_ = std::max(rowCount_, RowCapacity());
    // The product is taken in 64 bits so that large counts cannot wrap below the limit.
    if (static_cast<int64_t>(colCount_) * allocatedRows_ > kMaxCells) IllegalCellAssign();
    cells_.clear();
    cells_.resize(static_cast<size_t>(colCount_) * allocatedRows_);
    colWidths_.assign(colCount_, DefaultExtent());
    rowHeights_.assign(allocatedRows_, DefaultExtent());
    // Both start at the counts, so a sheet with no selectable cell leaves them one past the last
    // column and row.
    minSelCol_ = colCount_;
    minSelRow_ = rowCount_;
    FillCells(record);
}

int32_t cuiSheet::DefaultExtent() const {
    return ForPrinter() ? margin_ : 1;
}

void cuiSheet::LoadBasicCell() {
    std::string line = overlay_.GetText(recordBase_ + "_BasicCell");
    char size[48];
    if (fontHeight_ != 0) {
        // With fontHeight_ 0 and fontPercentage 125 this appends "{(Font=,,,%125,,,)}"; "%%"
        // writes a literal '%'. The printer ratio is appended after this spec.
        std::snprintf(size, sizeof size, "{(Font=,,,%d,,,)}", fontHeight_);
    } else {
        std::snprintf(size, sizeof size, "{(Font=,,,%%%d,,,)}", env_.fontPercentage);
    }
    line += size;
    if (ForPrinter() && printFontRatio_ != 100) {
        std::snprintf(size, sizeof size, "{(Font=,,,%%%d,,,)}", printFontRatio_);
        line += size;
    }
    parser_.ParseCell(basicCell_, line, nullptr, nullptr);
}

clsSheeRowAtr& cuiSheet::RowAttrAt(int32_t n) {
    if (n >= static_cast<int32_t>(rowAttrs_.size())) rowAttrs_.resize(n + 1);
    return rowAttrs_[n];
}

void cuiSheet::SetTitleText(std::string text, uint32_t color) {
    if (text == titleText_ && color == titleTextColor_) return;
    titleText_ = std::move(text);
    titleTextColor_ = color;
    if (titleListener_) titleListener_();
}

void cuiSheet::AppendRow(int32_t sourceLine) {
    // The check comes before RowAttrAt, so row attributes never grow past kMaxRows.
    if (rowCount_ >= kMaxRows) IllegalCellAssign();
    clsSheeRowAtr& attr = RowAttrAt(rowCount_);
    attr.sourceLine = sourceLine;
    // With recordSelectOn_ false, the attribute's selectable flag keeps whatever value it had.
    if (recordSelectOn_) attr.selectable = selectOn_;
    ++rowCount_;
}

void cuiSheet::LayoutRows(const std::string& record) {
    loopFrom_ = loopTo_ = loopCount_ = -1;
    colCount_ = rowCount_ = 0;
    selectOn_ = true;
    skipLines_ = 0;
    blockLines_.clear();
    rowAttrs_.clear();
    lines_ = SplitLines(overlay_.GetRecordText(record));
    for (int32_t n = 0; n < static_cast<int32_t>(lines_.size()); ++n) {
        currentLine_ = n;
        const std::string& line = lines_[n];
        if (skipLines_ > 0) {
            // Lines counted by skipLines_ become neither rows nor directives, and they stay out of
            // any loop block.
            --skipLines_;
        } else if (!line.empty() && line.front() == ':') {
            ForEachItem(std::string_view(line).substr(1), [this](std::string_view item) { DirectiveItem(item); });
            if (loopFrom_ >= 0 && loopTo_ >= 0) {
                // Repeats the block's own row lines; directive and skipped lines inside it stay out.
                // A closed loop ends even when it repeats nothing, so it cannot leak into the next.
                for (int32_t k = 1; k < loopCount_; ++k) {
                    for (int32_t source : blockLines_) AppendRow(source);
                }
                loopFrom_ = loopTo_ = loopCount_ = -1;
                blockLines_.clear();
            }
        } else {
            colCount_ = std::max(colCount_, cmcCellParser::CountCells(line));
            AppendRow(n);
            if (loopFrom_ >= 0 && loopTo_ < 0) {
                blockLines_.push_back(n);
            } else {
                // A row line outside an open loop drops the block lines, so only lines between
                // LoopFrom and LoopTo repeat.
                blockLines_.clear();
            }
        }
    }
    if (rowCount_ == 0 || colCount_ == 0) IllegalCellAssign();
}

void cuiSheet::FillCells(const std::string& record) {
    for (int32_t r = 0; r < rowCount_; ++r) {
        RowHook(r);
        // Equal source lines in adjacent rows arise only from a one-line loop block. "LoopFrom 4"
        // around one line gives four rows with the same source; rows after the first are copied,
        // each capsule's index advanced by Successor.
        if (r > 0 && rowAttrs_[r].sourceLine == rowAttrs_[r - 1].sourceLine) {
            CopyRowFromAbove(r);
        } else {
            ParseRow(r, lines_[rowAttrs_[r].sourceLine]);
        }
    }
}

void cuiSheet::CopyRowFromAbove(int32_t r) {
    bool rowSelectable = multiSelect_ != kMultiNone && r < rowCount_ && rowAttrs_[r].selectable;
    for (int32_t c = 0; c < colCount_; ++c) {
        CellHook(c, r);
        CellSlot& slot = CellAt(c, r);
        slot.capsule = CellAt(c, r - 1).capsule;
        slot.capsule.index = cellsyntax::Successor(slot.capsule.index);
        slot.inSelectableRow = rowSelectable;
    }
    // Copied cells are not measured, so the height of the row above is carried over.
    rowHeights_[r] = rowHeights_[r - 1];
}

void cuiSheet::ParseRow(int32_t r, std::string_view line) {
    bool rowSelectable = multiSelect_ != kMultiNone && rowAttrs_[r].selectable;
    // The flag is set for every column before parsing, because parsing stops once the line runs
    // out; columns past that point keep their earlier capsule.
    for (int32_t c = 0; c < colCount_; ++c) CellAt(c, r).inSelectableRow = rowSelectable;
    for (int32_t c = 0; c < colCount_ && !line.empty(); ++c) {
        CellHook(c, r);
        CellSlot& slot = CellAt(c, r);
        line = parser_.ParseCellText(slot.capsule, line, &basicCell_, counters_);
        const cmcCellCapsule& cap = slot.capsule;
        if (cap.Has(cmcCellCapsule::kAutoWidth) || cap.Has(cmcCellCapsule::kAutoHeight)) {
            platform::TextExtent e = MeasureCell(cap);
            // With margin 1, a 40-wide text makes the column at least 48, and a 14-high text makes
            // the row at least 16.
            if (cap.Has(cmcCellCapsule::kAutoWidth)) colWidths_[c] = std::max(colWidths_[c], e.width + 8 * margin_);
            if (cap.Has(cmcCellCapsule::kAutoHeight)) rowHeights_[r] = std::max(rowHeights_[r], e.height + 2 * margin_);
        }
        if (cap.IsSelectable()) {
            minSelCol_ = std::min(minSelCol_, c);
            minSelRow_ = std::min(minSelRow_, r);
        }
    }
}

platform::TextExtent cuiSheet::MeasureCell(const cmcCellCapsule& capsule) const {
    const platform::Font& font = EffectiveFont(capsule, &basicCell_);
    // A capsule without text measures as one empty line. "ab\ncde" takes the wider line's width
    // and the sum of both lines' heights.
    std::string_view text = capsule.text ? std::string_view(*capsule.text) : std::string_view();
    platform::TextExtent total;
    while (true) {
        size_t nl = text.find('\n');
        platform::TextExtent e = measurer_.Measure(font, text.substr(0, nl));
        total.width = std::max(total.width, e.width);
        total.height += e.height;
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return total;
}

void cuiSheet::IllegalCellAssign() {
    platform::Fatal("Illegal Cell assign");
}

void cuiSheet::RowHook(int32_t) {}
void cuiSheet::CellHook(int32_t, int32_t) {}

std::string cuiSheet::PrintTitle() const {
    // This is the style's TitleString, not TitleText, which derived sheets may rewrite.
    return titleString_.value_or(std::string());
}

bool cuiSheet::IsPrintable() const {
    return !noPrint_;
}

cuiSheet::CellSlot& cuiSheet::CellAt(int32_t col, int32_t row) {
    // The row bound is allocatedRows_, so rows reserved through RowCapacity past rowCount_ can be
    // reached.
    if (cells_.empty() || col < 0 || row < 0 || col >= colCount_ || row >= allocatedRows_) {
        platform::Fatal("Illegal Cell selection");
    }
    // Row-major: the cell (2, 3) of a 5-column sheet is element 17.
    return cells_[static_cast<size_t>(col) + static_cast<size_t>(row) * colCount_];
}

const cuiSheet::CellSlot& cuiSheet::CellAt(int32_t col, int32_t row) const {
    // Casting away const shares the bounds check and the fatal path with the mutable overload.
    return const_cast<cuiSheet*>(this)->CellAt(col, row);
}

// Tall fonts over many rows can pass what 32 bits hold; the sum stops at the largest value.
int32_t cuiSheet::ContentWidth(int32_t frame) const {
    int64_t sum = frame;
    for (int32_t w : colWidths_) sum += w;
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t cuiSheet::ContentHeight(int32_t frame) const {
    int64_t sum = frame;
    // Only defined rows count; rows reserved beyond rowCount_ add no height.
    for (int32_t r = 0; r < rowCount_; ++r) sum += rowHeights_[r];
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t cuiSheet::GridFixedCols() const {
    // With fixedCols_ 5 and 3 columns this gives 2; an empty sheet gives 0 rather than -1.
    return std::max(0, std::min(fixedCols_, colCount_ - 1));
}
int32_t cuiSheet::GridFixedRows() const {
    return std::max(0, std::min(fixedRows_, rowCount_ - 1));
}
