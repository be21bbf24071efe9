// The live side of cuiSheet: cursor, navigation, multiple selection, commands, keys, mouse and
// the in-place editor. The grid control shows what these decide.

#include <algorithm>
#include <cstdlib>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/GridControl.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiMenu.h"
#include "radclone/sheet/cuiSheet.h"

namespace {

// Reduces a move to a unit step: Sign(-10) is -1 and Sign(0) is 0, so MoveCursor walks a ten-row
// page one row at a time in the right direction.
int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Starting pause between repeats in ExecuteCell; each repeat shortens it by kRepeatPauseStepMs and
// it never goes below zero, giving pauses of 30, 24, 18, 12, 6, then 0 for every later repeat.
constexpr int32_t kRepeatFirstPauseMs = 30;
constexpr int32_t kRepeatPauseStepMs = 6;

}  // namespace

// The lent menu is taken back and the old event manager unsubscribed before the control changes; a
// null control leaves the sheet detached with no subscription, and PlaceCursor runs only once
// control_ is set because it talks to the control.
void cuiSheet::AttachControl(GridControl* control) {
    TakeBackMenu();
    if (subscribedTo_) subscribedTo_->Unsubscribe(&cuiSheet::OnEvent, this);
    subscribedTo_ = nullptr;
    control_ = control;
    if (!control_) return;
    subscribedTo_ = env_.events;
    if (subscribedTo_) subscribedTo_->Subscribe(&cuiSheet::OnEvent, this);
    PlaceCursor();
}

// The editor is hidden without committing, so unsaved editor text is dropped; cursor and scroll
// position are saved before Build so PlaceCursor can restore them if that cell is still
// selectable.
void cuiSheet::Relayout() {
    if (control_) {
        if (control_->EditorVisible()) control_->HideEditor();
        SetSavedPosition(col_, row_, control_->LeftCol(), control_->TopRow());
    }
    Build();
    if (!control_) return;
    PlaceCursor();
    control_->RowsChanged();
}

// Static callback registered in AttachControl with the sheet as context; each redraw case puts the
// event's value2 into a local key capsule and lets Refresh compare every visible cell against it
// with the matching bit.
void cuiSheet::OnEvent(void* context, const cmcEvent& event) {
    auto* self = static_cast<cuiSheet*>(context);
    if (!self->control_ || self->cells_.empty()) return;
    cmcCellCapsule key;
    cmcCellObj request;
    request.capsule = &key;
    switch (event.type) {
        case EvNo::RedrawAllLabelled:
            self->Refresh(request, cmcCellObj::kAnyLabelled);
            break;
        case EvNo::RedrawByCategory:
            key.category = static_cast<int32_t>(event.value2);
            self->Refresh(request, cmcCellObj::kSameCategory);
            break;
        case EvNo::RedrawByLabel:
            key.label = static_cast<int32_t>(event.value2);
            self->Refresh(request, cmcCellObj::kSameLabel);
            break;
        case EvNo::RedrawByIndex:
        case EvNo::RedrawIndexAtMost:
        case EvNo::RedrawIndexAtLeast:
            key.category = 0;
            key.label = 0;
            key.index = static_cast<int32_t>(event.value2);
            self->Refresh(request, event.type == EvNo::RedrawByIndex       ? cmcCellObj::kSameIndex
                                   : event.type == EvNo::RedrawIndexAtMost ? cmcCellObj::kIndexAtMost
                                                                           : cmcCellObj::kIndexAtLeast);
            break;
        case EvNo::ClosePopups:
            // An open editor is committed rather than dropped when popups are told to close.
            if (self->control_->EditorVisible()) self->CommitEditor();
            break;
        default:
            break;
    }
}

