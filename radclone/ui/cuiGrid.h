#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QTimer>
#include <vector>

#include "radclone/sheet/GridControl.h"

class QKeyEvent;
class QLineEdit;
class QMenu;
class cuiSheet;
class cuiMenu;

// The grid a sheet is shown in: fixed rows and columns, scroll bars with thumb tracking, owner
// drawing through the cell painter, the in-place editor, the popup menu, timed scroll while
// dragging past an edge. Every decision is the sheet's; this control shows it and hands on input.
class cuiGrid final : public QAbstractScrollArea, public GridControl {
public:
    cuiGrid(cuiSheet& sheet, const std::vector<QPixmap>* images, QWidget* parent = nullptr);
    ~cuiGrid() override;

    // Scroll bars on or off (popup sheets fit without them).
    void SetScrollBars(bool on);
    cuiSheet& Sheet() { return sheet_; }
    QLineEdit* Editor() const { return editor_; }
    // The cell at a point of the viewport, or false.
    bool CellAt(const QPoint& pos, int32_t& col, int32_t& row) const;
    QSize sizeHint() const override;
    // A popup's grid is exactly as large as its cells; nothing of the scroll area's own minimum.
    QSize minimumSizeHint() const override { return {1, 1}; }
    // Repaints of single cells since the counter was reset (benchmarks).
    int InvalidatedCells() const { return invalidated_; }
    void ResetInvalidatedCells() { invalidated_ = 0; }

    // GridControl
    void InvalidateCell(int32_t col, int32_t row) override;
    void InvalidateAll() override;
    void RowsChanged() override;
    void RepaintNow() override;
    void Pause(int32_t ms) override;
    platform::Box CellRect(int32_t col, int32_t row) const override;
    int32_t LeftCol() const override { return leftCol_; }
    int32_t TopRow() const override { return topRow_; }
    int32_t VisibleCols() const override;
    int32_t VisibleRows() const override;
    void SetTopLeft(int32_t leftCol, int32_t topRow) override;
    void MakeVisible(int32_t col, int32_t row) override;
    bool HasFocus() const override { return hasFocus(); }
    bool HasScrollBars() const override { return scrollBars_; }
    void SetGridEnabled(bool enabled) override { setEnabled(enabled); }
    void ShowEditor(const platform::Box& box, const platform::Font& font, const std::string& text, int32_t selStart,
                    int32_t selLength) override;
    void HideEditor() override;
    bool EditorVisible() const override;
    std::string EditorText() const override;
    void ShowPopupMenu(cuiMenu& menu, platform::Point at) override;
    void ClosePopupWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    int32_t FixedWidth() const;
    int32_t FixedHeight() const;
    int32_t ColumnX(int32_t col) const;
    int32_t RowY(int32_t row) const;
    // Pixels from the start of the scrolled part at column `from` to column `to`.
    int32_t ColumnXFrom(int32_t from, int32_t to) const;
    int32_t RowYFrom(int32_t from, int32_t to) const;
    void UpdateScrollBars();
    int32_t LastLeftCol() const;
    int32_t LastTopRow() const;
    void OnDragScroll();
    // The cursor cell's popup menu at a point of the grid ((-1, -1): at the cursor cell).
    void ShowCellMenu(platform::Point at);
    bool MenuKey(QKeyEvent* event);

    cuiSheet& sheet_;
    const std::vector<QPixmap>* images_;
    QLineEdit* editor_ = nullptr;
    QTimer dragTimer_;
    QPoint dragPos_;
    int32_t leftCol_ = 0;
    int32_t topRow_ = 0;
    bool scrollBars_ = true;
    bool syncingBars_ = false;
    int invalidated_ = 0;
};
