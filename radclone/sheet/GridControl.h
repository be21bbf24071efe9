#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Font.h"

class cuiMenu;

// The window side of a sheet: what the sheet's logic asks of the grid control that shows it.
// The Qt grid implements it; tests use a recording double.
class GridControl {
public:
    virtual ~GridControl() = default;

    virtual void InvalidateCell(int32_t col, int32_t row) = 0;
    virtual void InvalidateAll() = 0;
    // The sheet has gained or lost rows: the scroll range follows and everything is repainted.
    virtual void RowsChanged() { InvalidateAll(); }
    // Paints what is invalid now, before a pause of the auto-repeat.
    virtual void RepaintNow() = 0;
    // The auto-repeat's pause; blocks the thread as a held key does.
    virtual void Pause(int32_t ms) = 0;

    // The cell's rectangle in grid coordinates, as laid out from the view's top-left.
    virtual platform::Box CellRect(int32_t col, int32_t row) const = 0;
    virtual int32_t LeftCol() const = 0;
    virtual int32_t TopRow() const = 0;
    virtual int32_t VisibleCols() const = 0;
    virtual int32_t VisibleRows() const = 0;
    virtual void SetTopLeft(int32_t leftCol, int32_t topRow) = 0;
    virtual void MakeVisible(int32_t col, int32_t row) = 0;
    virtual bool HasFocus() const = 0;
    virtual bool HasScrollBars() const = 0;
    virtual void SetGridEnabled(bool enabled) = 0;

    // The in-place editor over a cell (the box in grid coordinates).
    virtual void ShowEditor(const platform::Box& box, const platform::Font& font, const std::string& text,
                            int32_t selStart, int32_t selLength) = 0;
    virtual void HideEditor() = 0;
    virtual bool EditorVisible() const = 0;
    virtual std::string EditorText() const = 0;

    // The popup menu of the current cell at a point of the grid; (-1, -1) at the cursor cell.
    virtual void ShowPopupMenu(cuiMenu& menu, platform::Point at) = 0;
    // A popup sheet's window goes away (a choice was made).
    virtual void ClosePopupWindow() = 0;
};