// Saved position, else the seek cell, else the first selectable cell; a grid whose cursor cell
// cannot be selected is disabled.
void cuiSheet::PlaceCursor() {
    // All cursor and range state is reset first, so a failed search leaves the cursor at (0,0)
    // with no range.
    col_ = row_ = 0;
    anchorCol_ = anchorRow_ = -1;
    rangeActive_ = false;
    lineMarksClear_ = true;
    bool placed = false;
    // savedCol_ < 0 means nothing is saved; a saved cell wins only if it is still selectable, and
    // the saved scroll position comes back with it.
    if (savedCol_ >= 0 && Selectable(savedCol_, savedRow_)) {
        control_->SetTopLeft(savedLeftCol_, savedTopRow_);
        col_ = savedCol_;
        row_ = savedRow_;
        placed = true;
    }
    // Only runs when seekLabel_ is nonzero; the scan is row by row, left to right, so the first
    // matching cell in that order is taken.
    for (int32_t r = 0; !placed && seekLabel_ != 0 && r < rowCount_; ++r) {
        for (int32_t c = 0; c < colCount_ && !placed; ++c) {
            const cmcCellCapsule& cap = CapsuleAt(c, r);
            if (cap.IsSelectable() && cap.label == seekLabel_ && cap.index == seekIndex_) {
                col_ = c;
                row_ = r;
                placed = true;
            }
        }
    }
    // Last resort: the first selectable cell in the same row-major order.
    for (int32_t r = 0; !placed && r < rowCount_; ++r) {
        for (int32_t c = 0; c < colCount_ && !placed; ++c) {
            if (Selectable(c, r)) {
                col_ = c;
                row_ = r;
                placed = true;
            }
        }
    }
    // The remembered column and row start at the cursor, so the first StepNearest aims straight
    // across from it.
    rememberedCol_ = col_;
    rememberedRow_ = row_;
    // When no cell is selectable the grid is disabled and nothing is marked selected.
    control_->SetGridEnabled(Selectable(col_, row_));
    if (Selectable(col_, row_)) {
        SetSelected(col_, row_, true);
        control_->MakeVisible(col_, row_);
    }
    control_->InvalidateAll();
    RefreshPopupMenu();
}

void cuiSheet::RowCountChanged() {
    // Rows between the shown count and the allocated count lose their selection and line marks, so
    // they do not come back highlighted if the count grows again; this runs even with no control
    // attached.
    for (int32_t r = rowCount_; r < allocatedRows_; ++r) {
        for (int32_t c = 0; c < colCount_; ++c) {
            CellAt(c, r).selected = false;
            CellAt(c, r).lineMarked = false;
        }
    }
    if (!control_) return;
    // The cursor fell off the end: the range is dropped first, since SelectCell refuses cells
    // outside selectable rows while a range is active, then the cursor climbs its own column to
    // the lowest selectable row; if none exists it stays where it was.
    if (row_ >= rowCount_) {
        if (rangeActive_) ClearRange();
        int32_t r = rowCount_ - 1;
        while (r >= 0 && !Selectable(col_, r)) --r;
        if (r >= 0) SelectCell(col_, r);
    }
    control_->RowsChanged();
}

bool cuiSheet::Selectable(int32_t col, int32_t row) const {
    // Out-of-range coordinates and an empty sheet answer false, so callers may probe cells outside
    // the grid, as StepNearest does.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cells_.empty()) return false;
    return CapsuleAt(col, row).IsSelectable();
}

// The cursor cell is always drawn highlighted; any other cell only when its row is a selectable
// row and it is selected or line-marked.
bool cuiSheet::IsHighlighted(int32_t col, int32_t row) const {
    if (col == col_ && row == row_) return true;
    const CellSlot& slot = CellAt(col, row);
    return slot.inSelectableRow && (slot.selected || slot.lineMarked);
}

