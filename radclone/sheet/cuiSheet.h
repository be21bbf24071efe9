#pragma once

#include <cstdint>
#include <functional>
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
#include "radclone/sheet/cmcEvent.h"
#include "radclone/sheet/datSheetEnv.h"

class GridControl;
class cmcGTex;
class cuiMenu;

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
    // Longest text the in-place editor holds.
    static constexpr size_t kEditorMaxLength = 1024;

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
    // Told when the title text or its colour changes while the sheet is shown.
    void SetTitleListener(std::function<void()> listener) { titleListener_ = std::move(listener); }
    // Empty (or holding nullptr) once the sheet has gone: for windows that outlive a sheet change.
    std::weak_ptr<cuiSheet*> Handle() const { return self_; }
    uint8_t MultiSelect() const { return multiSelect_; }
    bool NoPrint() const { return noPrint_; }
    const cmcCellCapsule& BasicCell() const { return basicCell_; }
    const int32_t* Counters() const { return counters_; }

    // --- the live grid -------------------------------------------------------------------
    // Keys the grid hands on (character keys come through KeyPress).
    enum Key : int32_t {
        kKeyPageUp = 1,
        kKeyPageDown,
        kKeyHome,
        kKeyEnd,
        kKeyLeft,
        kKeyRight,
        kKeyUp,
        kKeyDown,
        kKeyEscape,
        kKeyEnter,
        kKeyF1 = 0x70,  // F1 to F12: 0x70 to 0x7B, as their commands are key x 256
    };
    enum class Mouse : uint8_t { Left, Middle, Right };

    // Shows the built sheet in control: places the cursor (saved position, seek cell or the first
    // selectable cell) and subscribes to the redraw events. nullptr detaches.
    void AttachControl(GridControl* control);
    // Lays the sheet out again over the image as it is now (another image, a bank that grew or
    // shrank), in the same grid, keeping the cursor and the view where they were.
    void Relayout();
    GridControl* Control() const { return control_; }
    // The request of the cell this sheet acts for (popup sheets, the bit-field dialog).
    void SetLink(cmcCellObj* link) {
        link_ = link;
        linkOwner_ = link && link->sheet ? link->sheet->Handle() : std::weak_ptr<cuiSheet*>();
    }
    cmcCellObj* Link() const { return link_; }
    // The cell the cursor starts on when no position was saved.
    void SetSeek(int32_t label, int32_t index) {
        seekLabel_ = label;
        seekIndex_ = index;
    }
    void SetPopups(CellPopups* popups) { popups_ = popups; }
    // The sheet of the main window lends its popup menu to the Edit menu (events 10 and 11)
    // whenever its grid has the focus; sheets in popups and dialogs keep theirs.
    void SetLendsMenu(bool on) { lendsMenu_ = on; }

    int32_t Col() const { return col_; }
    int32_t Row() const { return row_; }
    bool RangeActive() const { return rangeActive_; }
    // The cursor cell, or a selected or line-marked cell of a selectable row.
    bool IsHighlighted(int32_t col, int32_t row) const;
    // The selectable cell a trailing cell belongs to (the cell itself when it is not trailing).
    void OwnerOf(int32_t& col, int32_t& row) const;

    void MoveCursor(int32_t dx, int32_t dy);
    // Moves the cursor as a click or a key does; false when the cell may not take it.
    bool SelectCell(int32_t col, int32_t row, bool extend = false);
    // Runs a command, or with text an editor commit, on a cell; returns the codec's answer.
    int ExecuteCell(int32_t col, int32_t row, int32_t command, int32_t argument = 0, const std::string* text = nullptr);

    void KeyDown(Key key, bool shift = false, bool ctrlOnly = false);
    void KeyPress(int32_t character);
    // True when the popup menu should open at the mouse.
    bool MouseDown(Mouse button, int32_t col, int32_t row, bool shift = false);
    void MouseUp(Mouse button, int32_t col, int32_t row);
    void DoubleClick(int32_t col, int32_t row);
    void MouseMove(int32_t col, int32_t row);
    void TimedScroll(int32_t dx, int32_t dy);
    void FocusChanged(bool gained);

    void OpenEditor(int32_t col, int32_t row, const std::string& text, int32_t selStart, int32_t selLength);
    // The editor's text goes to the codec (Enter, focus lost, another cell selected).
    void CommitEditor();
    // Keys typed into the editor that leave it; false when the editor keeps the key.
    bool EditorKey(Key key);
    // Redraws the visible cells that `bits` relate to the request's cell.
    void Refresh(const cmcCellObj& request, uint32_t bits);
    // The popup menu of the current cell, built from its definition; nullptr without one.
    cuiMenu* PopupMenu() const { return popupMenu_.get(); }
    // Runs the popup menu's item of that label on the cursor cell (a menu choice or its key).
    void MenuCommand(int32_t label);

protected:
    // Grows the row attributes to hold index n.
    clsSheeRowAtr& RowAttrAt(int32_t n);
    void SetTitleText(std::string text, uint32_t color);
    // The sheet has gained or lost rows at its end: rows that went lose their marks, the cursor
    // stays on a row that exists, and the grid takes the new extent and repaints.
    void RowCountChanged();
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
    std::function<void()> titleListener_;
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

    // Live grid state.
    GridControl* control_ = nullptr;
    cmcEvMan* subscribedTo_ = nullptr;
    cmcCellObj* link_ = nullptr;
    std::weak_ptr<cuiSheet*> linkOwner_;  // the sheet of the cell link_ stands for
    CellPopups* popups_ = nullptr;
    int32_t seekLabel_ = 0, seekIndex_ = 0;
    int32_t col_ = 0, row_ = 0;
    int32_t anchorCol_ = -1, anchorRow_ = -1;
    int32_t rememberedCol_ = 0, rememberedRow_ = 0;
    bool movingCol_ = false;
    bool rangeActive_ = false;
    bool extendByMouse_ = false;
    bool lineMarksClear_ = true;
    std::unique_ptr<cuiMenu> popupMenu_;
    std::string popupMenuName_;
    bool lendsMenu_ = false;
    bool menuLent_ = false;  // the Edit menu holds this sheet's items
    // Menu items copied elsewhere (the Edit menu, a right-click menu) reach the sheet through
    // this: once the sheet is gone they do nothing.
    std::shared_ptr<cuiSheet*> self_ = std::make_shared<cuiSheet*>(this);

private:
    [[noreturn]] static void IllegalCellAssign();
    static void OnEvent(void* context, const cmcEvent& event);
    void PlaceCursor();
    bool Selectable(int32_t col, int32_t row) const;
    bool StepStraight(int32_t& col, int32_t& row, int32_t sx, int32_t sy, bool wrap) const;
    bool StepNearest(int32_t& col, int32_t& row, int32_t sx, int32_t sy) const;
    void UpdateSelection(int32_t col, int32_t row, bool extend);
    void ClearRange();
    void RecomputeLineMarks();
    void SetSelected(int32_t col, int32_t row, bool on);
    void InvalidateWithTrailing(int32_t col, int32_t row);
    void PrepareRequest(cmcCellObj& request, int32_t col, int32_t row);
    void SelectRangeByIndex(const cmcCellObj& request);
    // Builds the current cell's popup menu when it changed; `lend` lends it to the Edit menu
    // again even when it did not (the focus came back from a popup or dialog).
    void RefreshPopupMenu(bool lend = false);
    void TakeBackMenu();
    void ClearStatus();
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
