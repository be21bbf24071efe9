/*
 * Two test doubles take the place of the window side of a sheet. RecordingGrid answers geometry
 * from the sheet's own column widths and row heights and treats the whole sheet as visible. It
 * records invalidations, pauses, editor calls and popup calls in public fields that tests read and
 * change. RecordingCanvas keeps every text, fill, line, polygon and image drawn. It tags each text
 * with the colour of the font set at that moment.
 */
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "radclone/sheet/GridControl.h"
#include "radclone/sheet/cuiSheet.h"

// A grid control without a window: lays cells out from the top-left, records what the sheet asks.
class RecordingGrid final : public GridControl {
public:
    // Keeps a reference to the sheet, so the sheet must outlive the grid; scrollBars is only
    // reported back through HasScrollBars.
    explicit RecordingGrid(cuiSheet& sheet, bool scrollBars = true) : sheet_(sheet), scrollBars_(scrollBars) {}

    // A set, so a cell invalidated twice counts once and tests can compare against the exact cells
    // they expect.
    void InvalidateCell(int32_t col, int32_t row) override { invalid.insert({col, row}); }
    void InvalidateAll() override { ++fullRepaints; }
    void RepaintNow() override {}
    void Pause(int32_t ms) override { pauses.push_back(ms); }
    // Sums the widths of the columns left of col and the heights of the rows above row, ignoring
    // left and top: with column widths 80 and 1, cell (2, 0) starts at x 81.
    platform::Box CellRect(int32_t col, int32_t row) const override {
        int32_t x = 0, y = 0;
        for (int32_t c = 0; c < col; ++c) x += sheet_.ColWidth(c);
        for (int32_t r = 0; r < row; ++r) y += sheet_.RowHeight(r);
        return {x, y, x + sheet_.ColWidth(col), y + sheet_.RowHeight(row)};
    }
    int32_t LeftCol() const override { return left; }
    int32_t TopRow() const override { return top; }
    // Every column and row counts as visible, whatever left and top hold.
    int32_t VisibleCols() const override { return sheet_.ColCount(); }
    int32_t VisibleRows() const override { return sheet_.RowCount(); }
    void SetTopLeft(int32_t l, int32_t t) override {
        left = l;
        top = t;
    }
    void MakeVisible(int32_t, int32_t) override {}
    bool HasFocus() const override { return focus; }
    bool HasScrollBars() const override { return scrollBars_; }
    void SetGridEnabled(bool e) override { enabled = e; }
    // Keeps the text and selection the sheet hands over; tests overwrite editorText to play the
    // user's typing, and EditorText returns it.
    void ShowEditor(const platform::Box& box, const platform::Font&, const std::string& text, int32_t selStart,
                    int32_t selLength) override {
        editorBox = box;
        editorText = text;
        editorSel = {selStart, selLength};
        editorShown = true;
    }
    void HideEditor() override { editorShown = false; }
    bool EditorVisible() const override { return editorShown; }
    std::string EditorText() const override { return editorText; }
    void ShowPopupMenu(cuiMenu&, platform::Point) override { ++menusShown; }
    void ClosePopupWindow() override { ++popupsClosed; }

    // The (col, row) pairs passed to InvalidateCell.
    std::set<std::pair<int32_t, int32_t>> invalid;
    // Each Pause duration, in call order.
    std::vector<int32_t> pauses;
    platform::Box editorBox;
    std::string editorText;
    std::pair<int32_t, int32_t> editorSel;
    bool editorShown = false;
    // HasFocus answers from this field.
    bool focus = true;
    bool enabled = true;
    int fullRepaints = 0, menusShown = 0, popupsClosed = 0;
    int32_t left = 0, top = 0;

private:
    cuiSheet& sheet_;
    bool scrollBars_;
};

// A canvas that keeps what was drawn; text extents from the fixed-width measurer.
class RecordingCanvas final : public platform::Canvas {
public:
    struct TextOut {
        int32_t x, y;
        std::string text;
        uint32_t color;
    };
    struct FillOut {
        platform::Box box;
        uint32_t color;
    };
    void SetFont(const platform::Font& f) override { font = f; }
    const platform::Font& CurrentFont() const override { return font; }
    // Measured with the font last passed to SetFont, so extents follow that font's height.
    platform::TextExtent Extent(std::string_view t) const override { return measurer.Measure(font, t); }
    void Text(int32_t x, int32_t y, std::string_view t) override {
        // Stores the current font colour with the text, which is how tests see the colour a
        // painter chose.
        texts.push_back({x, y, std::string(t), font.color});
    }
    void Fill(const platform::Box& b, uint32_t c) override { fills.push_back({b, c}); }
    // Only the colour of each line is kept.
    void Line(platform::Point, platform::Point, uint32_t c, int32_t) override { lines.push_back(c); }
    void Polygon(const std::vector<platform::Point>& p, uint32_t, uint32_t brush, int32_t) override {
        polygons.push_back(p);
        polygonBrushes.push_back(brush);
    }
    void Image(int32_t index, int32_t x, int32_t y) override { images.push_back({index, {x, y}}); }
    // Every image reports 16 by 16.
    platform::TextExtent ImageSize() const override { return {16, 16}; }

    platform::Font font;
    platform::FixedWidthTextMeasurer measurer;
    std::vector<TextOut> texts;
    std::vector<FillOut> fills;
    std::vector<uint32_t> lines;
    std::vector<std::vector<platform::Point>> polygons;
    std::vector<uint32_t> polygonBrushes;
    std::vector<std::pair<int32_t, platform::Point>> images;
};