// Walks left over non-selectable cells flagged kTrailing to the cell they continue; for example a
// click on column 5, with columns 4 and 5 trailing and column 3 selectable, becomes column 3. col
// changes only if the cell found is selectable; row never changes.
void cuiSheet::OwnerOf(int32_t& col, int32_t& row) const {
    int32_t c = col;
    while (c > 0 && CapsuleAt(c, row).Has(cmcCellCapsule::kTrailing) && !Selectable(c, row)) --c;
    if (Selectable(c, row)) col = c;
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool cuiSheet::StepStraight(int32_t& col, int32_t& row, int32_t sx, int32_t sy, bool wrap) const {
    // Tries at most colCount_ × rowCount_ steps, counted in 64 bits so the product cannot
    // overflow; without wrap it fails at the first edge, with wrap it fails on coming back to the
    // start. On failure col and row are left untouched.
    int32_t c = col, r = row;
    for (int64_t n = 0; n < static_cast<int64_t>(colCount_) * rowCount_; ++n) {
        c += sx;
        r += sy;
        if (wrap) {
            // Adding the count first keeps the result non-negative: going left from column 0 of 5
            // columns gives (-1 + 5) % 5 = 4.
            c = (c + colCount_) % colCount_;
            r = (r + rowCount_) % rowCount_;
            if (c == col && r == row) return false;
        } else if (c < 0 || r < 0 || c >= colCount_ || r >= rowCount_) {
            return false;
        }
        if (Selectable(c, r)) {
            col = c;
            row = r;
            return true;
        }
    }
    return false;
}

// From the remembered column (vertical moves) or row (horizontal moves): at each step, the
// selectable cell across the line nearest to it; on equal distance the lower one.
bool cuiSheet::StepNearest(int32_t& col, int32_t& row, int32_t sx, int32_t sy) const {
    // For each further row or column in the move's direction, distances from the remembered
    // position grow from 0 and the smaller side is tried first; with remembered column 4 and
    // selectable cells at 2 and 6, d = 2 tries column 2 first and takes it. Cells outside the grid
    // are rejected by Selectable.
    if (sy != 0) {
        for (int32_t r = row + sy; r >= 0 && r < rowCount_; r += sy) {
            for (int32_t d = 0; d < colCount_; ++d) {
                for (int32_t c : {rememberedCol_ - d, rememberedCol_ + d}) {
                    if (Selectable(c, r)) {
                        col = c;
                        row = r;
                        return true;
                    }
                }
            }
        }
    } else {
        for (int32_t c = col + sx; c >= 0 && c < colCount_; c += sx) {
            for (int32_t d = 0; d < rowCount_; ++d) {
                for (int32_t r : {rememberedRow_ - d, rememberedRow_ + d}) {
                    if (Selectable(c, r)) {
                        col = c;
                        row = r;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// A horizontal part wins over a vertical one; each unit step tries the straight line first and,
// outside popup mode, falls back to the nearest cell in later rows or columns. When both fail the
// loop stops, so PageDown from row 2 of 8 all-selectable rows lands on row 7.
void cuiSheet::MoveCursor(int32_t dx, int32_t dy) {
    if (cells_.empty()) return;
    if (dx != 0) dy = 0;
    const int32_t sx = Sign(dx), sy = Sign(dy);
    const int32_t steps = dx != 0 ? std::abs(dx) : std::abs(dy);
    // Wrapping applies only to single-step moves in a popup grid without scroll bars.
    const bool wrap = std::abs(dx) <= 1 && std::abs(dy) <= 1 && popupMode_ && !(control_ && control_->HasScrollBars());
    int32_t c = col_, r = row_;
    for (int32_t i = 0; i < steps; ++i) {
        if (StepStraight(c, r, sx, sy, wrap)) continue;
        if (popupMode_ || !StepNearest(c, r, sx, sy)) break;
    }
    // A move that found nothing changes neither the remembered position nor the selection.
    if (c == col_ && r == row_) return;
    rememberedCol_ = c;
    rememberedRow_ = r;
    SelectCell(c, r);
    if (control_) {
        // Reaching a cell at or before minSelCol_ or minSelRow_ scrolls fully back to the first
        // scrolling column or row before MakeVisible, so the cells before it come into view too.
        int32_t left = control_->LeftCol(), top = control_->TopRow();
        if (col_ <= minSelCol_) left = GridFixedCols();
        if (row_ <= minSelRow_) top = GridFixedRows();
        if (left != control_->LeftCol() || top != control_->TopRow()) control_->SetTopLeft(left, top);
        control_->MakeVisible(col_, row_);
    }
}

// ---------------------------------------------------------------------------------------------
// Cell change and multiple selection

bool cuiSheet::SelectCell(int32_t col, int32_t row, bool extend) {
    // movingCol_ skips both checks; otherwise, while a range is active, only cells in selectable
    // rows can be reached, so the range cannot spread into other rows.
    if (!movingCol_) {
        if (!Selectable(col, row)) return false;
        if (rangeActive_ && !CellAt(col, row).inSelectableRow) return false;
    }
    // Committed before col_ and row_ change, because CommitEditor runs its command on the current
    // cursor cell, which must still be the cell the editor was opened on.
    if (control_ && control_->EditorVisible()) CommitEditor();
    const clsSheetCellId target = CapsuleAt(col, row).GetCellId();
    // CursorMoved is posted only when the cell id differs, so two cells carrying the same id move
    // the cursor silently.
    if (env_.events && !(target == CapsuleAt(col_, row_).GetCellId()))
        env_.events->PostEventData(EvNo::CursorMoved, &target, sizeof target);
    // Runs while col_ and row_ still name the old cursor, which UpdateSelection needs to bound the
    // old range; the old cell is repainted before the move and the new one after.
    UpdateSelection(col, row, extend || extendByMouse_);
    InvalidateWithTrailing(col_, row_);
    col_ = col;
    row_ = row;
    InvalidateWithTrailing(col_, row_);
    if (control_) RefreshPopupMenu();
    return true;
}

// Cells that cannot be selected never take the flag, and an unchanged flag causes no repaint.
void cuiSheet::SetSelected(int32_t col, int32_t row, bool on) {
    CellSlot& slot = CellAt(col, row);
    if (!slot.capsule.IsSelectable() || slot.selected == on) return;
    slot.selected = on;
    if (control_) control_->InvalidateCell(col, row);
}

void cuiSheet::ClearRange() {
    for (int32_t r = 0; r < rowCount_; ++r)
        for (int32_t c = 0; c < colCount_; ++c) SetSelected(c, r, false);
    rangeActive_ = false;
    RecomputeLineMarks();
}

// Line marks exist only in kMultiLine mode with an active range: a row is marked on every
// scrolling column when any of its cells is selected. lineMarksClear_ records that the last pass
// left every mark off, so later passes with nothing to mark skip the scan.
void cuiSheet::RecomputeLineMarks() {
    const bool lines = rangeActive_ && multiSelect_ == kMultiLine;
    if (!lines && lineMarksClear_) return;
    for (int32_t r = 0; r < rowCount_; ++r) {
        bool any = false;
        for (int32_t c = 0; lines && c < colCount_; ++c) any = any || CellAt(c, r).selected;
        for (int32_t c = GridFixedCols(); c < colCount_; ++c) {
            CellSlot& slot = CellAt(c, r);
            if (slot.lineMarked != any) {
                slot.lineMarked = any;
                if (control_) control_->InvalidateCell(c, r);
            }
        }
    }
    lineMarksClear_ = !lines;
}

// A range can grow only when both the old and the new cursor cell lie in selectable rows, and
// either the cursor really moves with multiple selection on or a range already exists; the anchor
// follows the target unless an existing anchor is being extended.
void cuiSheet::UpdateSelection(int32_t col, int32_t row, bool extend) {
    const bool moving = col != col_ || row != row_;
    const bool rangeable = ((multiSelect_ != kMultiNone && moving) || rangeActive_) &&
                           CellAt(col_, row_).inSelectableRow && CellAt(col, row).inSelectableRow;
    const bool extending = extend && rangeable && multiSelect_ != kMultiNone;
    if (!(extending && anchorCol_ >= 0)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    if (extending) {
        // The scanned box also covers the old cursor, so cells that leave the rectangle are
        // cleared: anchor (1,1), old cursor (4,4), new (2,2) scans 1..4 and keeps only columns and
        // rows 1..2 selected.
        const int32_t c0 = std::min({anchorCol_, col_, col}), c1 = std::max({anchorCol_, col_, col});
        const int32_t r0 = std::min({anchorRow_, row_, row}), r1 = std::max({anchorRow_, row_, row});
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                const bool inside = c >= std::min(anchorCol_, col) && c <= std::max(anchorCol_, col) &&
                                    r >= std::min(anchorRow_, row) && r <= std::max(anchorRow_, row);
                SetSelected(c, r, inside);
            }
        }
        rangeActive_ = true;
    } else if (rangeActive_) {
        ClearRange();
    } else {
        // Single selection: the old cell loses its selection and line mark here; SelectCell
        // repaints it afterwards.
        SetSelected(col_, row_, false);
        CellAt(col_, row_).lineMarked = false;
    }
    // The target always ends selected, whichever branch ran.
    SetSelected(col, row, true);
    RecomputeLineMarks();
}

// Repaints the cell and every consecutive kTrailing cell to its right, since those draw as part of
// it.
void cuiSheet::InvalidateWithTrailing(int32_t col, int32_t row) {
    if (!control_) return;
    control_->InvalidateCell(col, row);
    for (int32_t c = col + 1; c < colCount_ && CapsuleAt(c, row).Has(cmcCellCapsule::kTrailing); ++c)
        control_->InvalidateCell(c, row);
}

// ---------------------------------------------------------------------------------------------
// Commands

void cuiSheet::PrepareRequest(cmcCellObj& request, int32_t col, int32_t row) {
    // The request points into the sheet's own capsule and carries captureless callbacks that
    // receive the sheet; openEditor always opens on the current cursor cell, whatever cell the
    // request was made for.
    request.Reset();
    request.grid = control_;
    request.focusGrid = control_;
    request.capsule = &CapsuleAt(col, row);
    request.link = link_;
    request.sheet = this;
    request.popups = popups_;
    request.Set(cmcCellObj::kIsCurrent, col == col_ && row == row_);
    request.Set(cmcCellObj::kPrinting, ForPrinter());
    request.refresh = [](cuiSheet* sheet, const cmcCellObj& r, uint32_t bits) { sheet->Refresh(r, bits); };
    request.openEditor = [](cuiSheet* sheet, const cmcCellObj& r, int) {
        sheet->OpenEditor(sheet->col_, sheet->row_, r.outputText, r.selStart, r.selLength);
    };
    if (rangeActive_) {
        // The indices of the first and last highlighted lines, in the first scrolling column:
        // exactly the lines the sheet shows as selected.
        request.rangeBits |= cmcCellObj::kRangeActive;
        // Column 0 is used only when the grid has no scrolling column.
        const int32_t first = GridFixedCols() < colCount_ ? GridFixedCols() : 0;
        int32_t top = -1, bottom = -1;
        for (int32_t r = 0; r < rowCount_; ++r) {
            bool marked = false;
            for (int32_t c = 0; c < colCount_ && !marked; ++c)
                marked = CellAt(c, r).inSelectableRow && CellAt(c, r).selected;
            if (!marked) continue;
            if (top < 0) top = r;
            bottom = r;
        }
        // With no selected cell in a selectable row the range collapses to the cursor row; the
        // indices are ordered, so a top index of 12 and a bottom index of 7 give 7 to 12.
        if (top < 0) top = bottom = row_;
        const int32_t a = CapsuleAt(first, top).index, b = CapsuleAt(first, bottom).index;
        request.rangeLow = std::min(a, b);
        request.rangeHigh = std::max(a, b);
    }
}

// Runs a command through Codec and applies what it asks for: a cursor move to a named cell, an
// editor, a range selection or dropping the range, then a menu reread. Editor text turns the
// command into kRead with that text as input. The loop repeats while the codec sets repeatCommand,
// and the codec's last answer is returned.
int cuiSheet::ExecuteCell(int32_t col, int32_t row, int32_t command, int32_t argument, const std::string* text) {
    int32_t delay = kRepeatFirstPauseMs;
    for (;;) {
        cmcCellObj request;
        PrepareRequest(request, col, row);
        // The command may ask a question or change the bank's rows: the request keeps its own
        // copy of the cell rather than a pointer into the sheet.
        const cmcCellCapsule cell = CapsuleAt(col, row);
        request.capsule = &cell;
        // The rectangle lives in this iteration only; request.rect points at it while Codec runs.
        platform::Box rect = control_ ? control_->CellRect(col, row) : platform::Box{};
        request.rect = &rect;
        request.command = command;
        request.argument = argument;
        if (text) {
            request.inputKind = cmcCellObj::kEditorText;
            request.command = cmcCellObj::kRead;
            request.inputText = *text;
        }
        // A command may replace the shown sheet (a menu item that opens another one) and retire
        // this one; nothing of it is touched once it has gone.
        const std::weak_ptr<cuiSheet*> alive = self_;
        // Gone when the shared token has expired or been cleared to null; after that no member may
        // be touched.
        auto gone = [&alive] {
            const std::shared_ptr<cuiSheet*> self = alive.lock();
            return !self || !*self;
        };
        // In a popup with a link, Enter and double-click become a choice sent on a copy of the
        // opener's request, linked back to this one; the opener's codec runs only if its sheet
        // still lives, yet the popup closes either way and kNothing is returned.
        if (popupMode_ && link_ &&
            (request.command == cmcCellObj::kEnter || request.command == cmcCellObj::kDoubleClick)) {
            request.command = cmcCellObj::kRead;
            cmcCellObj onBehalf = *link_;
            onBehalf.link = &request;
            onBehalf.inputKind = cmcCellObj::kPopupChoice;
            if (onBehalf.sheet) {
                // The sheet that opened this popup may have been replaced meanwhile.
                const std::shared_ptr<cuiSheet*> owner = linkOwner_.lock();
                if (owner && *owner) onBehalf.sheet->Codec(onBehalf, true);
            } else
                Codec(onBehalf, true);
            if (gone()) return cmcCellObj::kNothing;
            if (control_) control_->ClosePopupWindow();
            return cmcCellObj::kNothing;
        }
        const int answer = Codec(request, true);
        if (gone()) return answer;
        // The cursor goes to the first selectable cell, row by row, whose category, label and
        // index all match; setting r to rowCount_ also ends the outer loop.
        if (request.moveRequest != 0) {
            for (int32_t r = 0; r < rowCount_; ++r) {
                for (int32_t c = 0; c < colCount_; ++c) {
                    const cmcCellCapsule& cap = CapsuleAt(c, r);
                    if (cap.IsSelectable() && cap.category == request.moveCategory && cap.label == request.moveLabel &&
                        cap.index == request.moveIndex) {
                        SelectCell(c, r);
                        r = rowCount_;
                        break;
                    }
                }
            }
        }
        if (answer == cmcCellObj::kPopupOpened) ClearRange();
        if (answer == cmcCellObj::kOpenEditor)
            OpenEditor(col_, row_, request.outputText, request.selStart, request.selLength);
        // A range asked for by the codec replaces any current one; otherwise any answer but
        // kNothing drops an active range.
        if (multiSelect_ != kMultiNone && (request.rangeBits & cmcCellObj::kSelectRange)) {
            SelectRangeByIndex(request);
        } else if (rangeActive_ && answer != cmcCellObj::kNothing) {
            ClearRange();
        }
        if (env_.events) env_.events->SendEvent(EvNo::MenusReread);
        if (request.repeatCommand == 0) return answer;
        // The codec asks for the command again (a held key, or a key passed on to another cell).
        if (control_) {
            control_->RepaintNow();
            control_->Pause(delay);
        }
        delay = std::max(0, delay - kRepeatPauseStepMs);
        command = request.repeatCommand;
        argument = 0;
        text = nullptr;
        col = col_;
        row = row_;
    }
}

// Selects every cell carrying the cursor's label with an index from rangeLow to rangeHigh; the
// anchor goes to the end away from the cursor, so a cursor index equal to rangeLow 3 puts the
// anchor on index 8 when rangeHigh is 8. Among several cells with that index the last one scanned
// wins.
void cuiSheet::SelectRangeByIndex(const cmcCellObj& request) {
    ClearRange();
    const cmcCellCapsule& cursor = CapsuleAt(col_, row_);
    int32_t anchorIndex = cursor.index == request.rangeLow ? request.rangeHigh : request.rangeLow;
    for (int32_t r = 0; r < rowCount_; ++r) {
        for (int32_t c = 0; c < colCount_; ++c) {
            const cmcCellCapsule& cap = CapsuleAt(c, r);
            if (cap.label != cursor.label || cap.index < request.rangeLow || cap.index > request.rangeHigh) continue;
            SetSelected(c, r, true);
            if (cap.index == anchorIndex) {
                anchorRow_ = r;
                anchorCol_ = c;
            }
        }
    }
    rangeActive_ = true;
    RecomputeLineMarks();
}

void cuiSheet::Refresh(const cmcCellObj& request, uint32_t bits) {
    if (!control_ || !request.capsule || cells_.empty()) return;
    const cmcCellCapsule& R = *request.capsule;
    // Scanning runs from row and column 0 to one past the visible area, taking in a partly shown
    // last line.
    const int32_t lastRow = std::min(rowCount_, control_->TopRow() + control_->VisibleRows() + 1);
    const int32_t lastCol = std::min(colCount_, control_->LeftCol() + control_->VisibleCols() + 1);
    for (int32_t r = 0; r < lastRow; ++r) {
        for (int32_t c = 0; c < lastCol; ++c) {
            const cmcCellCapsule& C = CapsuleAt(c, r);
            const bool labelled = C.label != kNoLabel;
            // labelled tests the scanned cell, categorised tests the request's key; the three
            // index tests need both.
            const bool categorised = R.category != kNoCategory;
            const bool hit = ((bits & cmcCellObj::kSameCategory) && C.category == R.category) ||
                             ((bits & cmcCellObj::kSameLabel) && C.label == R.label) ||
                             ((bits & cmcCellObj::kSameIndex) && C.index == R.index && categorised && labelled) ||
                             ((bits & cmcCellObj::kIndexAtMost) && C.index <= R.index && categorised && labelled) ||
                             ((bits & cmcCellObj::kIndexAtLeast) && C.index >= R.index && categorised && labelled) ||
                             ((bits & cmcCellObj::kSameLabelAndIndex) && C.label == R.label && C.index == R.index) ||
                             ((bits & cmcCellObj::kNeighbourIndex) && std::abs(C.index - R.index) <= 1 &&
                              C.category == R.category && labelled) ||
                             ((bits & cmcCellObj::kAnyLabelled) && labelled);
            if (hit) control_->InvalidateCell(c, r);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

void cuiSheet::ClearStatus() {
    // Empty text in window-text and button-face colours clears the status line.
    if (env_.events) env_.events->SendEventText(EvNo::StatusText, kClWindowText, kClBtnFace, "");
}

// Shift extends through the move lambda, which sets extendByMouse_ only for the move and restores
// it, since SelectCell ORs that flag with its extend argument.
void cuiSheet::KeyDown(Key key, bool shift, bool ctrlOnly) {
    if (cells_.empty()) return;
    if (control_ && control_->EditorVisible()) CommitEditor();
    ClearStatus();
    const int32_t col = col_, row = row_;
    auto move = [&](int32_t dx, int32_t dy) {
        const bool before = extendByMouse_;
        extendByMouse_ = before || shift;
        MoveCursor(dx, dy);
        extendByMouse_ = before;
    };
    switch (key) {
        case kKeyPageUp:
            move(0, -10);
            break;
        case kKeyPageDown:
            move(0, 10);
            break;
        case kKeyLeft:
            move(-1, 0);
            // The cursor did not move, so the cell is told that Left was pressed at its edge.
            if (col == col_ && row == row_) ExecuteCell(col_, row_, cmcCellObj::kLeftAtEdge);
            break;
        case kKeyRight:
            move(1, 0);
            if (col == col_ && row == row_) ExecuteCell(col_, row_, cmcCellObj::kRightAtEdge);
            break;
        case kKeyUp:
        case kKeyDown:
            if (!ctrlOnly) move(0, key == kKeyUp ? -1 : 1);
            break;
        default:
            // F1 to F12 reach the cell as the key value shifted left by 8 bits.
            if (key >= kKeyF1 && key < kKeyF1 + 12) ExecuteCell(col_, row_, static_cast<int32_t>(key) << 8);
            break;
    }
}

void cuiSheet::KeyPress(int32_t character) {
    if (cells_.empty() || !Selectable(col_, row_)) return;
    ExecuteCell(col_, row_, character);
}

// Right click with a range active returns true at once and keeps the range; otherwise it moves the
// cursor to the owner cell and returns true if the cursor is there. Left click returns false.
bool cuiSheet::MouseDown(Mouse button, int32_t col, int32_t row, bool shift) {
    if (cells_.empty() || col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return false;
    if (button == Mouse::Right) {
        if (rangeActive_) return true;
        OwnerOf(col, row);
        return (col == col_ && row == row_) || SelectCell(col, row);
    }
    // A plain click starts afresh; only a drag from here extends.
    extendByMouse_ = false;
    OwnerOf(col, row);
    if (col != col_ || row != row_) SelectCell(col, row, shift);
    // Set after the click's own move, so only later moves until MouseUp extend the selection.
    extendByMouse_ = true;
    return false;
}

void cuiSheet::MouseUp(Mouse button, int32_t col, int32_t row) {
    if (button == Mouse::Right) return;
    extendByMouse_ = false;
    // In a popup, releasing the left button chooses the cell as a double-click would.
    if (popupMode_ && button == Mouse::Left) DoubleClick(col, row);
}

void cuiSheet::DoubleClick(int32_t col, int32_t row) {
    if (cells_.empty() || col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    OwnerOf(col, row);
    // Acts only on the cursor cell, which the preceding MouseDown has already moved to.
    if (col == col_ && row == row_) ExecuteCell(col, row, cmcCellObj::kDoubleClick);
}

void cuiSheet::MouseMove(int32_t col, int32_t row) {
    // Hover moves the cursor only in popup mode and never while the editor is open.
    if (!popupMode_ || cells_.empty() || (control_ && control_->EditorVisible())) return;
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    if (col != col_ || row != row_) SelectCell(col, row);
}

void cuiSheet::TimedScroll(int32_t dx, int32_t dy) {
    MoveCursor(Sign(dx), Sign(dy));
}

void cuiSheet::FocusChanged(bool gained) {
    if (!control_ || cells_.empty()) return;
    // Every highlighted cell is repainted when focus changes.
    for (int32_t r = 0; r < rowCount_; ++r)
        for (int32_t c = 0; c < colCount_; ++c)
            if (IsHighlighted(c, r)) control_->InvalidateCell(c, r);
    // A button released elsewhere (in a list or dialog the click opened) never reaches the grid.
    extendByMouse_ = false;
    if (gained) {
        // Regaining focus forces the menu to be lent again even if unchanged; losing it takes the
        // lent menu back and frees it.
        RefreshPopupMenu(true);
        return;
    }
    TakeBackMenu();
    popupMenu_.reset();
    popupMenuName_.clear();
}

void cuiSheet::TakeBackMenu() {
    // Only a lent menu is withdrawn: its items under kMenuEditTop are cleared and menus are
    // reread.
    if (!menuLent_) return;
    menuLent_ = false;
    if (env_.events) {
        env_.events->SendEvent(EvNo::ClearMenuItems, 0, label::kMenuEditTop);
        env_.events->SendEvent(EvNo::MenusReread);
    }
}

// ---------------------------------------------------------------------------------------------
// In-place editor

void cuiSheet::OpenEditor(int32_t col, int32_t row, const std::string& text, int32_t selStart, int32_t selLength) {
    // The editor box shrinks to one text line, placed by VAlign: 1 centres it, 2 puts it at the
    // bottom, anything else at the top. A 10–40 box with text height 14 and VAlign 1 becomes
    // 18–32.
    if (!control_ || !Selectable(col, row)) return;
    if (rangeActive_) ClearRange();
    if (col != col_ || row != row_) SelectCell(col, row);
    const cmcCellCapsule& cap = CapsuleAt(col, row);
    const platform::Font& font = EffectiveFont(cap, &basicCell_);
    platform::Box box = control_->CellRect(col, row);
    const int32_t textHeight = measurer_.Measure(font, "A").height;
    if (textHeight < box.Height()) {
        int32_t top = box.top;
        if (cap.VAlign() == 1) top = box.top + (box.Height() - textHeight) / 2;
        if (cap.VAlign() == 2) top = box.bottom - textHeight - 1;
        box.top = top;
        box.bottom = top + textHeight;
    }
    control_->ShowEditor(box, font, text.substr(0, kEditorMaxLength), selStart, selLength);
}

void cuiSheet::CommitEditor() {
    // The editor is hidden before ExecuteCell, so a cursor move during the command does not commit
    // the same text again through SelectCell.
    if (!control_ || !control_->EditorVisible()) return;
    std::string text = control_->EditorText().substr(0, kEditorMaxLength);
    control_->HideEditor();
    ExecuteCell(col_, row_, cmcCellObj::kEnter, 0, &text);
}

bool cuiSheet::EditorKey(Key key) {
    // Returns true when the key was used; Escape hides the editor without committing, and the page
    // keys go through KeyDown after committing.
    if (!control_ || !control_->EditorVisible()) return false;
    switch (key) {
        case kKeyEnter:
            CommitEditor();
            return true;
        case kKeyEscape:
            control_->HideEditor();
            return true;
        case kKeyUp:
        case kKeyDown:
            CommitEditor();
            MoveCursor(0, key == kKeyUp ? -1 : 1);
            return true;
        case kKeyPageUp:
        case kKeyPageDown:
            CommitEditor();
            KeyDown(key);
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The popup menu of the current cell

// The menu's items run on whatever cell the cursor is on when chosen, and only while the sheet
// lives. A menu replaced here is freed at once: the Edit menu and a right-click menu work on
// copies, so no handler of it can be running.
void cuiSheet::RefreshPopupMenu(bool lend) {
    // Nothing happens when printing, or when the grid lacks focus outside popup mode. The menu is
    // rebuilt only when the wanted name changes or its presence disagrees with the name.
    if (!control_ || cells_.empty() || ForPrinter()) return;
    if (!control_->HasFocus() && !popupMode_) return;
    const std::string* name = EffectivePopupMenu(CapsuleAt(col_, row_));
    const std::string wanted = name ? *name : std::string();
    const bool same = wanted == popupMenuName_ && (popupMenu_ != nullptr) == !wanted.empty();
    if (!same) {
        popupMenu_.reset();
        popupMenuName_ = wanted;
        if (!wanted.empty()) {
            std::weak_ptr<cuiSheet*> sheet = self_;
            popupMenu_ = std::make_unique<cuiMenu>(overlay_, wanted, [sheet](const cmcCellCapsule& item) {
                if (auto alive = sheet.lock(); alive && *alive) (*alive)->MenuCommand(item.label);
            });
        }
    }
    // When the sheet does not lend menus, or the same menu is already lent and no lending is
    // forced, only a reread is requested.
    if (!lendsMenu_ || (same && menuLent_ && !lend)) {
        if (env_.events) env_.events->SendEvent(EvNo::MenusReread);
        return;
    }
    // Lending clears the items under kMenuEditTop and builds the current menu there.
    if (env_.events) env_.events->SendEvent(EvNo::ClearMenuItems, 0, label::kMenuEditTop);
    menuLent_ = true;
    if (popupMenu_ && env_.events)
        env_.events->SendEventText(EvNo::BuildMenu, cmcEvent::Ref(popupMenu_.get()), label::kMenuEditTop, wanted);
    if (env_.events) env_.events->SendEvent(EvNo::MenusReread);
}

void cuiSheet::MenuCommand(int32_t label) {
    if (cells_.empty() || !Selectable(col_, row_)) return;
    // A menu item runs as kRead on the cursor cell with the item's label as argument.
    ExecuteCell(col_, row_, cmcCellObj::kRead, label);
}
